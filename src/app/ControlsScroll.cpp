#include "app/ControlsScroll.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// The least height the column shrinks to: a few rows of controls.
constexpr int kLeastHeight = 120;

} // namespace

ControlsScroll::ControlsScroll(QWidget* column)
{
    setObjectName(QStringLiteral("controlsScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(column);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize ControlsScroll::sizeHint() const
{
    // The whole column, unlike QScrollArea's hint, which stops at 24 lines.
    const QSize column = widget()->sizeHint();
    return {minimumSizeHint().width(), column.height() + 2 * frameWidth()};
}

QSize ControlsScroll::minimumSizeHint() const
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int width = std::max(widget()->minimumSizeHint().width(), widget()->sizeHint().width());
    return {width + scrollBar + 2 * frameWidth(), kLeastHeight};
}
