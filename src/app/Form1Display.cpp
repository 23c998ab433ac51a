// Brightness, colours and display options: the brightness box, track bar and
// buttons, "Show frames", "Show condensation set", "Collage", the weight
// mode, the seed-circle size, the two condensation colours and "Swap".
#include "app/Form1.h"

#include "app/ColorSwatch.h"
#include "app/InputMark.h"
#include "app/AnimationLoop.h"
#include "model/ColorValue.h"
#include "model/Rounding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Numbers are shown and read with the user's decimal separator and no group
// separators, as the box shows them.
QLocale NumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The track bar stands at round(1000 · brightness), limited to its range.
// The limit is applied to the double first, so a huge typed value cannot
// overflow the conversion.
int TrackPosition(double brightness, const QSlider* bar)
{
    const double v = std::clamp(1000.0 * brightness, double(bar->minimum()), double(bar->maximum()));
    return static_cast<int>(RoundHalfEven(v));
}

} // namespace

void TForm1::ConnectDisplayHandlers()
{
    Bind(butdim, &QPushButton::clicked, &TForm1::butdimClick);
    Bind(butbright, &QPushButton::clicked, &TForm1::butdimClick);
    Bind(tbdim, &QSlider::valueChanged, &TForm1::tbdimChange);
    Bind(eddim, &QLineEdit::textChanged, &TForm1::eddimChange);
    Bind(eddim, &QLineEdit::editingFinished, &TForm1::eddimExit);
    Bind(butbrReset, &QPushButton::clicked, &TForm1::butbrResetClick);
    Bind(cbshframes, &QCheckBox::toggled, &TForm1::cbshframesClick);
    Bind(cbkeepseed, &QCheckBox::toggled, &TForm1::cbshframesClick);
    Bind(cbCollage, &QCheckBox::toggled, &TForm1::cbCollageClick);
    Bind(rbeqdens, &QRadioButton::toggled, &TForm1::rbeqweightClick);
    Bind(rbeqweight, &QRadioButton::toggled, &TForm1::rbeqweightClick);
    Bind(udrseed, &QSpinBox::valueChanged, &TForm1::udrseedChanging);
    Bind(seedcolrect, &TColorSwatch::released, &TForm1::seedcolrectMouseUp);
    Bind(seedcolrect2, &TColorSwatch::released, &TForm1::seedcolrectMouseUp);
    Bind(Button8, &QPushButton::clicked, &TForm1::Button8Click);
}

void TForm1::ShowBrightness()
{
    eddim->setText(NumberLocale().toString(model.brightness, 'g', 15));
    // A long value is shown from its first digit, not scrolled to its tail.
    eddim->setCursorPosition(0);
    ClearInvalidInput(eddim);
    brcommitted = model.brightness;
}

void TForm1::ShowBrightnessControls()
{
    brupdating = true;
    ShowBrightness();
    tbdim->setValue(TrackPosition(model.brightness, tbdim));
    brupdating = false;
}

void TForm1::butdimClick(QObject* sender)
{
    double f = 0.999;
    if (sender == butbright)
        f = 1.0 / f;
    model.brightness = model.brightness * f;
    brupdating = true;
    ShowBrightness();
    tbdim->setValue(TrackPosition(model.brightness, tbdim));
    brupdating = false;
    MarkChanged(model);
}

void TForm1::tbdimChange()
{
    if (brupdating)
        return;
    model.brightness = tbdim->value() / 1000.0;
    ShowBrightness(); // the box's handler reads the same value back
    RedrawSequence(true);
}

QString TForm1::eddimChange()
{
    if (brupdating)
        return {};
    bool ok = false;
    const double value = NumberLocale().toDouble(eddim->text(), &ok);
    // Infinity or NaN would poison every weight: refused like any other
    // text that is not a number.
    if (!ok || !std::isfinite(value)) {
        const QString error = QStringLiteral("'%1' is not a valid floating point value").arg(eddim->text());
        // While the user types ("-", an empty box on the way to a number),
        // the box only shows that it cannot be taken yet; committing it
        // (eddimExit) decides.
        if (eddim->isModified()) {
            MarkInvalidInput(eddim, error);
            return {};
        }
        return error;
    }
    ClearInvalidInput(eddim);
    if (!eddim->isModified())
        brcommitted = value;
    model.brightness = value;
    brupdating = true;
    tbdim->setValue(TrackPosition(model.brightness, tbdim));
    brupdating = false;
    MarkChanged(model);
    return {};
}

QString TForm1::eddimExit()
{
    if (!IsMarkedInvalid(eddim)) {
        brcommitted = model.brightness;
        return {};
    }
    const QString error = eddim->toolTip();
    // The value the edit started from goes back, also over the numbers the
    // text passed on its way ("1e40" on the way to "1e400"), before the
    // message: the box never keeps a text the model does not hold. The
    // box's own handler takes it over as for any value the program sets.
    eddim->setText(NumberLocale().toString(brcommitted, 'g', 15));
    eddim->setCursorPosition(0);
    return error;
}

void TForm1::butbrResetClick()
{
    brupdating = true;
    tbdim->setValue(1000);
    model.brightness = 1.0;
    ShowBrightness();
    MarkChanged(model);
    brupdating = false;
}

void TForm1::cbshframesClick()
{
    // Shared with "Show condensation set", which the scene reads itself:
    // that click only rebuilds and redraws.
    model.showframes = cbshframes->isChecked();
    RedrawSequence(true);
}

void TForm1::cbCollageClick()
{
    animation->Resume();
    MarkChanged(model);
}

void TForm1::rbeqweightClick()
{
    MarkChanged(model); // the renderer reads the radio button at its next redraw
}

void TForm1::udrseedChanging()
{
    MarkChanged(model); // the size is read when the seed is next drawn
}

void TForm1::seedcolrectMouseUp(QObject* sender)
{
    const auto pause = animation->Pause();
    const int i = sender == seedcolrect ? 0 : 1;
    TColorSwatch* swatch = i == 0 ? seedcolrect : seedcolrect2;
    const QColor chosen = dialogs_.PickColor(this, ColorValueToQColor(RGBToColor(model.seedcol[i])));
    if (chosen.isValid()) {
        const ColorValue c = QColorToColorValue(chosen);
        model.seedcol[i] = ColorToRGB(c);
        swatch->setColor(ColorValueToQColor(c));
        RedrawSequence(true);
    }
}

void TForm1::Button8Click()
{
    const QColor first = seedcolrect->color();
    seedcolrect->setColor(seedcolrect2->color());
    seedcolrect2->setColor(first);
    std::swap(model.seedcol[0], model.seedcol[1]);
    RedrawSequence(true);
}
