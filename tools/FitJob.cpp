/*
 * Runs one fit from the picture file to the written set-up file. RunFit checks the file names,
 * loads the picture and the optional start maps, and only then starts FitFrames, whose progress
 * reports go to a watchdog and to the progress line. The result is written in one of two ways: at
 * the normal end, or by finishEarly when the time runs out inside a generation. Failures before
 * and after the fit come back as a message with an exit code.
 */
#include "tools/FitJob.h"

#include "fit/FitPicture.h"

#include "io/FileMessages.h"
#include "io/FilePlan.h"
#include "io/GuardedSave.h"
#include "io/Setup.h"
#include "io/SetupFiles.h"
#include "tools/FitWatchdog.h"
#include "tools/ProgressLine.h"
#include "tools/StopSignals.h"
#include "tools/WalkProgress.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The fit's progress on stderr while it is a terminal: one line rewritten
// about four times a second, erased at the end (as ifs-render's).
class FitProgressLine {
public:
    explicit FitProgressLine(bool shown) : shown_(shown) {}
    // Erases the line only if one was written, so redirected or quiet output gets no control
    // codes.
    ~FitProgressLine()
    {
        if (written_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }
    FitProgressLine(const FitProgressLine&) = delete;
    FitProgressLine& operator=(const FitProgressLine&) = delete;

    void Show(const FitProgress& p)
    {
        const auto now = std::chrono::steady_clock::now();
        if (!shown_ || now - last_ < std::chrono::milliseconds(250))
            return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        char left[32] = "";
        // The time left assumes steady progress: 10 seconds at done 0.25 give 10 * 0.75 / 0.25 =
        // 30 seconds. Up to 0.01 the guess is left out, which also avoids dividing by 0.
        if (p.done > 0.01)
            DurationText(seconds * (1.0 - p.done) / p.done, left, int(sizeof left));
        std::fprintf(stderr, "\r\033[Kifs-fit: %d x %d, %d maps, score %.4f%s%s", p.resolution, p.resolution, p.maps,
                     p.bestScore, p.done > 0.01 ? ", about " : "", p.done > 0.01 ? left : "");
        if (p.done > 0.01)
            std::fputs(" left", stderr);
        std::fflush(stderr);
        written_ = true;
    }

private:
    bool shown_;
    bool written_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

QString Quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

// Sets the code, where the caller wants one, and passes the message through, so a refusal is a
// single return statement. RunFit uses 2 for unusable input and 1 for output that cannot be
// written.
QString Refuse(int* exitCode, int code, const QString& message)
{
    if (exitCode)
        *exitCode = code;
    return message;
}


// The maps of a set-up file to refine; nothing, with the message, when it
// cannot be read or has fewer than two maps.
std::optional<std::vector<Matrix>> StartMaps(const QString& file, QString& error)
{
    const std::optional<Setup> setup = ReadSetupFile(file, error);
    if (!setup)
        return std::nullopt;
    auto model = std::make_unique<Model>();
    ApplySetupFrames(*setup, *model);
    std::vector<Matrix> maps = MapsOfModel(*model);
    if (int(maps.size()) < kFitMinMaps) {
        error = QStringLiteral("--start: %1 has %2 map%3; refining needs %4 or more")
                    .arg(Quoted(file))
                    .arg(maps.size())
                    .arg(maps.size() == 1 ? "" : "s")
                    .arg(kFitMinMaps);
        return std::nullopt;
    }
    return maps;
}

} // namespace

// An empty string means success, and `exitCode` is then left as it was.
QString RunFit(const FitToolOptions& options, int* exitCode)
{
    // The run's files, resolved as the kernel resolves them (links, hard
    // links, a dangling link's target): the output may be no input.
    FilePlan plan;
    plan.Add(QStringLiteral("the picture to fit"), options.picture, FileUse::Read);
    if (!options.startFile.isEmpty())
        plan.Add(QStringLiteral("the --start set-up"), options.startFile, FileUse::Read);
    plan.Add(QStringLiteral("the output"), options.output, FileUse::Write);
    if (QString clash = plan.Clash(); !clash.isEmpty())
        return Refuse(exitCode, 2, clash + QStringLiteral("; give another name with -o"));
    // Asked before the fit, so that a long run does not end in a file that cannot be saved.
    if (QString problem = SaveTargetProblem(options.output); !problem.isEmpty())
        return Refuse(exitCode, 1, CannotSaveMessage(options.output, problem));

    QString error;
    const std::optional<SourcePicture> picture = LoadSourcePicture(options.picture, &error);
    if (!picture)
        return Refuse(exitCode, 2, error);
    const FitRaster target = PictureRaster(*picture);
    if (LitPixels(target) == 0)
        return Refuse(exitCode, 2,
                      QStringLiteral("the picture %1 has no light pixel (grey level 50 % or more): there is "
                                     "nothing to fit")
                          .arg(Quoted(options.picture)));

    // A copy, because the start maps are added to it and `options` is const.
    FitOptions fit = options.fit;
    if (!options.startFile.isEmpty()) {
        const std::optional<std::vector<Matrix>> start = StartMaps(options.startFile, error);
        if (!start)
            return Refuse(exitCode, 2, error);
        // A count of 0 means --maps was omitted, and any number of start maps will do.
        if (fit.maps != 0 && fit.maps != int(start->size()))
            return Refuse(exitCode, 2,
                          QStringLiteral("--maps %1 differs from the %2 maps of %3, which --start refines")
                              .arg(fit.maps)
                              .arg(start->size())
                              .arg(Quoted(options.startFile)));
        fit.startMaps = *start;
    }
    // Comes after the start maps are filled in, as it judges the options as the fit will get them.
    if (const std::string problem = FitOptionsProblem(target, fit); !problem.empty())
        return Refuse(exitCode, 2, QString::fromStdString(problem));

    // A budget spent inside a long generation: the best set reported so far
    // is the result, written as the fit's own end would write it.
    const auto finishEarly = [&options](const FitProgress& best) {
        FitResult early;
        early.maps = best.bestMaps;
        early.frames = FitFramesOf(early.maps);
        if (QString failed = WriteSetupFile(options.output, FittedSetup(early)); !failed.isEmpty()) {
            std::fprintf(stderr, "%sifs-fit: %s\n", StderrIsTerminal() ? "\r\033[K" : "", qUtf8Printable(failed));
            return 1;
        }
        if (!options.quiet)
            std::printf("%s: %d maps, score %.4f at %d x %d (the time ran out inside a generation)\n",
                        qUtf8Printable(options.output), int(early.maps.size()), best.bestScore, best.resolution,
                        best.resolution);
        return 0;
    };
    FitWatchdog watchdog(fit.seconds, finishEarly);
    FitResult result;
    {
        FitProgressLine line(!options.quiet && StderrIsTerminal());
        result = FitFrames(target, fit, [&](const FitProgress& p) {
            // The watchdog gets every report, while the line drops those that come too soon; it
            // needs the latest best set for finishEarly.
            watchdog.Report(p);
            line.Show(p);
            return !StopRequested();
        });
    }
    // Must come before the result is written, because finishEarly writes to the same file.
    watchdog.Claim();
    // A stopped run writes nothing, even though the fit has returned a result.
    if (StopRequested())
        return Refuse(exitCode, StopExitCode(), StopMessage());
    if (QString failed = WriteSetupFile(options.output, FittedSetup(result)); !failed.isEmpty())
        return Refuse(exitCode, 1, failed);
    if (!options.quiet)
        std::printf("%s: %d maps, score %.4f (IoU %.3f at %d x %d)\n", qUtf8Printable(options.output),
                    int(result.maps.size()), result.score, result.iou, result.resolution, result.resolution);
    return {};
}
