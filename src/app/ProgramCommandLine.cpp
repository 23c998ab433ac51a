#include "app/ProgramCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#ifdef IFS_HAVE_XCB
#include <xcb/xcb.h>
#endif

ProgramCommandLine ParseProgramCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits iterated function systems with the mouse and shows their attractor.\n"
                       "SETUP_FILE is opened at start, as File > Open... would; file.ifs is imported\n"
                       "as File > Import .ifs... would, and file.ifs:name imports its entry name."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("SETUP_FILE"), QStringLiteral("A set-up file to open, or an .ifs file (file.ifs or file.ifs:name) to import."),
                                 QStringLiteral("[SETUP_FILE]"));
    ProgramCommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.print = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.print = QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.error = QStringLiteral("one set-up file at most, not %1").arg(files.size());
        return result;
    }
    if (!files.isEmpty())
        result.setupFile = files.front();
    return result;
}

QString NoDisplayReason()
{
    // A platform named by the user is Qt's to check; without one Qt picks
    // X11 or Wayland from these, and aborts when neither is set.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                              "ifs-render draws pictures without one");
#ifdef IFS_HAVE_XCB
    // Without Wayland Qt connects to X, and aborts with a page of text when
    // it cannot: one line and exit 1 instead.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const int error = xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        if (error != 0)
            return QStringLiteral("cannot connect to the display \"%1\" (is the X server running, and may this "
                                  "user use it?); ifs-render draws pictures without one")
                .arg(qEnvironmentVariable("DISPLAY"));
    }
#endif
    return {};
}

QString NoOpenGLReason()
{
    // The panel is a QOpenGLWidget, which Qt 6.4 can show only on platforms
    // that compose windows through its rendering hardware interface. On
    // others ("offscreen", "minimal", "linuxfb", "vnc") Qt warns "QOpenGLWidget
    // is not supported on this platform" and then crashes in
    // QPlatformBackingStore::rhiFlush at the first paint, even where it can
    // make GL contexts (offscreen does, through GLX, when DISPLAY is set).
    // That capability is not public API, so these platforms are named here;
    // on any other one a context must be made current before any window.
    static const QStringList kWithoutGLWindows{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                               QStringLiteral("linuxfb"), QStringLiteral("vnc")};
    const QString platform = QGuiApplication::platformName();
    const QString reason = QStringLiteral("the display (platform \"%1\") offers no usable OpenGL, which the picture "
                                          "needs; ifs-render draws pictures without a display")
                               .arg(platform);
    if (kWithoutGLWindows.contains(platform))
        return reason;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (context.create() && surface.isValid() && context.makeCurrent(&surface)) {
        context.doneCurrent();
        return {};
    }
    return reason;
}
