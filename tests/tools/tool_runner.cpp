/*
 * Runs a program as a child process with no display in its environment and collects its exit code
 * and output, with helpers that load pictures and files for comparison. Both ways of running share
 * the same steps: Prepare sets directory and environment, the process is started, and Finish waits
 * and gathers the result. RunAndStop adds a polling loop between start and Finish to deliver
 * SIGTERM at the right moment. A run that crashes or outlasts the wait comes back as a default
 * ToolRun, with exit code -1 and empty texts.
 */
#include "tool_runner.h"

#include <QFile>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

#include <cstring>

ToolRun RunTool(const QStringList& arguments, const QString& workingDir)
{
    return RunProgram(QStringLiteral(IFS_RENDER_PATH), arguments, workingDir);
}

namespace {

void Prepare(QProcess& process, const QString& workingDir, const QStringList& environment)
{
    process.setWorkingDirectory(workingDir);
    // As on a machine with no display: the tool must not look for one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Applied after the removals, so a caller can still set DISPLAY on purpose. Only the first '='
    // splits: "A=b=c" sets A to "b=c".
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
}

ToolRun Finish(QProcess& process)
{
    ToolRun run;
    // A program that could not be started lands here too, because the wait then returns false.
    // Whatever it had printed is dropped.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

ToolRun RunProgram(const QString& program, const QStringList& arguments, const QString& workingDir,
                   const QStringList& environment)
{
    QProcess process;
    Prepare(process, workingDir, environment);
    process.start(program, arguments);
    return Finish(process);
}

namespace {

// Whether process `pid` catches SIGTERM yet (its "SigCgt" mask in
// /proc/PID/status): a signal sent before would end it by the default
// action, not by its own stop, however long the test waited by the clock.
bool CatchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The mask is hexadecimal with signal n at bit n-1. SIGTERM is 15 on Linux, so bit 14
            // is tested: "0000000000004002" has 0x4000 set and counts as caught.
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

} // namespace

ToolRun RunAndStop(const QString& program, const QStringList& arguments, const QString& workingDir,
                   const QStringList& environment, const std::function<bool()>& ready, bool* stopped,
                   const std::function<qint64(qint64)>& victim)
{
    QProcess process;
    Prepare(process, workingDir, environment);
    process.start(program, arguments);
    *stopped = false;
    QElapsedTimer clock;
    clock.start();
    // The 5 ms wait is also the pause between polls, and it lets QProcess notice the child's end.
    // The clock bounds the loop if `ready()` never holds; Finish then starts a wait of its own.
    while (!process.waitForFinished(5) && process.state() == QProcess::Running && clock.elapsed() < 60000) {
        if (!ready())
            continue;
        const qint64 pid = victim ? victim(process.processId()) : process.processId();
        // The check for a positive pid matters beyond "none yet": kill() with 0 would signal the
        // test's own process group.
        if (pid > 0 && CatchesSigterm(pid)) {
            *stopped = ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
            break;
        }
    }
    return Finish(process);
}

Rgb LoadRgb(const QString& path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB888);
    Rgb p;
    if (image.isNull() || image.width() != image.height())
        return p;
    p.size = image.width();
    // Only the pixel bytes are copied, as QImage pads scan lines to 4 bytes: a width of 5 has 15
    // bytes of pixels in a 16-byte line.
    const std::size_t row = std::size_t(p.size) * 3;
    p.rgb.resize(row * p.size);
    for (int y = 0; y < p.size; ++y)
        std::memcpy(&p.rgb[row * (p.size - 1 - y)], image.constScanLine(y), row);
    return p;
}

QString SourcePath(const QString& relative)
{
    return QStringLiteral(IFS_SOURCE_DIR "/") + relative;
}

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An empty file and one that cannot be opened both give an empty string.
    return file.readAll().toStdString();
}

::testing::AssertionResult OneLineMessage(const ToolRun& run, const QString& expected, const QString& program)
{
    // Exactly one newline, and that at the end, rules out both extra lines and a cut-off one.
    if (!run.err.startsWith(program + QStringLiteral(": ")) || run.err.count(QLatin1Char('\n')) != 1 ||
        !run.err.endsWith(QLatin1Char('\n')))
        return ::testing::AssertionFailure() << "not one line: " << run.err.toStdString();
    if (!run.err.contains(expected))
        return ::testing::AssertionFailure() << "message " << run.err.toStdString() << " lacks "
                                             << expected.toStdString();
    return ::testing::AssertionSuccess();
}
