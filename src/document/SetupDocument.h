// The set-up being edited, shared by the window and ifs-render, so that a
// set-up is started, applied and saved the same way in both:
//   - the Model: the frame set and the model's settings (brightness, the
//     Julia settings, the condensation colours, the walk's look);
//   - the SetupControls: the settings the window shows in its controls
//     (display style, "Animate", "Show frames", "Rotate animation", the
//     weight mode, "Show condensation set");
//   - the file it was opened from or last saved to (empty until then);
//   - its undo history (TUndoHistory), whose clean index is the clean state:
//     clean while the set is the one last opened or saved. The history
//     keeps the file name too, so that undoing an open brings back the
//     file the earlier set belongs to, saved or not as it was.
//
// The timeline: the keyframed animation being edited beside the set-up
// (animation/KeyedAnimation.h), empty until a key is set, with a file of its
// own. Replacing it inside a recorded step makes the step undo it too.
// Whether it is saved is kept apart from the set-up's clean state: keys are
// no change to the set-up file.
//
// Start-up: StartUp() makes the program's start-up state in one place, the
// default set drawn from the program's generator and the settings the
// splash's "OK" leaves.
//
// Failure: Open, Save and SaveAs return the program's message naming the
// file and the cause (set-up files' own wording, SetupFiles.h); the model,
// the controls, the file name and the clean state are then exactly as they
// were. A failed save never renames the document.
//
// Signals: Changed after the set-up was replaced (Apply, Open),
// CleanChanged when the clean state flips, FileNameChanged when the file
// name does.
#pragma once

#include "animation/KeyedAnimation.h"
#include "io/Setup.h"
#include "model/Generator.h"
#include "model/Model.h"

#include <QObject>
#include <QString>

#include <memory>

class TUndoHistory;

class SetupDocument : public QObject {
    Q_OBJECT
public:
    explicit SetupDocument(QObject* parent = nullptr);
    ~SetupDocument() override;

    Model& model() { return model_; }
    const Model& model() const { return model_; }
    SetupControls& controls() { return controls_; }
    const SetupControls& controls() const { return controls_; }
    TUndoHistory& history() { return *history_; }

    // The settings of the running program once the splash's "OK" is
    // pressed: "Animate" and "Show frames" on, the other options off, the
    // display style "Linear IFS".
    static SetupControls StartControls();
    // The default set, its three draws taken from `gen` (the program's one
    // sequence, after the GL set-up's draws), and StartControls().
    void StartUp(Generator& gen);

    // Takes over a set-up that was read completely: the frames, the model's
    // settings and the controls. Parts the file lacks (the weight mode, the
    // condensation set and its colours) keep the values held. Marks the
    // model changed; records nothing (Open records).
    // REQUIRES: 1 <= setup.frames.size() <= kMaxFrames (every set-up the
    // reader returns).
    void Apply(const Setup& setup);
    // The set-up as a file stores it, every optional part present.
    Setup ToSetup() const;

    // Reads `name` whole, then applies it as one undo step named "Open
    // NAME"; the document takes the name and is clean. A file that cannot be
    // read or is refused changes nothing. Empty string on success.
    QString Open(const QString& name);
    // Writes the set-up to its file. REQUIRES: !FileName().isEmpty().
    QString Save();
    // Writes the set-up to `name`; on success the document takes the name
    // and is clean.
    QString SaveAs(const QString& name);

    // ---- The timeline ----
    const KeyedAnimation& Timeline() const { return *timeline_; }
    // Replaces the timeline (one undo step when the caller records one).
    void SetTimeline(KeyedAnimation animation);
    // Reads an animation file whole and makes it the timeline as one undo
    // step named "Open animation NAME"; the timeline takes the name and is
    // saved. A file that cannot be read changes nothing. Empty on success.
    QString OpenTimeline(const QString& name);
    // Writes the timeline to `name`; on success it takes the name and is saved.
    QString SaveTimelineAs(const QString& name);
    const QString& TimelineFileName() const { return timelineFile_; }
    // Saved while the timeline is the one last opened or saved, or has no
    // keys and never had a file.
    bool TimelineIsSaved() const;

    const QString& FileName() const;
    // The file's own name (no folder), or "Untitled" before the first save.
    QString DisplayName() const;
    bool IsClean() const;
    // The set now is the one in the file (a caller that wrote it itself).
    void SetClean();
    // The set is saved under `name` from now on (a "Save as").
    void SetFileName(const QString& name);
    // Inside the step that replaces the set (an open, "New", an import,
    // an example): the set now belongs to `name` (empty: to no file), and
    // undoing the step brings back the file before it.
    void ReplaceFile(const QString& name);

signals:
    void Changed();
    void CleanChanged(bool clean);
    void FileNameChanged(const QString& name);
    // The timeline was replaced (an edit, an undo or redo, an open).
    void TimelineChanged();

private:
    Model model_;
    SetupControls controls_;
    std::shared_ptr<const KeyedAnimation> timeline_ = std::make_shared<const KeyedAnimation>();
    std::shared_ptr<const KeyedAnimation> savedTimeline_; // as last opened or saved; none before
    QString timelineFile_;
    TUndoHistory* history_; // a child of this object
};

// The display style's name in the style list ("Linear IFS", "Julia set",
// "Random spectrum"), or an empty string for an index the list lacks.
QString StyleName(int style);
