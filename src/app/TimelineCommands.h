// The timeline commands of the window, on its SetupDocument's timeline and
// the TimelinePanel in the "Timeline" dock:
//   - "Add key" / "Update key": the set-up shown becomes the key at the time
//     shown; moving a key's time, deleting a key, the loop, the path and the
//     frames a second: each one undo step on the document's history;
//   - the time (slider, field, "Go to key"): the picture shows the keys
//     interpolated at that moment (SetupAt), as the timeline will render it.
//     The set-up shown is the document's, so showing a moment is a step
//     ("Show 1.5 s"): undo puts back the set-up shown before, and a run of
//     moments (a slider's drag, playback) is one step;
//   - "Play" / "Pause": the timeline runs in real time at its frames a
//     second, holding the animation timer (the timeline then drives every
//     redraw, so the rotation animation is not applied twice); "Once" stops
//     at the end, the loops run until paused, and any other command that
//     changes the set-up (an edit, an open, a fit, an undo) pauses them;
//   - File > "Open animation..." and "Save animation as...";
//   - an edit of the set-up while the timeline has keys is noted in the dock,
//     which offers to keep it as a key; until then, choosing another time
//     keeps the edit in the picture (the user is choosing where to key it),
//     and "Show timeline", "Go to key" or "Play" show the timeline again.
// A refused edit (another key at that time, another number of frames)
// changes nothing and is reported through the window.
#pragma once

#include "animation/KeyedAnimation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Dialogs;
class QTimer;
class QWidget;
class SetupDocument;
class TimelinePanel;

// What the commands need of the window.
struct TimelineWindow {
    QWidget* widget = nullptr;  // parent of the dialogs
    Dialogs* dialogs = nullptr;
    QTimer* timer = nullptr;    // the animation timer, held while a dialog is open
    // Shows a moment of the timeline: the frames and settings, no restart
    // from white; `still`: the picture is finished at once (not playing).
    std::function<void(const Setup&, bool still)> showMoment;
    std::function<void()> redraw;                 // one redraw while playing
    std::function<void(bool held)> holdAnimation; // playback holds the animation timer
    // Runs `change` as the user's step `text` (one undo step, the title kept
    // up); steps of the same non-empty `mergeKey` in a row are one step.
    std::function<void(const QString& text, const QString& mergeKey, const std::function<void()>& change)> record;
    std::function<void(const QString&)> reportError;
    // Asks to save the set-up's unsaved changes before it is replaced;
    // false when the user cancelled or the save failed.
    std::function<bool()> maybeSaveSetup;
};

class TimelineCommands : public QObject {
    Q_OBJECT
public:
    TimelineCommands(SetupDocument& document, TimelinePanel& panel, TimelineWindow window);

    double Time() const { return time_; }
    bool Playing() const { return playing_; }

    // Each returns the message for the user when refused, empty otherwise.
    QString SetKey();
    QString MoveKey(int index, double seconds);
    void DeleteKey(int index);
    void GoToKey(int index);
    // Makes `seconds` the time; the picture shows that moment, unless the
    // set-up was edited since the timeline showed it (the edit stays until
    // it is keyed or ShowTimeline drops it).
    void ShowTime(double seconds);
    // The moment of the time, whatever was edited ("Show timeline").
    void ShowTimeline();
    void SetLoop(LoopMode loop);
    void SetPath(CentrePath path);
    void SetFps(int fps);
    void Play();
    void Pause();
    void TogglePlay();

    QString OpenAnimation();   // File > "Open animation..."
    // Asks "Save changes to the animation NAME?" when the timeline has keys
    // not yet saved; true when the caller may go on (saved or discarded).
    bool MaybeSaveTimeline();
    QString SaveAnimationAs(); // File > "Save animation as..."

    // The pictures "Save animation" renders of the timeline: a cycle or
    // there and back one period without its end, "once" both ends; 0
    // without keys.
    int PictureCount() const;
    // The timeline to render, or nothing while it has no keys or cannot be
    // drawn.
    std::optional<KeyedAnimation> Renderable() const;

private:
    void Refresh();
    // Shows the timeline at `seconds` as one step (a run of them merging);
    // `time`: the time the step leaves shown, set inside the step.
    void ShowMoment(double seconds, bool still, std::optional<double> time = std::nullopt);
    void PlayTick();
    // Replaces the timeline as one undo step named `text`.
    void Change(const QString& text, KeyedAnimation after);
    void SetEdited();

    SetupDocument& document_;
    TimelinePanel& panel_;
    TimelineWindow window_;
    QTimer* playTimer_;
    QElapsedTimer playClock_;
    double time_ = 0.0;       // the moment shown (0 .. the timeline's length, or beyond)
    double playStart_ = 0.0;  // playback time when Play was pressed
    long long shownPicture_ = -1;
    bool playing_ = false;
    bool edited_ = false;
    bool ownStep_ = false;    // a step of ours is being recorded
};
