// FFmpeg's error codes as text for the user's messages.
#pragma once

#include <QString>

// av_strerror's text for `code` (a negative AVERROR value).
QString FFmpegErrorText(int code);
