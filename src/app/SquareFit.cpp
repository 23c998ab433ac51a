/*
 * Keeps one child square by setting its geometry directly on each resize, without a layout.
 */
#include "app/SquareFit.h"

#include <QResizeEvent>

#include <algorithm>

SquareFit::SquareFit(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    child_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize SquareFit::sizeHint() const
{
    return child_->sizeHint();
}

QSize SquareFit::minimumSizeHint() const
{
    const QSize m = child_->minimumSizeHint().expandedTo(child_->minimumSize());
    const int side = std::max(m.width(), m.height());
    // Square on the longer side, since resizeEvent gives the child only the shorter one.
    return {side, side};
}

void SquareFit::resizeEvent(QResizeEvent* event)
{
    const QSize s = event->size();
    const int side = std::min(s.width(), s.height());
    // A 500 x 300 area gives side 300 at x = 100.
    child_->setGeometry((s.width() - side) / 2, 0, side, side);
}
