// Tsplash: the splash and about window. A frameless window that stays on top
// of the others, showing the program's picture with an "OK" button. "OK" or
// a click on the picture hides it and emits dismissed(); the main window
// starts the animation on that.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class Tsplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSize = 296;

    explicit Tsplash(QWidget* parent = nullptr);

    // Shows the splash centred over `over` (or where it is, without one),
    // above every other window and modal for the window behind it; it stays
    // centred while `over` is moved or resized (placed by the window manager).
    void ShowOver(const QWidget* over);

    QPushButton* BitBtn1 = nullptr; // "OK"
    QLabel* Image1 = nullptr;       // the picture

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BitBtn1Click();
    void Centre(); // over the window it was shown over

    QWidget* over_ = nullptr;
};
