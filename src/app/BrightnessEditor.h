// BrightnessEditor: the document's brightness in the run group's box
// ("eddim") and track bar ("tbdim"), and the edits of "Dim", "Brighter",
// "Reset", the box and the track bar turned into the model's brightness.
//
// The box shows the brightness with 15 significant digits in the user's
// decimal separator (no group separators), from its first digit; the track
// bar stands at round(1000 · brightness), limited to its range. While the
// editor sets one of them from the other, Updating() is true and the other's
// edit does nothing: the track bar's rounded value is never written back over
// the exact one.
//
// A text that is no number, or no finite one, is refused. While the user
// types it, the box is only marked (InputMark.h); committing it (Return,
// leaving the box) puts back the value the edit started from and returns
// the message. A text the program sets is refused at once.
//
// The window binds the widgets' signals to its handlers, which forward
// here, so that each edit is recorded as one undo step; the editor connects
// nothing itself. Edits mark the model changed; only the track bar's also
// redraws (the box follows it, and a drag shows at once).
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QSlider;
class SetupDocument;

class BrightnessEditor {
public:
    struct Widgets {
        QLineEdit* box = nullptr; // "eddim"
        QSlider* track = nullptr; // "tbdim"
    };
    // `redraw` is the redraw sequence, marking the model changed.
    BrightnessEditor(SetupDocument& document, Widgets widgets, std::function<void()> redraw);

    // The box and the track bar show the model's brightness; no edit runs.
    void Show();
    // A set-up's brightness: the model takes it and the box shows it, its
    // edit running as for any value the program sets, so the track bar
    // follows (and the model holds what the box's text reads).
    void ShowSetupBrightness(double brightness);

    void Scale(bool brighter); // "Dim" / "Brighter": × 0.999 or ÷ 0.999
    void TrackMoved();         // brightness := position / 1000, redraw
    QString TextChanged();     // brightness := the number in the box
    QString TextCommitted();   // Return or leaving the box: a refused text goes back
    void Reset();              // brightness := 1

    bool Updating() const { return updating_; }

private:
    void ShowInBox();
    void ShowOnTrack();

    SetupDocument& document_;
    Widgets widgets_;
    std::function<void()> redraw_;
    bool updating_ = false;
    double committed_ = 1.0; // the brightness when the user's edit of the box began
};
