// ViewSizeChoice: the "View size" preference, i.e. how many pixels a side
// the picture has. "Fit window" (the default) follows the panel's size in
// device pixels; the others are fixed sides from 512 (the classic picture)
// to 2048. The same choice shows as a list box (for the View page) and as a
// group of checkable actions (for the View menu); picking either emits
// changed().
//
// With "Fit window" the panel's resizes are collected: PanelResized()
// (re)starts a 200 ms single-shot timer and settled() fires once it runs
// out, so a window dragged larger causes one new picture, not one per
// resize event.
//
// The owner tries the size the choice asks for; when it is refused it calls
// Revert(), which shows the last accepted choice again without emitting.
#pragma once

#include <QObject>

class QActionGroup;
class QComboBox;
class QMenu;
class QTimer;
class QWidget;

class ViewSizeChoice : public QObject {
    Q_OBJECT
public:
    static constexpr int kFitWindow = 0;
    static constexpr int kSettleMs = 200;

    // The choices in their order: kFitWindow, then the fixed sides.
    static const QList<int>& Choices();

    explicit ViewSizeChoice(QWidget* parent);

    QComboBox* comboBox() const { return combo_; } // objectName "cbviewsize"
    QMenu* menu() const { return menu_; }          // "View size", objectName "ViewSize1"

    // kFitWindow or a fixed side.
    int Current() const;
    // Chooses `value` (kFitWindow or one of Choices()) as a user would:
    // emits changed() when it differs from the current one. False, and
    // nothing changes, for a value that is no choice.
    bool Select(int value);
    // The current choice is in force: Revert() comes back to it.
    void Accept();
    // Shows the last accepted choice again, emitting nothing.
    void Revert();

    // The picture side for a panel of `logicalSide` logical pixels at
    // device pixel ratio `dpr`: the fixed side, or with "Fit window" the
    // panel's side in device pixels (at least 1).
    int PictureSize(int logicalSide, double dpr) const;

    // The panel's size changed; with "Fit window" settled() follows once the
    // resizes have stopped for kSettleMs.
    void PanelResized();

signals:
    void changed();
    void settled();

private:
    void Show(int index); // both views, without emitting

    QComboBox* combo_;
    QMenu* menu_;
    QActionGroup* actions_;
    QTimer* settle_;
    int accepted_ = 0; // index into Choices()
};
