// FFmpeg's errors as text for the user's messages.
//
// FFmpeg reports many refusals only in its log ("Picture size 16384x16384 is
// invalid") and returns a bare code ("Invalid argument"). Its log is taken
// over (RouteFFmpegLog): nothing of it reaches the terminal, and the last
// error line is kept so that the one message the user sees can say what
// FFmpeg said.
#pragma once

#include <QString>

// av_strerror's text for `code` (a negative AVERROR value).
QString FFmpegErrorText(int code);

// Sends FFmpeg's log to this module instead of stderr: lines of error level
// or worse are kept (the last one), the rest is dropped. Idempotent; call
// before FFmpeg is used.
void RouteFFmpegLog();

// The last error line FFmpeg logged since the previous call, without its
// "[libx264 @ 0x..]" prefixes and line end; empty when there was none. The
// line is cleared.
QString TakeFFmpegLogLine();
