// The status bar of the main window: where the pointer is over the panel in
// model coordinates (0..1 across the panel, y up), the selected frame, the
// number of maps and the frame rate, and a hint when the animated picture
// has gone black.
//
// The bar follows events, never a clock of its own: a pointer move shows the
// position at once; a redraw, a mouse press or release on the panel, and
// "Animate" or the method switched ask for one update once the event is
// over. An idle window therefore never touches the bar: a 250 ms poll that
// did so disturbed the settling of a picture that follows the window's size
// while the window was being resized.
//
// The picture can die out (an expanding map, a negative brightness, weights
// that sum below 1) and stays black when the cause is undone, because the
// iteration only maps what it has. While "Animate" runs with the image-based
// method, the iteration's picture is read back after the redraws of a tick
// (never inside one, where it would take the tick's time) at most four times
// a second (the random walk's picture is made afresh each redraw and
// needs no hint); once it has been all black for a second the bar says "The
// picture is black: press Refill". Nothing is changed for the user. With
// "Rotate animation" on and every rotation speed 0 (an imported set) the bar
// says why nothing turns. The bar shows one message of these fields (see
// Show()).
#pragma once

#include <QElapsedTimer>
#include <QObject>

struct Model;
class QCheckBox;
class QLabel;
class QMainWindow;
class QRadioButton;
class QTimer;
class TGLPanel;

// What the bar reads, all of the window that owns it.
struct StatusSources {
    QMainWindow* window = nullptr;       // its status bar; the readout's parent
    TGLPanel* panel = nullptr;           // the pointer, the redraws, the picture
    const Model* model = nullptr;        // the selection and the number of maps
    QTimer* timer = nullptr;             // the animation timer
    QCheckBox* animate = nullptr;        // "Animate"
    QRadioButton* imageMethod = nullptr; // the image-based method is chosen
    QLabel* frameRate = nullptr;         // "Fps: N"
};

class TStatusReadout : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBlackHint = "The picture is black: press Refill";
    // "Rotate animation" on a set whose every speed is 0 (an imported one)
    // turns nothing.
    static constexpr const char* kStillHint = "Every rotation speed is 0: select a frame and set \"Vrot:\"";
    static constexpr int kBlackMs = 1000;      // black this long before the hint
    static constexpr int kBlackCheckMs = 250;  // at most one read-back this often

    explicit TStatusReadout(const StatusSources& sources);

    // Reads the model and the frame rate and shows them with the pointer and
    // the hint.
    void Update();
    // The animation's picture stands as it was drawn last (the timer rests
    // while redraws would change nothing): it is checked as after a redraw,
    // so a picture that went black still gets its hint.
    void PictureStands()
    {
        afterRedraw_ = true;
        RequestUpdate();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RequestUpdate();  // one Update once the current event is over
    void CheckBlack();     // after redraws, when the animation runs
    void ShowPointer(double x, double y);
    void Show();

    StatusSources sources_;
    QString pointer_, frame_, maps_, fps_;
    bool black_ = false;
    bool still_ = false;
    bool pending_ = false;
    bool afterRedraw_ = false;
    QElapsedTimer clock_;
    qint64 lastCheckMs_ = -1;
    qint64 blackSinceMs_ = -1;  // -1: not black (or not animating)
};
