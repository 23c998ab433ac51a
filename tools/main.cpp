// ifs-render: renders an IFS set-up to a picture file with no display.
#include "tools/HugePages.h"
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"
#include "tools/StopSignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <new>

namespace {

int Fail(const QString& message, int code)
{
    std::fprintf(stderr, "ifs-render: %s\n", qUtf8Printable(message));
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    RestartWithHugePages(argv);
    // QtCore only: no platform plugin, so no display is ever looked for.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(IFS_VERSION));
    const ParsedCommandLine parsed = ParseRenderOptions(QCoreApplication::arguments());
    if (!parsed.helpText.isEmpty()) {
        std::fputs(qUtf8Printable(parsed.helpText), stdout);
        return 0;
    }
    if (!parsed.options)
        return Fail(parsed.error, 2);
    if (const QString clash = CheckFileNames(*parsed.options); !clash.isEmpty())
        return Fail(clash, 2);
    CatchStopSignals();
    try {
        int code = 1;
        const QString error = RunRender(*parsed.options, &code);
        return error.isEmpty() ? 0 : Fail(error, code);
    } catch (const std::bad_alloc&) {
        return Fail(QStringLiteral("not enough memory for a picture of %1 x %1 pixels").arg(parsed.options->size),
                    1);
    }
}
