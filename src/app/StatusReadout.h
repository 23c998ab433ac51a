// The status bar of the main window: where the pointer is over the panel in
// model coordinates (0..1 across the panel, y up), the selected frame, the
// number of maps and the frame rate, and a hint when the animated picture
// has gone black.
//
// The picture can die out (an expanding map, a negative brightness, weights
// that sum below 1) and stays black when the cause is undone, because the
// iteration only maps what it has. While "Animate" runs, the iteration's
// picture is read back a few times a second (the random walk's picture is
// made afresh each redraw and needs no hint); once it has been all black for a second
// the bar says "The picture is black: press Refill". Nothing is changed for
// the user. The bar shows one message of these fields (see Show()).
#pragma once

#include <QObject>

class QTimer;
class TForm1;

class TStatusReadout : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBlackHint = "The picture is black: press Refill";
    static constexpr int kBlackMs = 1000;  // black this long before the hint

    explicit TStatusReadout(TForm1& form);

    // Reads the model, the frame rate and the picture once (the timer does it
    // four times a second).
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPointer(double x, double y);
    void Show();
    bool PictureIsBlack() const;

    TForm1& form_;
    QString pointer_, frame_, maps_, fps_;
    bool black_ = false;
    QTimer* poll_;
    qint64 blackSinceMs_ = -1;  // -1: not black (or not animating)
};
