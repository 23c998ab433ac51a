/*
 * Converts between packed colour values and QColor, and paints a framed swatch that signals a
 * mouse release inside it.
 */
#include "app/ColorSwatch.h"

#include <QMouseEvent>

QColor ColorValueToQColor(ColorValue v)
{
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

ColorValue QColorToColorValue(const QColor& c)
{
    // Alpha is dropped; red 128, green 64 and blue 32 give 0x204080.
    return ColorValue(c.red()) | ColorValue(c.green()) << 8 | ColorValue(c.blue()) << 16;
}
#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TColorSwatch::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(color_);
    // The outline reaches one pixel past the rectangle's width and height, so without the shrink
    // its right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // Like a button: a release that ends outside the swatch is not a choice.
    if (rect().contains(event->position().toPoint()))
        emit released(event->button(), event->modifiers());
}
