/*
 * Keeps a combo box and a menu of checkable actions on the same choice, with the box as the one
 * that holds it. A menu pick sets the box, and the box's handler checks the action and emits
 * changed(), so both routes end in one place. Positions in Choices() serve as the index for the
 * box, the actions and accepted_.
 */
#include "app/ViewSizeChoice.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QString Caption(int value)
{
    if (value == ViewSizeChoice::kFitWindow)
        return QStringLiteral("Fit window");
    if (value == 512)
        return QStringLiteral("512 (classic)");
    return QString::number(value);
}

} // namespace

// The order fixes the row of each value, and Fit window must stay first because row 0 is the
// starting choice and the fallback.
const QList<int>& ViewSizeChoice::Choices()
{
    static const QList<int> choices{kFitWindow, 512, 768, 1024, 1536, 2048};
    return choices;
}

ViewSizeChoice::ViewSizeChoice(QWidget* parent)
    : QObject(parent), combo_(new QComboBox(parent)), menu_(new QMenu(QStringLiteral("View size"), parent)),
      actions_(new QActionGroup(this)), settle_(new QTimer(this))
{
    combo_->setObjectName(QStringLiteral("cbviewsize"));
    menu_->setObjectName(QStringLiteral("ViewSize1"));
    actions_->setExclusive(true);
    for (int i = 0; i < Choices().size(); ++i) {
        combo_->addItem(Caption(Choices()[i]), Choices()[i]);
        QAction* action = menu_->addAction(Caption(Choices()[i]));
        action->setCheckable(true);
        action->setData(Choices()[i]);
        actions_->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] {
            if (combo_->currentIndex() != i)
                combo_->setCurrentIndex(i); // emits through the box
        });
    }
    // Runs before the connection below, so building the panel emits no changed().
    Show(0);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        actions_->actions().at(index)->setChecked(true);
        // A resize still waiting to settle belongs to the previous choice, so it is dropped.
        settle_->stop();
        emit changed();
    });

    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &ViewSizeChoice::settled);
}

int ViewSizeChoice::Current() const
{
    // A box without a current row gives -1, which is read as row 0.
    return Choices().at(std::max(combo_->currentIndex(), 0));
}

bool ViewSizeChoice::Select(int value)
{
    const int index = int(Choices().indexOf(value));
    if (index < 0)
        return false;
    combo_->setCurrentIndex(index);
    return true;
}

void ViewSizeChoice::Accept()
{
    accepted_ = std::max(combo_->currentIndex(), 0);
}

void ViewSizeChoice::Revert()
{
    Show(accepted_);
}

void ViewSizeChoice::Show(int index)
{
    // The blocker also silences the handler that checks the action, so the action is checked by
    // hand here.
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(index);
    actions_->actions().at(index)->setChecked(true);
}

int ViewSizeChoice::PictureSize(int logicalSide, double dpr) const
{
    const int value = Current();
    if (value != kFitWindow)
        return value;
    // A side of 333 at ratio 1.25 is 416.25 and gives 416; a side of 0 gives 1.
    return std::max(1, static_cast<int>(std::lround(logicalSide * dpr)));
}

void ViewSizeChoice::PanelResized()
{
    // start() on a running timer begins the wait again, so only the last resize of a series
    // counts.
    if (Current() == kFitWindow)
        settle_->start();
}
