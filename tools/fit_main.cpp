// ifs-fit: fits the frames of an IFS to a picture and writes the set-up.
#include "tools/FitCommandLine.h"
#include "tools/FitJob.h"
#include "tools/StopSignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <new>

namespace {

int Fail(const QString& message, int code)
{
    std::fprintf(stderr, "ifs-fit: %s\n", qUtf8Printable(message));
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    // QtCore only: no platform plugin, so no display is ever looked for.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(IFS_VERSION));
    const ParsedFitCommandLine parsed = ParseFitOptions(QCoreApplication::arguments());
    if (!parsed.helpText.isEmpty()) {
        std::fputs(qUtf8Printable(parsed.helpText), stdout);
        return 0;
    }
    if (!parsed.options)
        return Fail(parsed.error, 2);
    CatchStopSignals();
    try {
        int code = 1;
        const QString error = RunFit(*parsed.options, &code);
        return error.isEmpty() ? 0 : Fail(error, code);
    } catch (const std::bad_alloc&) {
        return Fail(QStringLiteral("not enough memory for the fit"), 1);
    }
}
