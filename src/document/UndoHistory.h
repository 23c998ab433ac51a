// The undo history of a set-up document (SetupDocument owns one): QUndoStack
// holding the steps that edit/UndoStep.h defines, recorded around the
// user's actions and replayed on undo and redo.
//
// Recording: Begin() captures the state, End() captures it again and pushes
// the difference as one step, unless nothing but the selection changed.
// Begin/End pairs nest: only the outermost pair records, so a handler that
// sets other controls (whose handlers run inside it) makes one step. While a
// step is replayed nothing records, so the controls' handlers run by the
// replay add nothing.
//
// Merging: steps pushed with the same merge key join the step before them
// (QUndoCommand::mergeWith) when they follow it within the key's window, or
// always when the window is negative; a run of spin-box clicks, a track-bar
// drag or a run of the same nudge key is then one step. A merge that ends
// where it began drops the step.
//
// Memory: the history keeps at most about kUndoBudgetBytes of steps; the
// oldest go first (the newest always stays).
//
// The timeline: a step also carries the document's keyframed animation
// when an action replaced it (TrackTimeline). The animation is held as an
// immutable shared value, so capturing it is a pointer copy and a step that
// left it alone holds nothing of it; undo and redo put back the value the
// step started or ended with.
//
// The clean state (QUndoStack's) marks the set as last opened or saved; the
// state itself is kept too, so a set brought back to it by other steps is
// clean again.
//
// The file: the history also keeps which file the set belongs to and the set
// as that file holds it. A step that replaces the document (an open, "New",
// an import) starts a new file of its own (ReplaceFile); undoing the step
// gives back the file before it with its saved state, so a "Save" after
// undoing an open writes to the file the restored set came from, never to
// the one just opened. Steps between two such steps share their file: a
// "Save as" renames it for all of them, so redoing through it comes back to
// the name saved under.
#pragma once

#include "animation/KeyedAnimation.h"
#include "edit/UndoStep.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QUndoStack;

// The file a document's set belongs to (empty: none yet) and the set and
// settings as that file holds them (none: not saved since it was made).
struct DocumentFile {
    QString name;
    std::optional<EditState> disk;
};

class TUndoHistory : public QObject {
    Q_OBJECT
public:
    // `readWindow` returns the window's recorded settings now; `restored`
    // shows a state that a replay has just put into the model (and hands
    // over the window's settings to set on the controls).
    TUndoHistory(Model& model, std::function<WindowSettings()> readWindow,
                 std::function<void(const WindowSettings&)> restored, QObject* parent = nullptr);
    ~TUndoHistory() override;

    // Where the window's recorded settings are read from and shown: the
    // window that shows the document puts its controls here.
    void SetWindow(std::function<WindowSettings()> readWindow, std::function<void(const WindowSettings&)> restored)
    {
        readWindow_ = std::move(readWindow);
        restored_ = std::move(restored);
    }

    // Where the document's timeline is read and put back; until this is
    // called, steps carry no timeline.
    using TimelineValue = std::shared_ptr<const KeyedAnimation>;
    using FileValue = std::shared_ptr<DocumentFile>;
    void TrackTimeline(std::function<TimelineValue()> read, std::function<void(TimelineValue)> write)
    {
        readTimeline_ = std::move(read);
        writeTimeline_ = std::move(write);
    }

    // Where the moment a view shows is read and put back (the timeline's
    // time): undo and redo bring back the moment each step started or ended
    // at, as they bring back the set shown then. Until this is called,
    // steps carry no moment.
    void TrackMoment(std::function<double()> read, std::function<void(double)> write)
    {
        readMoment_ = std::move(read);
        writeMoment_ = std::move(write);
    }

    QUndoStack* stack() const { return stack_; }

    // "Undo <step>" and "Redo <step>" with the standard shortcuts (Ctrl+Z;
    // Ctrl+Shift+Z and Ctrl+Y), enabled when there is something to take.
    QAction* CreateUndoAction(QObject* parent);
    QAction* CreateRedoAction(QObject* parent);
    void Undo();
    void Redo();

    // Opens a step (or a nested pair inside one).
    void Begin();
    // Names the open step, unless it has a name already.
    void Name(const QString& text);
    // Closes the pair; the outermost pushes the step under `text` (or the
    // name given while it was open). `mergeKey` empty: the step never merges.
    void End(const QString& text = {}, const QString& mergeKey = {}, int mergeWindowMs = -1);
    // Begin, `change`, End; End runs also when `change` throws.
    template <class F>
    void Record(const QString& text, const QString& mergeKey, int mergeWindowMs, F&& change);

    // The window's recorded settings as they are now are where the next step
    // starts. A control's signal comes after its value changed, so a step
    // cannot read its own "before" from the controls: it takes the settings
    // as of the last step or the last call of this, which the window makes
    // at every redraw outside a step.
    void SyncWindow();

    bool IsRecording() const { return depth_ > 0; }
    bool IsReplaying() const { return replaying_; }

    // The set now is the one on disk.
    void SetClean();
    // The set was changed without a step (the rotation animation): it is
    // clean from now on only while it equals the one on disk.
    void ChangedOutsideSteps();
    // The file the set belongs to now; empty before the first open or save.
    const QString& FileName() const { return file_->name; }
    // The set is saved under `name` from now on (a "Save as"): the steps
    // since the document was last replaced keep the new name.
    void RenameFile(const QString& name);
    // The step being recorded replaces the document: the set now belongs to
    // `name` (empty: to no file) and is unsaved until SetClean or
    // SetCleanAfterStep; undoing the step brings back the file before it.
    // Outside a step the replacement cannot be undone.
    void ReplaceFile(const QString& name);
    // Clean while the stack stands where it was set clean, and also while
    // the set and the recorded settings equal the ones on disk (an edit
    // reversed by hand, a run of "Dim" and "Brighter" that cancels out).
    // The step being recorded ends on disk's state (a set-up just opened):
    // the clean state is set once the open step has been pushed.
    void SetCleanAfterStep() { cleanAfterStep_ = true; }
    bool IsClean() const;

    // The bytes the steps hold now, and the limit (tests lower it).
    std::size_t Bytes() const;
    void SetBudget(std::size_t bytes) { budget_ = bytes; }

signals:
    // The clean state changed: the window shows or hides its "*".
    void cleanChanged(bool clean);
    // The set belongs to another file name: a rename, a replacement, or an
    // undo or redo across one.
    void fileNameChanged(const QString& name);

private:
    friend class StepCommand;
    void Replay(const UndoStep& step, const TimelineValue& timeline, const FileValue& file,
                std::optional<double> moment, StepDirection direction);
    std::optional<double> ReadMoment() const { return readMoment_ ? std::optional(readMoment_()) : std::nullopt; }
    void TakeFile(FileValue file);
    TimelineValue ReadTimeline() const { return readTimeline_ ? readTimeline_() : nullptr; }
    int MergeId(const QString& key);
    void Trim();

    Model& model_;
    // Shared by the steps that lie between two replacements of the document,
    // so that a rename reaches every one of them.
    FileValue file_ = std::make_shared<DocumentFile>();
    FileValue fileBefore_; // as the step being recorded began
    std::function<WindowSettings()> readWindow_;
    std::function<void(const WindowSettings&)> restored_;
    QUndoStack* stack_;
    QElapsedTimer clock_;
    QHash<QString, int> mergeIds_;
    std::function<TimelineValue()> readTimeline_;
    std::function<void(TimelineValue)> writeTimeline_;
    std::function<double()> readMoment_;
    std::function<void(double)> writeMoment_;
    std::optional<double> momentBefore_;
    std::optional<EditState> before_;
    TimelineValue timelineBefore_;
    std::optional<WindowSettings> window_; // the settings the next step starts from
    QString name_;
    int depth_ = 0;
    bool replaying_ = false;
    bool rebuilding_ = false;
    bool cleanAfterStep_ = false;
    std::size_t budget_ = kUndoBudgetBytes;
};

template <class F>
void TUndoHistory::Record(const QString& text, const QString& mergeKey, int mergeWindowMs, F&& change)
{
    struct Closer {
        TUndoHistory* h;
        const QString& text;
        const QString& key;
        int window;
        ~Closer() { h->End(text, key, window); }
    };
    Begin();
    const Closer closer{this, text, mergeKey, mergeWindowMs};
    change();
}
