// A colour swatch: a small framed rectangle filled with one colour that
// reports the release of any mouse button over it (the swatches open the
// colour dialog on release, like a button).
#pragma once

#include "model/ColorValue.h"

#include <QColor>
#include <QWidget>

// The colour dialog and the swatches work with QColor; the model with the
// colour value (red in the lowest byte) and RGB triples.
QColor ColorValueToQColor(ColorValue value);
ColorValue QColorToColorValue(const QColor& color);
inline QColor SwatchColor(const RGB& rgb) { return ColorValueToQColor(RGBToColor(rgb)); }

class TColorSwatch : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit TColorSwatch(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return QSize(41, 41); }

signals:
    // A mouse button was released over the swatch.
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor color_ = Qt::white;
};
