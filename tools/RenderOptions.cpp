#include "tools/RenderOptions.h"

#include "io/AnimationWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <limits>

namespace {

struct Options {
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("The picture to write; PNG or BMP by its extension (default ifs.png)."),
                              QStringLiteral("FILE"), QStringLiteral("ifs.png")};
    QCommandLineOption method{QStringLiteral("method"),
                              QStringLiteral("image (image-based iteration, the default) or walk (random walk)."),
                              QStringLiteral("METHOD"), QStringLiteral("image")};
    QCommandLineOption steps{QStringLiteral("steps"),
                             QStringLiteral("Image-based steps from a white picture (default 50)."),
                             QStringLiteral("N"), QStringLiteral("50")};
    QCommandLineOption points{QStringLiteral("points"),
                              QStringLiteral("Points of the random walk (default 1000000)."), QStringLiteral("N"),
                              QStringLiteral("1000000")};
    QCommandLineOption white{QStringLiteral("white"),
                             QStringLiteral("Hits of the walk that make a pixel white (default 100)."),
                             QStringLiteral("W"), QStringLiteral("100")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("Side of the picture in pixels, from 16 up to the largest texture "
                                           "of the OpenGL driver (default 512)."),
                            QStringLiteral("S"), QStringLiteral("512")};
    QCommandLineOption frames{QStringLiteral("frames"), QStringLiteral("Draw the frame outlines.")};
    QCommandLineOption threads{QStringLiteral("threads"),
                               QStringLiteral("Threads of the random walk (default: one a core); the picture is "
                                              "the same for any number."),
                               QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption quiet{QStringLiteral("quiet"),
                             QStringLiteral("No progress line on stderr (shown only when stderr is a terminal).")};
    QCommandLineOption saveSetup{QStringLiteral("save-setup"),
                                 QStringLiteral("Write the set-up, as loaded, to FILE once the picture is drawn."),
                                 QStringLiteral("FILE")};
    QCommandLineOption animation{QStringLiteral("animation"),
                                 QStringLiteral("Draw N pictures one redraw apart, running the set-up's rotation "
                                                "animation: a video for an output ending in .mp4, .webm or .gif, "
                                                "otherwise a numbered picture series (frame.png -> frame0000.png, "
                                                "frame0001.png, ...)."),
                                 QStringLiteral("N")};
    QCommandLineOption fps{QStringLiteral("fps"), QStringLiteral("Frames a second of a video (default 30)."),
                           QStringLiteral("F"), QStringLiteral("30")};
};

// A whole number in [low, high] from an option's text; the message names
// the option and the text the user gave.
std::optional<long long> ParseCount(const QString& name, const QString& text, long long low, long long high,
                                    QString& error)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok) {
        error = QStringLiteral("--%1: '%2' is not a whole number").arg(name, text);
        return std::nullopt;
    }
    if (value < low || value > high) {
        error = QStringLiteral("--%1: %2 is %3 %4").arg(name, text, value < low ? QStringLiteral("below")
                                                                           : QStringLiteral("above"))
                    .arg(value < low ? low : high);
        return std::nullopt;
    }
    return value;
}

bool HasPictureExtension(const QString& name)
{
    return name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

QString ExtensionOf(const QString& name)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.mid(dot + 1) : QString();
}

} // namespace

ParsedCommandLine ParseRenderOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the attractor of an IFS set-up file to a picture, with no display.\n"
                       "Without SETUP_FILE it renders the program's default set."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    Options o;
    const QList<QCommandLineOption> all = {o.output, o.method, o.steps, o.points, o.white, o.size, o.frames, o.saveSetup,
                                               o.animation, o.fps, o.threads, o.quiet};
    parser.addOptions(all);
    parser.addPositionalArgument(QStringLiteral("SETUP_FILE"), QStringLiteral("The set-up file to render, or an .ifs file fitted into the picture: "
                                                "file.ifs (its first plane entry) or file.ifs:name."),
                                 QStringLiteral("[SETUP_FILE]"));

    ParsedCommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.helpText = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.helpText = QCoreApplication::applicationName() + QLatin1Char(' ') +
                          QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }
    // QCommandLineParser keeps the last of repeated values without a word;
    // a user who typed two sizes meant one of them, and we cannot know which.
    for (const QCommandLineOption& option : all) {
        qsizetype given = 0;
        for (const QString& name : parser.optionNames())
            given += option.names().contains(name) ? 1 : 0;
        if (given > 1) {
            result.error = QStringLiteral("--%1 is given %2 times; give it once").arg(option.names().back()).arg(given);
            return result;
        }
    }

    RenderOptions r;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.error = QStringLiteral("one set-up file at most, not %1").arg(files.size());
        return result;
    }
    if (!files.isEmpty() && files.front().isEmpty()) {
        result.error = QStringLiteral("the set-up file name is empty");
        return result;
    }
    if (!files.isEmpty())
        r.setupFile = files.front();

    r.output = parser.value(o.output);
    if (IsVideoFileName(r.output) && !parser.isSet(o.animation)) {
        result.error = QStringLiteral("\"%1\" is a video: give the number of pictures with --animation N").arg(r.output);
        return result;
    }
    if (!HasPictureExtension(r.output) && !IsVideoFileName(r.output)) {
        result.error = QStringLiteral("Unknown picture file extension (.%1) of \"%2\": use .png or .bmp "
                                      "(or .mp4, .webm, .gif with --animation)")
                           .arg(ExtensionOf(r.output), r.output);
        return result;
    }

    const QString method = parser.value(o.method);
    if (method == QStringLiteral("image")) {
        r.method = RenderMethod::Image;
    } else if (method == QStringLiteral("walk")) {
        r.method = RenderMethod::Walk;
    } else {
        result.error = QStringLiteral("--method: '%1' is not a method; use image or walk").arg(method);
        return result;
    }

    QString error;
    const auto count = [&](const QCommandLineOption& option, long long low, long long high) {
        return error.isEmpty() ? ParseCount(option.names().back(), parser.value(option), low, high, error)
                               : std::nullopt;
    };
    const auto steps = count(o.steps, 0, kMaxSteps);
    const auto points = count(o.points, 0, kMaxPoints);
    const auto white = count(o.white, 1, std::numeric_limits<int>::max());
    // The upper bound is the driver's; this one only keeps the number an int.
    const auto size = count(o.size, kMinPictureSize, std::numeric_limits<int>::max());
    const auto animation = parser.isSet(o.animation) ? count(o.animation, 1, kMaxAnimationFrames) : 0LL;
    const auto fps = count(o.fps, kMinVideoFps, kMaxVideoFps);
    const auto threads = parser.isSet(o.threads) ? count(o.threads, 1, kMaxThreads) : std::optional<long long>(0);
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }
    r.steps = static_cast<int>(*steps);
    r.points = *points;
    r.white = static_cast<int>(*white);
    r.size = static_cast<int>(*size);
    r.animation = static_cast<int>(*animation);
    r.fps = static_cast<int>(*fps);
    r.frames = parser.isSet(o.frames);
    r.threads = static_cast<int>(threads.value_or(0));
    r.quiet = parser.isSet(o.quiet);
    r.saveSetup = parser.value(o.saveSetup);
    if (parser.isSet(o.saveSetup) && r.saveSetup.isEmpty()) {
        result.error = QStringLiteral("--save-setup: the file name is empty");
        return result;
    }
    result.options = r;
    return result;
}
