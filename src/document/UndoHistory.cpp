#include "document/UndoHistory.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

#include <vector>

// The timeline before and after a step that replaced it; both empty when
// the step left it alone.
struct TimelineChange {
    TUndoHistory::TimelineValue before, after;
    bool Changed() const { return before != after; }
};

// The moment shown before and after a step; none while no view tracks one.
struct MomentChange {
    std::optional<double> before, after;
};

// The file before and after a step that replaced the document; both empty
// when the step left it alone.
struct FileChange {
    TUndoHistory::FileValue before, after;
    bool Changed() const { return before != after; }
};

namespace {

// What the animation's keys hold, near enough for the memory budget.
std::size_t TimelineBytes(const TimelineChange& change)
{
    if (!change.Changed() || !change.after)
        return 0;
    std::size_t bytes = sizeof(KeyedAnimation);
    for (const Keyframe& key : change.after->keys)
        bytes += sizeof(Keyframe) + key.setup.frames.size() * sizeof(SetupFrame);
    return bytes;
}

// The set a replaced document's file holds, near enough for the budget:
// the step keeps the file it led to alive.
std::size_t FileBytes(const FileChange& change)
{
    if (!change.Changed() || !change.after)
        return 0;
    std::size_t bytes = sizeof(DocumentFile);
    if (change.after->disk)
        bytes += change.after->disk->frames.size() * sizeof(TFrame);
    return bytes;
}

} // namespace

// One recorded step on the stack. The step itself is shared so that the
// history can put the newest steps on a fresh stack when it drops the oldest.
class StepCommand : public QUndoCommand {
public:
    StepCommand(TUndoHistory* history, std::shared_ptr<UndoStep> step, TimelineChange timeline, FileChange file,
                MomentChange moment, const QString& text, int id, int windowMs, qint64 timeMs)
        : QUndoCommand(text), history_(history), step_(std::move(step)), timeline_(std::move(timeline)),
          file_(std::move(file)), moment_(moment), id_(id), windowMs_(windowMs), lastMs_(timeMs)
    {
    }

    int id() const override { return id_; }

    // The action was done when it was recorded; pushing must not do it again.
    void redo() override
    {
        if (pushed_)
            history_->Replay(*step_, timeline_.Changed() ? timeline_.after : nullptr, file_.after, moment_.after,
                             StepDirection::Redo);
        pushed_ = true;
    }

    void undo() override
    {
        history_->Replay(*step_, timeline_.Changed() ? timeline_.before : nullptr, file_.before, moment_.before,
                         StepDirection::Undo);
    }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* later = static_cast<const StepCommand*>(other);
        if (history_->rebuilding_ || (windowMs_ >= 0 && later->lastMs_ - lastMs_ > windowMs_) ||
            timeline_.Changed() || later->timeline_.Changed() || file_.Changed() || later->file_.Changed())
            return false;
        MergeSteps(*step_, *later->step_);
        moment_.after = later->moment_.after;
        lastMs_ = later->lastMs_;
        setText(later->text()); // a run of moments shown is named by the last

        setObsolete(!ChangesContent(*step_));
        return true;
    }

    const std::shared_ptr<UndoStep>& step() const { return step_; }
    const TimelineChange& timeline() const { return timeline_; }
    const FileChange& file() const { return file_; }
    const MomentChange& moment() const { return moment_; }
    std::size_t Bytes() const { return StepBytes(*step_) + TimelineBytes(timeline_) + FileBytes(file_); }
    int windowMs() const { return windowMs_; }
    qint64 lastMs() const { return lastMs_; }

private:
    TUndoHistory* history_;
    std::shared_ptr<UndoStep> step_;
    TimelineChange timeline_;
    FileChange file_;
    MomentChange moment_;
    int id_;
    int windowMs_;
    qint64 lastMs_;
    bool pushed_ = false;
};

TUndoHistory::TUndoHistory(Model& model, std::function<WindowSettings()> readWindow,
                           std::function<void(const WindowSettings&)> restored, QObject* parent)
    : QObject(parent), model_(model), readWindow_(std::move(readWindow)), restored_(std::move(restored)),
      stack_(new QUndoStack(this))
{
    clock_.start();
    connect(stack_, &QUndoStack::cleanChanged, this, &TUndoHistory::cleanChanged);
}

TUndoHistory::~TUndoHistory() = default;

namespace {

QAction* StepAction(QObject* parent, const QString& verb, QList<QKeySequence> keys)
{
    auto* action = new QAction(verb, parent);
    action->setShortcuts(keys);
    action->setEnabled(false);
    return action;
}

} // namespace

QAction* TUndoHistory::CreateUndoAction(QObject* parent)
{
    auto* action = StepAction(parent, tr("&Undo"), QKeySequence::keyBindings(QKeySequence::Undo));
    action->setObjectName(QStringLiteral("Undo1"));
    connect(stack_, &QUndoStack::canUndoChanged, action, &QAction::setEnabled);
    connect(stack_, &QUndoStack::undoTextChanged, action, [action](const QString& text) {
        action->setText(text.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(text));
    });
    connect(action, &QAction::triggered, this, &TUndoHistory::Undo);
    return action;
}

QAction* TUndoHistory::CreateRedoAction(QObject* parent)
{
    // Ctrl+Y is offered on every platform beside the platform's own redo keys.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& extra : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!keys.contains(extra))
            keys.append(extra);
    }
    auto* action = StepAction(parent, tr("&Redo"), keys);
    action->setObjectName(QStringLiteral("Redo1"));
    connect(stack_, &QUndoStack::canRedoChanged, action, &QAction::setEnabled);
    connect(stack_, &QUndoStack::redoTextChanged, action, [action](const QString& text) {
        action->setText(text.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(text));
    });
    connect(action, &QAction::triggered, this, &TUndoHistory::Redo);
    return action;
}

// A step cannot be taken back while another is being recorded (a key
// pressed in the middle of a drag): the drag's "before" would be lost.
void TUndoHistory::Undo()
{
    if (!IsRecording())
        stack_->undo();
}

void TUndoHistory::Redo()
{
    if (!IsRecording())
        stack_->redo();
}

void TUndoHistory::Begin()
{
    if (replaying_)
        return;
    if (depth_++ == 0) {
        if (!window_)
            window_ = readWindow_();
        before_ = CaptureState(model_, *window_);
        timelineBefore_ = ReadTimeline();
        fileBefore_ = file_;
        momentBefore_ = ReadMoment();
        name_.clear();
        cleanAfterStep_ = false;
    }
}

void TUndoHistory::Name(const QString& text)
{
    if (depth_ > 0 && name_.isEmpty())
        name_ = text;
}

void TUndoHistory::End(const QString& text, const QString& mergeKey, int mergeWindowMs)
{
    if (replaying_ || depth_ == 0 || --depth_ > 0)
        return;
    window_ = readWindow_();
    auto step = std::make_shared<UndoStep>(MakeStep(*before_, CaptureState(model_, *window_)));
    before_.reset();
    TimelineChange timeline{std::move(timelineBefore_), ReadTimeline()};
    if (!timeline.Changed())
        timeline = {};
    FileChange file{std::move(fileBefore_), file_};
    if (!file.Changed())
        file = {};
    const bool renamed = file.Changed() && file.before->name != file.after->name;
    if (ChangesContent(*step) || timeline.Changed() || renamed) {
        const QString name = name_.isEmpty() ? text : name_;
        // A step that replaced the timeline or the document stands alone:
        // merging it would lose what it started from.
        const int id = mergeKey.isEmpty() || timeline.Changed() || file.Changed() ? -1 : MergeId(mergeKey);
        stack_->push(new StepCommand(this, std::move(step), std::move(timeline), std::move(file),
                                     MomentChange{momentBefore_, ReadMoment()}, name, id, mergeWindowMs,
                                     clock_.elapsed()));
        Trim();
    } else if (file.Changed()) {
        // The same file read again with nothing changed is no step: the
        // steps before keep sharing their file (saved now, if it was read).
        file_ = file.before;
    }
    if (cleanAfterStep_) {
        stack_->setClean();
        file_->disk = CaptureState(model_, *window_);
    }
    cleanAfterStep_ = false;
}

void TUndoHistory::SyncWindow()
{
    if (depth_ == 0 && !replaying_)
        window_ = readWindow_();
}

void TUndoHistory::SetClean()
{
    stack_->setClean();
    file_->disk = CaptureState(model_, readWindow_());
}

void TUndoHistory::ChangedOutsideSteps()
{
    // The stack's clean index no longer says the set is on disk; the saved
    // state still does, for a set that comes back to it.
    if (stack_->isClean())
        stack_->resetClean();
}

void TUndoHistory::RenameFile(const QString& name)
{
    if (file_->name == name)
        return;
    file_->name = name;
    emit fileNameChanged(name);
}

void TUndoHistory::ReplaceFile(const QString& name)
{
    TakeFile(std::make_shared<DocumentFile>(DocumentFile{name, std::nullopt}));
}

void TUndoHistory::TakeFile(FileValue file)
{
    const bool renamed = file->name != file_->name;
    file_ = std::move(file);
    if (renamed)
        emit fileNameChanged(file_->name);
}

bool TUndoHistory::IsClean() const
{
    // The stack's clean index lies among the steps of the file now shown,
    // since it is set only there and every replacement is a step.
    if (stack_->isClean())
        return true;
    if (!file_->disk || IsRecording())
        return false;
    return !ChangesContent(MakeStep(*file_->disk, CaptureState(model_, readWindow_())));
}

std::size_t TUndoHistory::Bytes() const
{
    std::size_t total = 0;
    for (int i = 0; i < stack_->count(); ++i)
        total += static_cast<const StepCommand*>(stack_->command(i))->Bytes();
    return total;
}

void TUndoHistory::Replay(const UndoStep& step, const TimelineValue& timeline, const FileValue& file,
                          std::optional<double> moment, StepDirection direction)
{
    replaying_ = true;
    WindowSettings window = readWindow_();
    ApplyStep(model_, window, step, direction);
    if (timeline && writeTimeline_)
        writeTimeline_(timeline);
    // The file first: what the window shows of the restored state (the
    // title) names the file the restored set belongs to.
    if (file)
        TakeFile(file);
    if (moment && writeMoment_)
        writeMoment_(*moment);
    restored_(window);
    replaying_ = false;
    window_ = readWindow_();
}

int TUndoHistory::MergeId(const QString& key)
{
    auto it = mergeIds_.find(key);
    if (it == mergeIds_.end())
        it = mergeIds_.insert(key, static_cast<int>(mergeIds_.size()));
    return *it;
}

// QUndoStack removes commands only from the top, so dropping the oldest means
// a fresh stack with the newest steps (shared, not copied), the clean state
// carried over where it still lies on the stack. Trim runs only right after
// a push, when the stack has no redo part.
void TUndoHistory::Trim()
{
    std::vector<std::size_t> sizes;
    for (int i = 0; i < stack_->count(); ++i)
        sizes.push_back(static_cast<const StepCommand*>(stack_->command(i))->Bytes());
    const int drop = static_cast<int>(StepsToDrop(sizes, budget_));
    if (drop == 0)
        return;

    struct Kept {
        std::shared_ptr<UndoStep> step;
        TimelineChange timeline;
        FileChange file;
        MomentChange moment;
        QString text;
        int id, windowMs;
        qint64 lastMs;
    };
    std::vector<Kept> kept;
    for (int i = drop; i < stack_->count(); ++i) {
        const auto* c = static_cast<const StepCommand*>(stack_->command(i));
        kept.push_back({c->step(), c->timeline(), c->file(), c->moment(), c->text(), c->id(), c->windowMs(), c->lastMs()});
    }
    const int clean = stack_->cleanIndex() - drop; // where the clean state lies on the new stack

    rebuilding_ = true;
    stack_->clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Kept& k = kept[i];
        stack_->push(new StepCommand(this, k.step, k.timeline, k.file, k.moment, k.text, k.id, k.windowMs, k.lastMs));
        if (clean == static_cast<int>(i) + 1)
            stack_->setClean();
    }
    if (clean < 0)
        stack_->resetClean();
    rebuilding_ = false;
}
