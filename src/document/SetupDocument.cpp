/*
 * Keeps the set-up and the timeline in memory and carries them to and from their files. An open
 * reads the whole file first and only then changes the document, inside one recorded history step,
 * so a failed read returns before anything is touched. The set-up's file name and clean state live
 * in the history, to which the small members at the end forward, while the timeline's file name
 * and saved state are held here.
 */
#include "document/SetupDocument.h"

#include "animation/AnimationFiles.h"
#include "document/UndoHistory.h"
#include "io/SetupFiles.h"

#include <QFileInfo>

#include <optional>

namespace {

// Picks out the settings that undo steps record. Animate, annotate and rotate are not among them,
// so an undo leaves those as they are. A setting added here also needs a line in the constructor's
// second callback, or undo would not restore it.
WindowSettings WindowOf(const SetupControls& c)
{
    WindowSettings w;
    w.fractstyle = c.fractstyle;
    w.keepseed = c.keepseed;
    w.equiprob = c.equiprob;
    return w;
}

} // namespace

SetupDocument::SetupDocument(QObject* parent) : QObject(parent)
{
    // Without a window the recorded settings are the document's own.
    history_ = new TUndoHistory(
        model_, [this] { return WindowOf(controls_); },
        [this](const WindowSettings& w) {
            controls_.fractstyle = w.fractstyle;
            controls_.keepseed = w.keepseed;
            controls_.equiprob = w.equiprob;
        },
        this);
    connect(history_, &TUndoHistory::cleanChanged, this, &SetupDocument::CleanChanged);
    connect(history_, &TUndoHistory::fileNameChanged, this, &SetupDocument::FileNameChanged);
    // The history exchanges the shared pointer, not the keys. The animation behind it is const, so
    // a step can hold an earlier one without it changing underneath.
    history_->TrackTimeline([this] { return timeline_; },
                            [this](TUndoHistory::TimelineValue value) {
                                timeline_ = std::move(value);
                                emit TimelineChanged();
                            });
}

SetupDocument::~SetupDocument() = default;

SetupControls SetupDocument::StartControls()
{
    SetupControls c;
    c.fractstyle = 0;
    c.animate = true;
    c.annotate = true;
    c.rotate = false;
    c.equiprob = false;
    c.keepseed = false;
    return c;
}

// Emits no Changed and leaves the history and file name alone.
void SetupDocument::StartUp(Generator& gen)
{
    InitDefaultSet(model_, gen);
    controls_ = StartControls();
}

void SetupDocument::Apply(const Setup& setup)
{
    ApplySetupFrames(setup, model_);
    model_.brightness = setup.brightness;
    model_.juliac = setup.juliac;
    model_.meshsize = setup.meshsize;
    model_.warpmesh = setup.warpmesh;
    controls_.fractstyle = setup.fractstyle;
    controls_.animate = setup.animate;
    controls_.annotate = setup.annotate;
    controls_.rotate = setup.rotate;
    if (setup.equiprob)
        controls_.equiprob = *setup.equiprob;
    if (setup.seed) {
        controls_.keepseed = setup.seed->keepseed;
        model_.seedcol = setup.seed->seedcol;
    }
    // A file without the look lines is the classic look.
    model_.walklook = setup.walk;
    // Comes after the last model setting, and the signal after that, so slots on Changed read a
    // finished set-up. During Open they still see the earlier file name, because ReplaceFile
    // follows Apply.
    MarkChanged(model_);
    emit Changed();
}

Setup SetupDocument::ToSetup() const
{
    return MakeSetup(model_, controls_);
}

QString SetupDocument::Open(const QString& name)
{
    QString error;
    const std::optional<Setup> setup = ReadSetupFile(name, error);
    if (!setup)
        return error;
    // The lambda uses locals by reference, so it has to run before Record returns.
    history_->Record(tr("Open %1").arg(QFileInfo(name).fileName()), {}, -1, [&] {
        Apply(*setup);
        ReplaceFile(name);
        history_->SetCleanAfterStep();
    });
    return {};
}

QString SetupDocument::Save()
{
    // The assertion is normally active only in debug builds, so callers must check for an empty
    // name themselves.
    Q_ASSERT_X(!FileName().isEmpty(), "SetupDocument::Save", "the document has no file yet: SaveAs");
    return SaveAs(FileName());
}

QString SetupDocument::SaveAs(const QString& name)
{
    if (QString error = WriteSetupFile(name, ToSetup()); !error.isEmpty())
        return error;
    // Reached only after a successful write. The name is set before the clean mark, so a slot on
    // CleanChanged reads the new name.
    SetFileName(name);
    SetClean();
    return {};
}

void SetupDocument::SetTimeline(KeyedAnimation animation)
{
    // Makes a new object on each call instead of editing the old one, which undo steps and
    // savedTimeline_ may still share.
    timeline_ = std::make_shared<const KeyedAnimation>(std::move(animation));
    emit TimelineChanged();
}

QString SetupDocument::OpenTimeline(const QString& name)
{
    QString error;
    std::optional<KeyedAnimation> animation = ReadAnimationFile(name, error);
    if (!animation)
        return error;
    history_->Record(tr("Open animation %1").arg(QFileInfo(name).fileName()), {}, -1,
                     [&] { SetTimeline(std::move(*animation)); });
    // The step has already run SetTimeline, so timeline_ is the animation just read, and sharing
    // its pointer marks it as saved.
    timelineFile_ = name;
    savedTimeline_ = timeline_;
    return {};
}

QString SetupDocument::SaveTimelineAs(const QString& name)
{
    if (QString error = WriteAnimationFile(name, *timeline_); !error.isEmpty())
        return error;
    timelineFile_ = name;
    savedTimeline_ = timeline_;
    return {};
}

// Compares pointers, not keys. After opening A both point to A; an edit makes B, which is unsaved,
// and an undo that puts A back is saved again. Entering the same keys by hand still counts as
// unsaved.
bool SetupDocument::TimelineIsSaved() const
{
    if (timeline_ == savedTimeline_)
        return true;
    // Covers the start, when savedTimeline_ is null and timeline_ points to an empty animation.
    // Once a file was opened or saved, removing every key counts as a change.
    return !savedTimeline_ && timeline_->keys.empty();
}

QString SetupDocument::DisplayName() const
{
    return FileName().isEmpty() ? tr("Untitled") : QFileInfo(FileName()).fileName();
}

bool SetupDocument::IsClean() const
{
    return history_->IsClean();
}

void SetupDocument::SetClean()
{
    history_->SetClean();
}

const QString& SetupDocument::FileName() const
{
    return history_->FileName();
}

void SetupDocument::SetFileName(const QString& name)
{
    history_->RenameFile(name);
}

void SetupDocument::ReplaceFile(const QString& name)
{
    history_->ReplaceFile(name);
}

QString StyleName(int style)
{
    // The cases are the values of fractstyle, so they must keep the order of the style list; -1, a
    // combo box without a selection, falls to the default.
    switch (style) {
    case 0:
        return QStringLiteral("Linear IFS");
    case 1:
        return QStringLiteral("Julia set");
    case 2:
        return QStringLiteral("Random spectrum");
    default:
        return {};
    }
}
