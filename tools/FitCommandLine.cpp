/*
 * Turns the argument list into a FitToolOptions, a refusal or a help text. ParseFitOptions
 * declares the options, lets ParseCommandLine deal with help and malformed input, then checks the
 * file names and leaves the numbers and the start set-up to ParseFit. The first problem found ends
 * the work, and `options` is filled only when everything has passed, so a caller can tell success
 * by it alone.
 */
#include "tools/FitCommandLine.h"

#include "tools/OptionParsing.h"

#include <QCommandLineParser>

#include <cmath>
#include <limits>

namespace {

constexpr double kDefaultSeconds = 30.0;

// Seed, size and threads carry a default text, so the parser has a value for them even when they
// are omitted. Maps, start, seconds and evaluations have none and must be tested with isSet before
// they are read.
struct Options {
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("The set-up file to write (default fitted.txt)."), QStringLiteral("FILE"),
                              QStringLiteral("fitted.txt")};
    QCommandLineOption maps{QStringLiteral("maps"),
                            QStringLiteral("Number of maps, from 2 to 1000 (default: the fitter tries 2 to 6 "
                                           "and keeps the best, a little in favour of fewer)."),
                            QStringLiteral("N")};
    QCommandLineOption start{QStringLiteral("start"),
                             QStringLiteral("Refine the frames of this set-up file with small steps instead of "
                                            "fitting from scratch."),
                             QStringLiteral("SETUP")};
    QCommandLineOption seconds{QStringLiteral("seconds"),
                               QStringLiteral("Time budget in seconds (default 30, or no limit with "
                                              "--evaluations)."),
                               QStringLiteral("S")};
    QCommandLineOption evaluations{QStringLiteral("evaluations"),
                                   QStringLiteral("Stop after N candidate sets have been scored: the same seed "
                                                  "then gives the same file on any machine."),
                                   QStringLiteral("N")};
    QCommandLineOption seed{QStringLiteral("seed"),
                            QStringLiteral("Seed of every random choice of the fit, 0 to 4294967295 (default 1)."),
                            QStringLiteral("K"), QStringLiteral("1")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("Finest working size in pixels, 16 to 1024 (default 256); the fit "
                                           "starts at 64 and doubles up to it."),
                            QStringLiteral("R"), QStringLiteral("256")};
    QCommandLineOption threads{QStringLiteral("threads"),
                               QStringLiteral("Threads of the fit (default: one a core); the result is the "
                                              "same for any number."),
                               QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption quiet{QStringLiteral("quiet"),
                             QStringLiteral("No progress line on stderr and no final score on stdout.")};
};

// The fit's own options from the parser into `r`; an empty string or the refusal.
QString ParseFit(const QCommandLineParser& parser, const Options& o, FitToolOptions& r)
{
    QString error;
    // All the counts share one `error`, which is looked at once, after the last of them.
    const auto count = [&](const QCommandLineOption& option, long long low, long long high) {
        return OptionCount(parser, option, low, high, error);
    };
    // When omitted, `maps` keeps the value it came with, which leaves the number to the fitter.
    if (parser.isSet(o.maps))
        if (const auto n = count(o.maps, kFitMinMaps, kFitMaxMaps))
            r.fit.maps = int(*n);
    if (const auto n = count(o.seed, 0, std::numeric_limits<std::uint32_t>::max()))
        r.fit.seed = std::uint32_t(*n);
    if (const auto n = count(o.size, kFitMinSize, kFitMaxSize))
        r.fit.size = int(*n);
    if (const auto n = count(o.threads, 0, 1024))
        r.fit.threads = int(*n);
    // 0 marks the option as not given; a given count is at least 1.
    r.fit.evaluations = 0;
    if (parser.isSet(o.evaluations))
        if (const auto n = count(o.evaluations, 1, std::numeric_limits<long long>::max()))
            r.fit.evaluations = *n;
    if (!error.isEmpty())
        return error;
    // Neither limit given means 30 seconds. With --evaluations 5000 alone the time is 0, which
    // stands for no limit, so the speed of the machine cannot change the result. Given both, the
    // fit gets both limits.
    r.fit.seconds = parser.isSet(o.evaluations) ? 0.0 : kDefaultSeconds;
    if (parser.isSet(o.seconds)) {
        bool ok = false;
        const double s = parser.value(o.seconds).toDouble(&ok);
        if (!ok || !std::isfinite(s) || s <= 0.0)
            return QStringLiteral("--seconds: '%1' is not a time in seconds above 0").arg(parser.value(o.seconds));
        r.fit.seconds = s;
    }
    if (parser.isSet(o.start)) {
        r.startFile = parser.value(o.start);
        if (r.startFile.isEmpty())
            return QStringLiteral("--start: the set-up file name is empty");
        // The mode changes only together with a file name, so a refining fit has a set-up to start
        // from.
        r.fit.start = FitStart::Refine;
    }
    return {};
}

} // namespace

ParsedFitCommandLine ParseFitOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fits the frames of an IFS to a picture: writes a set-up file whose attractor covers "
                       "the picture's light pixels (grey level 50 % or more), the picture stretched over the "
                       "panel's square as the program shows a source picture."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    Options o;
    // The parser and ParseCommandLine both work from this list; an option added to Options but not
    // here would be rejected as unknown.
    const QList<QCommandLineOption> all = {o.output, o.maps, o.start, o.seconds, o.evaluations,
                                           o.seed,   o.size, o.threads, o.quiet};
    parser.addOptions(all);
    parser.addPositionalArgument(QStringLiteral("TARGET_PICTURE"),
                                 QStringLiteral("The picture to fit (BMP, PNG, JPEG, GIF, ICO)."));

    ParsedFitCommandLine result;
    // False also for --help and --version, where `helpText` is set instead of `error`.
    if (!ParseCommandLine(parser, arguments, help, version, all, result.error, result.helpText))
        return result;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        result.error = files.isEmpty() ? QStringLiteral("give the picture to fit: ifs-fit TARGET_PICTURE -o FILE")
                                       : QStringLiteral("one picture to fit, not %1").arg(files.size());
        return result;
    }
    FitToolOptions r;
    r.picture = files.front();
    // A quoted empty argument counts as one file name, so the size test above lets it through.
    if (r.picture.isEmpty()) {
        result.error = QStringLiteral("the picture's file name is empty");
        return result;
    }
    r.output = parser.value(o.output);
    if (r.output.isEmpty()) {
        result.error = QStringLiteral("--output: the file name is empty");
        return result;
    }
    r.quiet = parser.isSet(o.quiet);
    if (QString refused = ParseFit(parser, o, r); !refused.isEmpty()) {
        result.error = refused;
        return result;
    }
    result.options = r;
    return result;
}
