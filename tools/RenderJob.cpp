#include "tools/RenderJob.h"

#include "animation/AnimationFiles.h"
#include "animation/Timeline.h"
#include "document/SetupDocument.h"
#include "io/AnimationTarget.h"
#include "io/IfsFiles.h"
#include "io/FileMessages.h"
#include "io/FilePlan.h"
#include "io/GuardedSave.h"
#include "io/OutputBatch.h"
#include "io/PictureExport.h"
#include "io/SetupFiles.h"
#include "io/VideoWriter.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "io/PictureNames.h"
#include "render/GL.h"
#include "render/GLErrorText.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"
#include "render/Projection.h"
#include "render/Refill.h"
#include "render/WalkPicture.h"
#include "render/GLLimits.h"
#include "tools/AnimationJob.h"
#include "tools/Checkpoint.h"
#include "tools/Checksum.h"
#include "tools/KeyedRender.h"
#include "tools/RenderShare.h"
#include "tools/ProgressLine.h"
#include "tools/StopSignals.h"
#include "tools/WalkProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

namespace {

// From this side up a PNG is written with zlib's fastest level: compressing
// at the default level took longer than drawing the picture.
constexpr int kFastPngSize = 2048;

// What the renderers read: weight mode (model.eqweights), condensation set,
// display style and picture size. Outlines are drawn only when `frames` is
// set, whatever "Show frames" says: model.showframes is set from it.
//
// One departure from the program, on purpose for a batch renderer: the
// stored "Rotate animation" is kept for --save-setup but not run in a
// single picture, so it shows the set as stored rather than a set turning
// from step to step. --animation runs it (AnimationJob.h).
RenderSettings DrawingSettings(const SetupControls& controls, Model& model, bool frames, int size)
{
    model.eqweights = controls.equiprob;
    model.showframes = frames;
    RenderSettings s;
    s.showCondensation = controls.keepseed;
    s.style = controls.fractstyle;
    s.size = size;
    return s;
}

// Only the linear style has an image-based picture; in the program the other
// styles leave the panel as it was. A batch run says so instead of writing a
// picture of nothing.
// `what` names the set-up: the file, quoted, or a key.
QString CheckMethodDrawsStyle(const RenderOptions& options, const QString& what, int style)
{
    if (options.method != RenderMethod::Image || ImageBasedDraws(style))
        return {};
    const QString name = StyleName(style);
    const QString which = name.isEmpty() ? QStringLiteral("display style %1, which selects no style").arg(style)
                                         : QStringLiteral("display style %1 (\"%2\")").arg(style).arg(name);
    return QStringLiteral("%1: the image-based method draws nothing in %2; use --method walk").arg(what, which);
}

QString QuotedFile(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(name));
}

// "Refill", then one redraw per step. With no step the outlines, which the
// scene draws after its step, are drawn on the white picture directly. The
// steps are drawn clipped to where the picture can hold light: the same
// picture as the panel's redraws, and at large sizes a fraction of the time.
void DrawImageBased(const RenderOptions& options, Model& model, const RenderSettings& settings)
{
    RefillPicture(RefillKind::Refill, model, settings);
    ImageRenderer renderer;
    renderer.stopRequested = [] { return StopRequested(); };
    LitRegion lit(settings.size);
    SceneRedraw step;
    step.renderer = &renderer;
    step.clip = &lit;
    ProgressLine progress("step", options.steps, StderrIsTerminal(), options.quiet);
    for (int i = 0; i < options.steps && !StopRequested(); ++i) {
        RedrawScene(model, settings, step);
        if (progress.Due(i + 1)) {
            glFinish(); // the time of the steps drawn, not of the steps queued
            progress.Show(i + 1);
        }
    }
    if (options.steps == 0 && model.showframes)
        DrawFrameOutlines(model, settings.PixelScale());
    renderer.Release();
}

// One walk, its grey picture drawn at the origin of the style's projection:
// in the style "Julia set" that is the picture's centre, and the rest of the
// picture stays black. A process that shares the walk and does not lead
// only walks its part.
// Returns whether the walk ran to its end: a process that shares it stops
// when any of them was stopped.
bool DrawWalk(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings,
              RenderShare* share, Checkpoint* checkpoint)
{
    const bool leads = !share || share->Leads();
    if (leads)
        StyleProjection(settings.style);
    RandomWalk walk(settings.size);
    WalkOptions walkOptions;
    walkOptions.threads = options.threads;
    // ---- shared and saved walks: tuning, peers, journal ----
    if (options.chunkPoints > 0)
        walkOptions.chunkPoints = options.chunkPoints;
    if (options.segmentPoints > 0)
        walkOptions.segmentPoints = options.segmentPoints;
    walk.SetPeers(share ? &share->Peers() : nullptr);
    walk.SetJournal(checkpoint);
    // ----
    walk.SetOptions(walkOptions);
    walk.SetLook(model.walklook);
    bool finished = false;
    const auto walkOnce = [&]() -> RandomWalk* {
        finished = WalkWithProgress(walk, model, gen, options.points, leads && !options.quiet && StderrIsTerminal(),
                                    &StopFlag()) != 0;
        return &walk;
    };
    if (!leads) {
        walkOnce();
        return finished;
    }
    SceneRedraw redraw;
    redraw.method = RenderMethod::Walk;
    redraw.walk = walkOnce;
    redraw.white = options.white;
    redraw.clearFirst = true;
    RedrawScene(model, settings, redraw);
    ReleaseWalkPicture();
    return finished;
}

// What every process of a shared walk must agree on before walking: what
// fixes the sizes of the messages they exchange first (a different count
// of points, size, look or tuning makes other buffers), then what makes
// their sums one picture.
std::vector<PlanFact> WalkPlan(const RenderOptions& options, const Model& model, const WalkLook& look,
                               std::uint32_t seed)
{
    const auto fingerprint = [](std::initializer_list<QString> texts) {
        Checksum sum;
        for (const QString& text : texts) {
            const QByteArray bytes = text.toUtf8() + '\0';
            sum.Add(std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size()))));
        }
        return sum.Value();
    };
    const auto number = [](long long v) { return static_cast<std::uint64_t>(v); };
    return {
        {"--points", number(options.points), true},
        {"--size", number(options.size), true},
        {"number of maps", number(model.nframes - 1), true},
        {"--supersample", number(look.supersample), true},
        {"walk's look (--colour, --tone, --gamma or the set-up file's)",
         fingerprint({QString::number(int(look.colour)), QString::number(int(look.tone)),
                      QString::number(look.gamma, 'g', 17)}),
         false},
        {"--chunk-points", number(options.chunkPoints), true},
        {"--segment-points", number(options.segmentPoints), true},
        {"--reduce-slice", number(options.reduceSlice), true},
        {"--checkpoint", fingerprint({options.checkpoint}), false},
        {"set-up file (its maps, probabilities or colours)",
         WalkIdentity(model, options.size, look, seed, options.points), false},
        {"--white", number(options.white), true},
        {"picture to write (-o, --save-setup, --frames)",
         fingerprint({options.output, options.saveSetup, QString::number(options.frames)}), false},
    };
}

// A picture that is black all over: the image method's light died out
// (many small maps lose a little of it at every step).
bool AllBlack(const QImage& picture)
{
    const qsizetype rowBytes = qsizetype(picture.width()) * 3;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        for (qsizetype x = 0; x < rowBytes; ++x)
            if (row[x] != 0)
                return false;
    }
    return true;
}

// Every output's folder and name, before anything is drawn, so that a run
// refused for one of its names has done no work. (What is written is staged
// and committed all together anyway.)
QString CheckOutputTargets(const RenderOptions& options)
{
    // A run killed outright while it staged or replaced files here left a
    // journal of them: the user decides what becomes of them first.
    QStringList folders;
    for (const QString& name : {options.saveSetup, options.saveAnimation, options.output})
        if (!name.isEmpty() && !folders.contains(QFileInfo(name).absolutePath()))
            folders << QFileInfo(name).absolutePath();
    for (const QString& folder : folders)
        if (QString left = KilledRunLeftovers(folder); !left.isEmpty())
            return left;
    if (!options.saveSetup.isEmpty()) {
        if (QString problem = SaveTargetProblem(options.saveSetup); !problem.isEmpty())
            return CannotSaveMessage(options.saveSetup, problem);
    }
    if (!options.saveAnimation.isEmpty()) {
        if (QString problem = SaveTargetProblem(options.saveAnimation); !problem.isEmpty())
            return CannotSaveMessage(options.saveAnimation, problem);
    }
    if (options.animation > 0 && !IsVideoFileName(options.output))
        return SeriesTargetsProblem([&options](int i) { return SeriesFileName(options.output, i); },
                                    options.animation);
    if (QString problem = SaveTargetProblem(options.output); !problem.isEmpty())
        return QStringLiteral("Cannot create file \"%1\": %2.").arg(options.output, problem);
    return {};
}

// The end of a run that the user stopped: nothing was committed.
QString Stopped(int* exitCode)
{
    if (exitCode)
        *exitCode = StopExitCode();
    return StopMessage();
}

// --save-animation: the keys with the timeline in effect, staged with the
// run's other outputs.
QString SaveAnimation(const RenderOptions& options, const std::optional<KeyedAnimation>& animation,
                      OutputBatch& outputs)
{
    if (options.saveAnimation.isEmpty() || !animation)
        return {};
    return WriteAnimationFile(options.saveAnimation, *animation, &outputs);
}

// What an animation file or keys need of the command line, and what the
// other options cannot do with a set-up file: refusals of exit status 2
// (1, set in *exitCode, for a file that cannot be read at all).
QString CheckAnimationInput(const RenderOptions& options, bool animationFile, int* exitCode)
{
    if (animationFile) {
        if (!options.at && options.animation == 0)
            return QStringLiteral("%1 is an animation: give --animation N or --at T").arg(QuotedFile(options.setupFile));
        if (!options.saveSetup.isEmpty() && !options.at)
            return QStringLiteral("--save-setup with keys writes the set-up of one moment: give --at T");
        return {};
    }
    if (options.keys.empty() && !options.setupFile.isEmpty()) {
        if (const QString given = TimelineOptionGiven(options); !given.isEmpty()) {
            // Only a file that reads as a set-up is called one: a missing,
            // empty or unreadable file is refused for what it is.
            QString file, entry, unread;
            const bool ifs = SplitIfsArgument(options.setupFile, file, entry);
            if (!ifs && !ReadSetupFile(options.setupFile, unread)) {
                if (exitCode)
                    *exitCode = 1;
                return unread;
            }
            return QStringLiteral("%1 is for an animation: %2 is a %3")
                .arg(given, QuotedFile(ifs ? file : options.setupFile),
                     ifs ? QStringLiteral(".ifs file") : QStringLiteral("set-up file"));
        }
    }
    return {};
}

// What the keys must be for this run, before anything is drawn: a style
// the method draws (every key's, or the moment's), walk sums that fit, and
// a frame rate the video takes.
QString CheckKeyedAnimation(const RenderOptions& options, const KeyedAnimation& animation, int* exitCode)
{
    if (options.at) {
        const Setup moment = SetupAt(animation, *options.at);
        const QString what = QStringLiteral("the moment %1 s").arg(QString::fromStdString(TimeText(*options.at)));
        if (QString refused = CheckMethodDrawsStyle(options, what, moment.fractstyle); !refused.isEmpty())
            return refused;
    }
    for (std::size_t i = 0; i < animation.keys.size(); ++i) {
        const Setup& key = animation.keys[i].setup;
        const QString what = QStringLiteral("key %1 (at %2 s)")
                                 .arg(i + 1)
                                 .arg(QString::fromStdString(TimeText(animation.keys[i].time)));
        if (!options.at) {
            if (QString refused = CheckMethodDrawsStyle(options, what, key.fractstyle); !refused.isEmpty())
                return refused;
        }
        const int nmaps = static_cast<int>(key.frames.size()) - 1;
        if (QString refused = WalkLookProblem(options, LookWith(options, key.walk), nmaps); !refused.isEmpty()) {
            if (exitCode)
                *exitCode = 2;
            return refused;
        }
    }
    if (options.animation > 0 && IsVideoFileName(options.output)) {
        if (QString problem = VideoFpsProblem(options.output, animation.fps); !problem.isEmpty()) {
            if (exitCode)
                *exitCode = 2;
            // The rate is the animation file's unless --fps was given.
            return (options.fpsGiven || options.setupFile.isEmpty()
                        ? QStringLiteral("--fps: ")
                        : QStringLiteral("the frames a second of %1 (give --fps to override them): ")
                              .arg(QuotedFile(options.setupFile))) +
                   problem;
        }
    }
    return {};
}

} // namespace

QString CheckFileNames(const RenderOptions& options)
{
    // "file.ifs:entry" reads file.ifs; every key's file is read too.
    const QString input = QStringLiteral("the set-up file being rendered");
    FilePlan plan;
    QString file, entry;
    if (SplitIfsArgument(options.setupFile, file, entry))
        plan.Add(input, file, FileUse::Read);
    else if (!options.setupFile.isEmpty())
        plan.Add(input, options.setupFile, FileUse::Read);
    for (const KeyOption& key : options.keys)
        plan.Add(input, key.file, FileUse::Read);
    if (!options.saveAnimation.isEmpty())
        plan.Add(QStringLiteral("--save-animation"), options.saveAnimation, FileUse::Write);
    if (!options.saveSetup.isEmpty())
        plan.Add(QStringLiteral("--save-setup"), options.saveSetup, FileUse::Write);
    // A picture series writes frame0000.png, frame0001.png, ... rather than
    // the output's own name; a member may be a link to another member.
    const QString picture = QStringLiteral("the picture");
    if (options.animation > 0 && !IsVideoFileName(options.output)) {
        for (int i = 0; i < options.animation; ++i)
            plan.Add(picture, SeriesFileName(options.output, i), FileUse::Write);
    } else {
        plan.Add(picture, options.output, FileUse::Write);
    }
    if (!options.checkpoint.isEmpty()) {
        // The checkpoint is removed once the picture is written: through a
        // link that would be the link, while the saves went to its target.
        if (QFileInfo(options.checkpoint).isSymLink())
            return QStringLiteral("--checkpoint \"%1\" is a symbolic link: give the checkpoint's own name, "
                                  "since it is removed once the picture is written")
                .arg(QDir::toNativeSeparators(options.checkpoint));
        plan.Add(QStringLiteral("--checkpoint"), options.checkpoint, FileUse::State);
    }
    return plan.Clash();
}

QString RunRender(const RenderOptions& options, int* exitCode, RenderShare* share)
{
    const bool leads = !share || share->Leads();
    std::optional<Setup> setup;
    std::optional<KeyedAnimation> keyed;
    std::optional<KeyedAnimation> toSave; // for --save-animation
    QString ifsFile;
    QString ifsEntry;
    const bool ifsInput = SplitIfsArgument(options.setupFile, ifsFile, ifsEntry);
    const bool animationFile = !options.setupFile.isEmpty() && !ifsInput && IsAnimationFile(options.setupFile);
    int inputCode = 2;
    if (QString refused = CheckAnimationInput(options, animationFile, &inputCode); !refused.isEmpty()) {
        if (exitCode)
            *exitCode = inputCode;
        return refused;
    }
    if (animationFile || !options.keys.empty()) {
        QString error;
        int code = 1;
        keyed = LoadKeyedAnimation(options, animationFile, &error, &code);
        if (!keyed) {
            if (exitCode)
                *exitCode = code;
            return error;
        }
        if (QString refused = CheckKeyedAnimation(options, *keyed, exitCode); !refused.isEmpty())
            return refused;
        // One moment is drawn as a set-up file of it would be; an animation
        // starts from its first key.
        setup = options.at ? SetupAt(*keyed, *options.at) : keyed->keys.front().setup;
        toSave = keyed;
        if (options.at)
            keyed.reset();
    } else if (!options.setupFile.isEmpty()) {
        QString error;
        // "file.ifs" and "file.ifs:entry" name a classic .ifs entry, fitted
        // into the picture; every other name is a set-up file.
        setup = ifsInput ? ImportIfsFile(ifsFile, ifsEntry, error) : ReadSetupFile(options.setupFile, error);
        if (!setup)
            return error;
        if (QString refused = CheckMethodDrawsStyle(options, QuotedFile(options.setupFile), setup->fractstyle);
            !refused.isEmpty())
            return refused;
    }
    // The walk's look: the file's, with the command line's overrides; refused
    // before anything is allocated when its sums would not fit.
    const WalkLook look = LookWith(options, setup ? setup->walk : WalkLook{});
    constexpr int kDefaultSetMaps = 3;
    const int nmaps = setup ? static_cast<int>(setup->frames.size()) - 1 : kDefaultSetMaps;
    if (QString refused = WalkLookProblem(options, look, nmaps); !refused.isEmpty()) {
        if (exitCode)
            *exitCode = 2;
        return refused;
    }

    HeadlessContext context;
    std::string contextError;
    if (!context.Create(kMinPictureSize, &contextError))
        return QString::fromStdString(contextError);
    const int largest = MaxPictureSize();
    if (options.size > largest) {
        // A value out of range, like the parser's refusals.
        if (exitCode)
            *exitCode = 2;
        return QStringLiteral("--size: %1 is above %2, the largest picture this OpenGL driver makes")
            .arg(options.size)
            .arg(largest);
    }
    if (leads) {
        if (QString refused = CheckOutputTargets(options); !refused.isEmpty())
            return refused;
        // The depth buffer serves only the outlines: without them a large
        // picture does not pay for another buffer of its size.
        const auto depth = options.frames ? PictureBuffer::Depth::With : PictureBuffer::Depth::Without;
        if (!context.picture().Create(options.size, depth))
            return QStringLiteral("the OpenGL driver refused a picture of %1 x %1 pixels").arg(options.size);
        context.picture().Bind();
    }

    // The program's start-up, draw for draw: GL state, then the default set;
    // the set-up taken over as the program's "Open..." takes it.
    Generator gen;
    SetupDocument document;
    Model& model = document.model();
    GLInitState(gen, options.size);
    document.StartUp(gen);
    if (setup)
        document.Apply(*setup);
    model.walklook = look;
    const SetupControls& controls = document.controls();

    const RenderSettings settings = DrawingSettings(controls, model, options.frames, options.size);
    // Every output is staged here and given its name only when all of them
    // are written: a failure or a stop leaves every file as it was.
    OutputBatch outputs;
    if (options.animation > 0) {
        // The set-up as loaded, not as the animation left it.
        const Setup loaded = document.ToSetup();
        // Keys: every picture drawn as the single picture of its moment.
        const auto drawMoment = [&](const Setup& moment) {
            document.Apply(moment);
            model.walklook = LookWith(options, moment.walk);
            const RenderSettings momentSettings = DrawingSettings(controls, model, options.frames, options.size);
            RenderOptions picture = options;
            picture.quiet = true; // the progress line is the pictures'
            UnitSquareProjection(); // a walk in the Julia style leaves its own
            if (options.method == RenderMethod::Image)
                DrawImageBased(picture, model, momentSettings);
            else
                DrawWalk(picture, model, gen, momentSettings, nullptr, nullptr);
        };
        const QString failed = keyed ? RenderKeyedAnimation(options, *keyed, drawMoment, outputs)
                                     : RenderAnimation(options, model, gen, settings, controls.rotate, outputs);
        if (!failed.isEmpty())
            return failed;
        if (StopRequested())
            return Stopped(exitCode);
        if (!options.saveSetup.isEmpty()) {
            if (QString failed = WriteSetupFile(options.saveSetup, loaded, &outputs); !failed.isEmpty())
                return failed;
        }
        if (QString failed = SaveAnimation(options, toSave, outputs); !failed.isEmpty())
            return failed;
        return StopRequested() ? Stopped(exitCode) : outputs.Commit();
    }
    // ---- shared and saved walks: agree before walking ----
    std::optional<Checkpoint> checkpoint;
    if (!options.checkpoint.isEmpty()) {
        checkpoint.emplace(options.checkpoint, options.checkpointSeconds, share ? &share->Peers() : nullptr,
                           !options.quiet);
        const std::uint64_t identity = WalkIdentity(model, options.size, look, gen.seed, options.points);
        if (QString refused = leads ? checkpoint->Open(identity, options.points, gen.seed) : QString();
            !refused.isEmpty())
            return refused;
    }
    if (share) {
        const std::vector<PlanFact> plan = WalkPlan(options, model, look, gen.seed);
        if (QString refused = share->Agree({}, exitCode, plan); !refused.isEmpty())
            return refused;
    }
    // ----
    bool walked = true;
    if (options.method == RenderMethod::Image)
        DrawImageBased(options, model, settings);
    else
        walked = DrawWalk(options, model, gen, settings, share, checkpoint ? &*checkpoint : nullptr);
    if (StopRequested())
        return Stopped(exitCode);
    if (!walked) {
        // Another process was stopped: the counts are partial, so nothing
        // is drawn or written, and the checkpoint stays.
        if (exitCode)
            *exitCode = kStoppedElsewhere;
        return QStringLiteral("the walk was stopped on another rank: no file was written");
    }
    if (!leads)
        return {};
    if (QString failed = QString::fromStdString(GLErrorText()); !failed.isEmpty())
        return failed;

    // Read straight into the image and turned upright in place: at 4096 x
    // 4096 a zeroed buffer and a second copy cost as much as the read.
    QImage picture(options.size, options.size, QImage::Format_RGB888);
    if (picture.isNull())
        return QStringLiteral("not enough memory for a picture of %1 x %1 pixels").arg(options.size);
    GrabPictureAligned(picture.bits(), options.size);
    picture.mirror();
    if (!options.saveSetup.isEmpty()) {
        if (QString failed = WriteSetupFile(options.saveSetup, document.ToSetup(), &outputs);
            !failed.isEmpty())
            return failed;
    }
    if (QString failed = SaveAnimation(options, toSave, outputs); !failed.isEmpty())
        return failed;
    const auto compression = options.size >= kFastPngSize ? PngCompression::Fast : PngCompression::Default;
    if (QString failed = WritePicture(picture, options.output, compression, &outputs); !failed.isEmpty())
        return failed;
    if (StopRequested())
        return Stopped(exitCode);
    if (QString failed = outputs.Commit(); !failed.isEmpty())
        return failed;
    // The picture is right whether or not its checkpoint goes: a checkpoint
    // that stays is said, and taken up by the same command only.
    if (QString kept = checkpoint ? checkpoint->Remove() : QString(); !kept.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(kept));
    // Written as drawn, but a picture with no light is no success: the
    // user is told why and what to try, with a status of its own.
    if (options.method == RenderMethod::Image && AllBlack(picture)) {
        if (exitCode)
            *exitCode = kBlackPictureExitCode;
        return QStringLiteral("the picture died out to black: try --method walk or a higher brightness");
    }
    return {};
}
