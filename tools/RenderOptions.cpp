/*
 * Turns the command line into a RenderOptions, or into a one-line refusal, before any file is
 * opened. ParseRenderOptions declares the options to Qt's parser, then fills one RenderOptions
 * field group by field group and stops at the first problem it meets. The keyed-animation options
 * go through ParseKeyed, which cross-checks them against fields filled before it, so the order of
 * those steps matters. Look options that were not given stay empty rather than taking a default;
 * LookWith later fills them from the look passed in, and WalkLookProblem then judges the merged
 * look against the walk's memory bound.
 */
#include "tools/RenderOptions.h"

#include "io/AnimationTarget.h"
#include "tools/OptionParsing.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>

namespace {

// A tuning option: in the documentation for the few who need it, not in --help.
QCommandLineOption Hidden(const QString& name, const QString& value)
{
    // There is no default text, so value() is an empty string when the option is absent. That is
    // why ParseRenderOptions asks isSet() before it reads a number from one of these.
    QCommandLineOption option(name, QStringLiteral("Tuning of the walk."), value);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The option definitions, kept as members so that parsing code names an option by member and not
// by string. A default given here is what value() returns when the option is absent, while isSet()
// stays false. Options whose default comes from a loaded file (colour, tone, gamma, supersample,
// loop, interpolation) have no default text, so that "not given" can be told apart.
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
    // The default text 0 lies outside the range 1 to kMaxThreads that a typed value must meet. It
    // is not put through the range check: ParseRenderOptions supplies the 0 itself when the option
    // is absent.
    QCommandLineOption threads{QStringLiteral("threads"),
                               QStringLiteral("Threads of the random walk (default: one a core); the picture is "
                                              "the same for any number."),
                               QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption quiet{QStringLiteral("quiet"),
                             QStringLiteral("No progress line on stderr (shown only when stderr is a terminal).")};
    QCommandLineOption colour{QStringLiteral("colour"),
                              QStringLiteral("Walk: grey (the classic picture) or frames (each point in its "
                                             "frame's colour). Default: the set-up file's."),
                              QStringLiteral("C")};
    QCommandLineOption tone{QStringLiteral("tone"),
                            QStringLiteral("Walk: linear (count / white, the classic) or log "
                                           "(log(1 + count) / log(1 + white)). Default: the set-up file's."),
                            QStringLiteral("T")};
    QCommandLineOption gamma{QStringLiteral("gamma"),
                             QStringLiteral("Walk: brightness^(1/G), G from 1 to 4. Default: the set-up file's."),
                             QStringLiteral("G")};
    // For scale, by the formula in this text --size 512 with --supersample 2 in grey takes (512 *
    // 2)^2 * 4 bytes, 4 MiB, for the total. The text is only prose: the refusal itself is decided
    // by WalkFits, through WalkLookProblem, so a change to the memory layout has to be carried
    // over here by hand.
    QCommandLineOption supersample{
        QStringLiteral("supersample"),
        QStringLiteral("Walk: count at S times the size each way and average, S from 1 to 4. The walk's sums "
                       "are a total of (size * S)^2 * 4 bytes in grey (4 bytes a map in frame colours) and, "
                       "per thread, as much again up to 2896 x 2896 counts (2^21 counts in frame colours) or "
                       "about a quarter of it beyond; frame colours above 16 maps take a total of 32 bytes a "
                       "count and 8 per thread "
                       "(32 per thread and no total where those do not fit). "
                       "They are bounded by 4 GiB in all: fewer threads run where they are tight, and a walk "
                       "whose one thread does not fit is refused. Default: the set-up file's."),
        QStringLiteral("S")};
    QCommandLineOption checkpoint{
        QStringLiteral("checkpoint"),
        QStringLiteral("Walk: save the walk's counts and position to FILE as it goes. A run with the same "
                       "set-up and options that finds FILE goes on from where it stood and makes the same "
                       "picture; FILE is removed once the picture is written."),
        QStringLiteral("FILE")};
    // Zero is a real setting here, so the accepted range starts at 0 and cannot double as a mark
    // for "not given".
    QCommandLineOption checkpointEvery{
        QStringLiteral("checkpoint-every"),
        QStringLiteral("Seconds between two saves of --checkpoint (default 300; 0: as often as the walk allows)."),
        QStringLiteral("S"), QStringLiteral("300")};
    QCommandLineOption chunkPoints{Hidden(QStringLiteral("chunk-points"), QStringLiteral("N"))};
    QCommandLineOption segmentPoints{Hidden(QStringLiteral("segment-points"), QStringLiteral("N"))};
    QCommandLineOption reduceSlice{Hidden(QStringLiteral("reduce-slice"), QStringLiteral("N"))};
    QCommandLineOption saveSetup{QStringLiteral("save-setup"),
                                 QStringLiteral("Write the set-up, as loaded, to FILE once the picture is drawn."),
                                 QStringLiteral("FILE")};
    QCommandLineOption animation{QStringLiteral("animation"),
                                 QStringLiteral("Draw N pictures one redraw apart, running the set-up's rotation "
                                                "animation: a video for an output ending in .mp4, .webm or .gif, "
                                                "otherwise a numbered picture series (frame.png -> frame0000.png, "
                                                "frame0001.png, ...). With keys: N pictures across the timeline, "
                                                "each drawn as --at its moment would."),
                                 QStringLiteral("N")};
    // Because of the default text, r.fps is 30 both when the user typed 30 and when nothing was
    // typed. ParseKeyed records the difference in r.fpsGiven.
    QCommandLineOption fps{QStringLiteral("fps"), QStringLiteral("Frames a second of a video (default 30, or an animation file's); a GIF has at most 100, "
                                          "and browsers play more than 50 slower. With keys also the rate of "
                                          "the rotation animation on top (vrot / 10 degrees a frame)."),
                           QStringLiteral("F"), QStringLiteral("30")};
    // The one option that may be repeated; ParseRenderOptions takes it out of the list of options
    // allowed once.
    QCommandLineOption key{QStringLiteral("key"),
                           QStringLiteral("A key of a keyframed animation: the set-up file FILE at TIME seconds. "
                                          "Give one for every key, with --animation N or --at T."),
                           QStringLiteral("TIME=FILE")};
    QCommandLineOption at{QStringLiteral("at"),
                          QStringLiteral("Draw the moment T (seconds) of a keyframed animation (--key, or an "
                                         "animation file as SETUP_FILE); --save-setup writes its set-up."),
                          QStringLiteral("T")};
    QCommandLineOption loop{QStringLiteral("loop"),
                            QStringLiteral("Keys: once (the default), cycle (the last key runs back into the "
                                           "first: a seamless loop) or there-and-back. Default: the animation "
                                           "file's."),
                            QStringLiteral("MODE")};
    QCommandLineOption interpolation{QStringLiteral("interpolation"),
                                     QStringLiteral("Keys: the path of the frames' centres, linear (the default) "
                                                    "or smooth (Catmull-Rom through every key). Default: the "
                                                    "animation file's."),
                                     QStringLiteral("PATH")};
    QCommandLineOption saveAnimation{QStringLiteral("save-animation"),
                                     QStringLiteral("Keys: write them, with the timeline's settings, to FILE as an "
                                                    "animation file once the pictures are drawn."),
                                     QStringLiteral("FILE")};
    QCommandLineOption length{QStringLiteral("length"),
                              QStringLiteral("Keys: the timeline's length in seconds (default: the last key's "
                                             "time; in a cycle one mean key step more)."),
                              QStringLiteral("S")};
};

bool HasPictureExtension(const QString& name)
{
    // Only the end of the name is compared, without regard to case, so "A.PNG" passes and
    // "a.png.txt" does not.
    return name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

QString ExtensionOf(const QString& name)
{
    // A dot counts only after the last slash, so "out.d/picture" has no extension, not
    // "d/picture". With neither character both positions are -1 and the result is empty too. Used
    // for the wording of the refusal, not for the decision.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.mid(dot + 1) : QString();
}

// `bytes` in GiB with as many decimals as it takes to read above `bound`
// ("4.01 GiB", never "4.0 GiB" against a bound of 4 GiB).
QString AboveBound(std::uint64_t bytes, std::uint64_t bound)
{
    const double gib = static_cast<double>(bytes) / double(1 << 30);
    const double boundGib = static_cast<double>(bound) / double(1 << 30);
    // The rounded text is parsed back and compared, because rounding can hide the excess. With
    // 4.01 GiB against 4 GiB, one decimal gives "4.0", which is not above 4, so the loop goes on
    // to "4.01" and stops.
    for (int decimals = 1; decimals < 6; ++decimals) {
        const QString text = QString::number(gib, 'f', decimals);
        if (text.toDouble() > boundGib)
            return text + QStringLiteral(" GiB");
    }
    // Reached when even five decimals round down to the bound: one byte over 4 GiB still reads
    // 4.00000, so the exact count, 4294967297 bytes, is given instead.
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Seconds from an option's text: a finite number, 0 to the longest
// timeline (kMaxAnimationSeconds), so that no time computed from it
// overflows.
std::optional<double> ParseSeconds(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0 || value > kMaxAnimationSeconds)
        return std::nullopt;
    return value;
}

// The --key options in order of time; an empty string or the refusal.
QString ParseKeys(const QStringList& values, std::vector<KeyOption>& keys)
{
    for (const QString& value : values) {
        // The split is at the first '=', so a file name may contain more of them: "2=a=b.txt" is
        // the file "a=b.txt" at 2 seconds. A missing time, as in "=a.txt", is caught by
        // ParseSeconds, since an empty text is not a number.
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        if (equals < 0)
            return QStringLiteral("--key: '%1' is not TIME=SETUP_FILE").arg(value);
        const QString time = value.left(equals);
        const auto seconds = ParseSeconds(time);
        // Both texts go to one arg() call, which replaces the markers in a single pass. Chained
        // calls would treat a "%2" typed by the user as a marker. The range in the message is
        // written out by hand, apart from kMaxAnimationSeconds, which sets the limit.
        if (!seconds)
            return QStringLiteral("--key: '%1' in '%2' is not a time in seconds (0 to 1000000000)").arg(time, value);
        const QString file = value.mid(equals + 1);
        if (file.isEmpty())
            return QStringLiteral("--key: the set-up file name in '%1' is empty").arg(value);
        // The option's whole text is kept beside its parts so that the message about two keys at
        // one time can quote what the user typed.
        keys.push_back(KeyOption{*seconds, file, value});
    }
    // Sorting puts equal times next to each other, so the loop below need only compare neighbours.
    // The sort is stable so that a clash is reported in command-line order: "3=c", "1=a", "3=d"
    // becomes 1, 3, 3 and the message names '3=c' before '3=d'.
    std::stable_sort(keys.begin(), keys.end(), [](const KeyOption& a, const KeyOption& b) { return a.time < b.time; });
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time == keys[i - 1].time)
            return QStringLiteral("--key: two keys at %1 s: '%2' and '%3'")
                .arg(QString::fromStdString(TimeText(keys[i].time)), keys[i - 1].text, keys[i].text);
    return {};
}

// The keyframed animation's options into `r`; an empty string or the
// refusal. What needs to know whether SETUP_FILE is an animation file is
// left to RunRender.
QString ParseKeyed(const QCommandLineParser& parser, const Options& o, RenderOptions& r)
{
    // Keys already stored in r.keys when a later one is refused do no harm, since the caller drops
    // r on a refusal.
    if (QString refused = ParseKeys(parser.values(o.key), r.keys); !refused.isEmpty())
        return refused;
    // r.at is set only when the option was given, so an empty r.at means "no moment asked for" and
    // --at 0 remains a valid request for the start.
    if (parser.isSet(o.at)) {
        r.at = ParseSeconds(parser.value(o.at));
        if (!r.at)
            return QStringLiteral("--at: '%1' is not a time in seconds (0 to 1000000000)").arg(parser.value(o.at));
    }
    if (parser.isSet(o.loop)) {
        const QString v = parser.value(o.loop);
        r.loop = LoopFromWord(v.toStdString());
        if (!r.loop)
            return QStringLiteral("--loop: '%1' is not a loop; use once, cycle or there-and-back").arg(v);
    }
    if (parser.isSet(o.interpolation)) {
        const QString v = parser.value(o.interpolation);
        r.interpolation = PathFromWord(v.toStdString());
        if (!r.interpolation)
            return QStringLiteral("--interpolation: '%1' is not an interpolation; use linear or smooth").arg(v);
    }
    if (parser.isSet(o.length)) {
        r.length = ParseSeconds(parser.value(o.length));
        if (!r.length)
            return QStringLiteral("--length: '%1' is not a time in seconds (0 to 1000000000)").arg(parser.value(o.length));
    }
    // Recorded apart from the value, because r.fps alone cannot show whether it came from the user
    // or from the default text.
    r.fpsGiven = parser.isSet(o.fps);
    r.saveAnimation = parser.value(o.saveAnimation);
    // Without the option value() is empty as well, so isSet() is needed to catch an explicitly
    // empty name. After this check a non-empty r.saveAnimation means the option was given, which
    // TimelineOptionGiven relies on.
    if (parser.isSet(o.saveAnimation) && r.saveAnimation.isEmpty())
        return QStringLiteral("--save-animation: the file name is empty");
    if (r.at && r.animation > 0)
        return QStringLiteral("--at draws one moment; it does not go with --animation");
    // With no --key, a timeline option is refused only when there is no SETUP_FILE either. When
    // there is one it may be an animation file, which cannot be told from its name here, so the
    // option is let through to be judged once the file is read.
    if (r.keys.empty()) {
        if (const QString given = TimelineOptionGiven(r); !given.isEmpty() && r.setupFile.isEmpty())
            return QStringLiteral("%1 is for an animation: give --key TIME=SETUP_FILE or an animation file")
                .arg(given);
        return {};
    }
    if (!r.setupFile.isEmpty())
        return QStringLiteral("give the keys with --key or in an animation file, not both");
    // r.animation is 0 only when --animation is absent, as a typed value starts at 1. Together
    // with the check of --at against --animation above, this leaves exactly one of the two in
    // force whenever there are keys.
    if (!r.at && r.animation == 0)
        return QStringLiteral("--key needs --animation N (pictures across the timeline) or --at T (one moment)");
    // Across a timeline each picture has its own set-up, so there would be no single one to write;
    // --at picks it.
    if (!r.saveSetup.isEmpty() && !r.at)
        return QStringLiteral("--save-setup with keys writes the set-up of one moment: give --at T");
    return {};
}

} // namespace

// Returns at the first refusal with result.error set, or when ParseCommandLine ends the matter, as
// for help. result.options is assigned only at the very end, so a half-filled RenderOptions does
// not leave this function.
ParsedCommandLine ParseRenderOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the attractor of an IFS set-up file to a picture, with no display.\n"
                       "Without SETUP_FILE it renders the program's default set."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    Options o;
    // An option has to be in this list to exist for the parser: left out, it would be rejected as
    // unknown when typed, and isSet() on it would warn and return false. A new member of Options
    // therefore needs an entry here as well.
    const QList<QCommandLineOption> all = {o.output, o.method, o.steps,  o.points, o.white,       o.size,
                                               o.frames, o.saveSetup, o.animation, o.fps, o.threads, o.quiet,
                                               o.colour, o.tone,   o.gamma,  o.supersample,
                                               o.checkpoint, o.checkpointEvery, o.chunkPoints, o.segmentPoints,
                                               o.reduceSlice, o.key, o.at, o.loop, o.interpolation, o.length,
                                               o.saveAnimation};
    parser.addOptions(all);
    parser.addPositionalArgument(QStringLiteral("SETUP_FILE"), QStringLiteral("The set-up file to render, or an .ifs file fitted into the picture: "
                                                "file.ifs (its first plane entry) or file.ifs:name, or an "
                                                "animation file (docs/ANIMATION_FORMAT.md)."),
                                 QStringLiteral("[SETUP_FILE]"));

    ParsedCommandLine result;
    QList<QCommandLineOption> once = all;
    // The option is matched by its names, as QCommandLineOption has no equality operator. Left in
    // the list, --key would be held to one use and no animation could have two keys.
    once.removeIf([&o](const QCommandLineOption& option) { return option.names() == o.key.names(); }); // one a key
    if (!ParseCommandLine(parser, arguments, help, version, once, result.error, result.helpText))
        return result;

    RenderOptions r;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.error = QStringLiteral("one set-up file at most, not %1").arg(files.size());
        return result;
    }
    // An empty argument, such as an unset shell variable in quotes, is refused. Otherwise
    // r.setupFile would be empty, which means "the default set", and the wrong picture would be
    // drawn without a word.
    if (!files.isEmpty() && files.front().isEmpty()) {
        result.error = QStringLiteral("the set-up file name is empty");
        return result;
    }
    if (!files.isEmpty())
        r.setupFile = files.front();

    r.output = parser.value(o.output);
    // Tested before the general extension check so that a video name without --animation gets the
    // advice it needs. Past this point a video output implies that --animation was given.
    if (IsVideoFileName(r.output) && !parser.isSet(o.animation)) {
        result.error = QStringLiteral("\"%1\" is a video: give the number of pictures with --animation N").arg(r.output);
        return result;
    }
    if (!HasPictureExtension(r.output) && !IsVideoFileName(r.output)) {
        // The two-argument arg() matters here as in ParseKeys: the file name is the user's text
        // and may itself contain a percent sign and a digit.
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
    // All counts share `error`, so the calls below can run in a row and be tested once. An empty
    // result must come with a message in it, because the values are dereferenced after that single
    // test.
    const auto count = [&](const QCommandLineOption& option, long long low, long long high) {
        return OptionCount(parser, option, low, high, error);
    };
    const auto steps = count(o.steps, 0, kMaxSteps);
    const auto points = count(o.points, 0, kMaxPoints);
    const auto white = count(o.white, 1, std::numeric_limits<int>::max());
    // The upper bound is the driver's; this one only keeps the number an int.
    const auto size = count(o.size, kMinPictureSize, std::numeric_limits<int>::max());
    // Absent gives 0 without passing through the range check, while a typed 0 is refused for being
    // below 1. So r.animation > 0 is the test for an animation everywhere below.
    const auto animation = parser.isSet(o.animation) ? count(o.animation, 1, kMaxAnimationFrames) : 0LL;
    const auto fps = count(o.fps, kMinVideoFps, kMaxVideoFps);
    // The same scheme as for --animation: 0 stands for "not given", which the help describes as
    // one thread a core, and cannot be typed.
    const auto threads = parser.isSet(o.threads) ? count(o.threads, 1, kMaxThreads) : std::optional<long long>(0);
    const auto checkpointEvery = count(o.checkpointEvery, 0, kMaxCheckpointSeconds);
    // For the hidden tuning options, which have no default text: 0 means "not given", and a typed
    // value must be at least 1.
    const auto optional = [&](const QCommandLineOption& option, long long high) {
        return parser.isSet(option) ? count(option, 1, high) : std::optional<long long>(0);
    };
    const auto chunkPoints = optional(o.chunkPoints, 1LL << 30);
    const auto segmentPoints = optional(o.segmentPoints, 1LL << 31);
    const auto reduceSlice = optional(o.reduceSlice, 1LL << 30);
    // Must stay ahead of the assignments below, since dereferencing an empty optional is undefined
    // behaviour.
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
    // The rate is checked against the container only when a video will be written. A picture
    // series goes through with whatever --fps passed the general range, as the extension sets no
    // limit of its own there.
    if (r.animation > 0 && IsVideoFileName(r.output)) {
        if (QString problem = VideoFpsProblem(r.output, r.fps); !problem.isEmpty()) {
            result.error = QStringLiteral("--fps: ") + problem;
            return result;
        }
    }
    r.frames = parser.isSet(o.frames);
    r.threads = static_cast<int>(threads.value_or(0));
    r.checkpointSeconds = static_cast<int>(*checkpointEvery);
    r.chunkPoints = *chunkPoints;
    r.segmentPoints = *segmentPoints;
    r.reduceSlice = *reduceSlice;
    r.checkpoint = parser.value(o.checkpoint);
    // Three refusals share one condition, and an empty name is reported first: --checkpoint ""
    // with --method image complains of the name, not of the method. r.method and r.animation have
    // to be filled in before this point.
    if (parser.isSet(o.checkpoint) && (r.checkpoint.isEmpty() || r.method != RenderMethod::Walk || r.animation > 0)) {
        result.error = r.checkpoint.isEmpty() ? QStringLiteral("--checkpoint: the file name is empty")
                                              : QStringLiteral("--checkpoint is for one picture of --method walk");
        return result;
    }
    r.quiet = parser.isSet(o.quiet);
    r.saveSetup = parser.value(o.saveSetup);
    if (parser.isSet(o.saveSetup) && r.saveSetup.isEmpty()) {
        result.error = QStringLiteral("--save-setup: the file name is empty");
        return result;
    }

    // Has to come after r.setupFile, r.animation and r.saveSetup are filled, because ParseKeyed
    // checks the keys against them. Called earlier it would see their initial values and miss the
    // conflicts.
    if (QString refused = ParseKeyed(parser, o, r); !refused.isEmpty()) {
        result.error = refused;
        return result;
    }

    const bool look = parser.isSet(o.colour) || parser.isSet(o.tone) || parser.isSet(o.gamma) ||
                      parser.isSet(o.supersample);
    // Refused rather than ignored, so that a user who forgot --method walk does not get an
    // image-based picture without the look that was asked for.
    if (look && r.method != RenderMethod::Walk) {
        result.error = QStringLiteral("--colour, --tone, --gamma and --supersample are for --method walk");
        return result;
    }
    if (parser.isSet(o.colour)) {
        const QString v = parser.value(o.colour);
        if (v != QStringLiteral("grey") && v != QStringLiteral("frames")) {
            result.error = QStringLiteral("--colour: '%1' is not a colour; use grey or frames").arg(v);
            return result;
        }
        // The word was checked just above, so anything other than "frames" is "grey" here. A third
        // colour would have to be added in both places.
        r.colour = v == QStringLiteral("frames") ? WalkColour::Frames : WalkColour::Grey;
    }
    if (parser.isSet(o.tone)) {
        const QString v = parser.value(o.tone);
        if (v != QStringLiteral("linear") && v != QStringLiteral("log")) {
            result.error = QStringLiteral("--tone: '%1' is not a tone; use linear or log").arg(v);
            return result;
        }
        r.tone = v == QStringLiteral("log") ? WalkTone::Logarithmic : WalkTone::Linear;
    }
    if (parser.isSet(o.gamma)) {
        const QString v = parser.value(o.gamma);
        bool ok = false;
        const double g = v.toDouble(&ok);
        // "nan" and "inf" parse as numbers, so they are turned away here; the message below could
        // only call a value too low or too high.
        if (!ok || !std::isfinite(g)) {
            result.error = QStringLiteral("--gamma: '%1' is not a number").arg(v);
            return result;
        }
        if (!(g >= kMinWalkGamma && g <= kMaxWalkGamma)) {
            // The words "below 1" and "above 4" are fixed text and have to be kept in step with
            // kMinWalkGamma and kMaxWalkGamma. A value of 0.5 gives "--gamma: 0.5 is below 1",
            // with the number as typed.
            result.error = QStringLiteral("--gamma: %1 is %2").arg(v, g < kMinWalkGamma ? QStringLiteral("below 1")
                                                                                      : QStringLiteral("above 4"));
            return result;
        }
        r.gamma = g;
    }
    if (parser.isSet(o.supersample)) {
        // `error` is known to be empty at this point, since the earlier counts returned on a
        // message, so what it holds after a failure concerns --supersample alone.
        const auto n = count(o.supersample, 1, kMaxSupersample);
        if (!n) {
            result.error = error;
            return result;
        }
        r.supersample = static_cast<int>(*n);
    }
    result.options = r;
    return result;
}

// Names the first timeline option present, in a fixed order and not in that of the command line,
// which is enough for a message about one of them. Presence is what counts, so --at 0 is reported
// although its value is zero. --animation and --fps are not looked at, because they also serve the
// rotation animation of an ordinary set-up file.
QString TimelineOptionGiven(const RenderOptions& options)
{
    if (options.at)
        return QStringLiteral("--at");
    if (options.loop)
        return QStringLiteral("--loop");
    if (options.interpolation)
        return QStringLiteral("--interpolation");
    if (options.length)
        return QStringLiteral("--length");
    if (!options.saveAnimation.isEmpty())
        return QStringLiteral("--save-animation");
    return {};
}

// Merges field by field, an option winning over the look passed in. With only --tone log given, a
// look with gamma 2 keeps its gamma and changes its tone. `look` is a copy, so the caller's own
// stays as loaded.
WalkLook LookWith(const RenderOptions& options, WalkLook look)
{
    look.colour = options.colour.value_or(look.colour);
    look.tone = options.tone.value_or(look.tone);
    look.gamma = options.gamma.value_or(look.gamma);
    look.supersample = options.supersample.value_or(look.supersample);
    return look;
}

// Expects the look that will really be drawn, as returned by LookWith: the message credits the
// supersampling to the option whenever one was given, but prints the number from `look`. The
// number of maps is needed because the size of the sums in frame colours depends on it. An
// image-based run keeps no such sums and passes at once.
QString WalkLookProblem(const RenderOptions& options, const WalkLook& look, int nmaps)
{
    if (options.method != RenderMethod::Walk || WalkFits(options.size, look, nmaps))
        return {};
    // Named as the user gave it: an option, or the set-up file's look.
    const QString supersample = look.supersample == 1 ? QString()
                                : options.supersample
                                    ? QStringLiteral("--supersample %1 at ").arg(look.supersample)
                                    : QStringLiteral("the set-up file's supersampling %1 at ").arg(look.supersample);
    // With no supersampling the first part is empty and the sentence starts at --size. The bound
    // is printed by a shift, so it reads correctly only as long as kWalkMemoryBound is a whole
    // number of GiB; AboveBound picks enough decimals for the need to read larger than it.
    return QStringLiteral("%1--size %2 in %3 needs %4 of walk sums, above the bound of %5 GiB")
        .arg(supersample)
        .arg(options.size)
        .arg(look.colour == WalkColour::Frames ? QStringLiteral("frame colours") : QStringLiteral("grey"))
        .arg(AboveBound(WalkLeastBytes(options.size, look, nmaps), kWalkMemoryBound))
        .arg(kWalkMemoryBound >> 30);
}
