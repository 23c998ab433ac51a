#include "io/FFmpegError.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <string>

namespace {

// FFmpeg's log is one per process, and encoders may log from their own
// threads: the kept line is shared, behind a lock.
std::mutex logLock;
std::string lastErrorLine;

extern "C" void KeepErrorLines(void* context, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    int prefix = 0; // the "[name @ 0x..] " parts are for FFmpeg's developers
    av_log_format_line2(context, level, format, arguments, line, int(sizeof line), &prefix);
    // av_log_format_line2 puts the prefix in the line; what follows it is
    // the message.
    std::string text(line);
    while (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("] ");
        if (close == std::string::npos)
            break;
        text.erase(0, close + 2);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        return;
    const std::lock_guard<std::mutex> lock(logLock);
    lastErrorLine = text;
}

} // namespace

QString FFmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return QStringLiteral("FFmpeg error %1").arg(code);
    return QString::fromUtf8(text);
}

void RouteFFmpegLog()
{
    av_log_set_callback(KeepErrorLines);
}

QString TakeFFmpegLogLine()
{
    const std::lock_guard<std::mutex> lock(logLock);
    QString line = QString::fromStdString(lastErrorLine);
    lastErrorLine.clear();
    return line;
}
