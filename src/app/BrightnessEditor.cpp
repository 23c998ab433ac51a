#include "app/BrightnessEditor.h"

#include "app/InputMark.h"
#include "document/SetupDocument.h"
#include "model/Rounding.h"

#include <QLineEdit>
#include <QLocale>
#include <QSlider>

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

QString BrightnessText(double brightness)
{
    return NumberLocale().toString(brightness, 'g', 15);
}

// The limit is applied to the double first, so a huge typed value cannot
// overflow the conversion.
int TrackPosition(double brightness, const QSlider* bar)
{
    const double v = std::clamp(1000.0 * brightness, double(bar->minimum()), double(bar->maximum()));
    return static_cast<int>(RoundHalfEven(v));
}

} // namespace

BrightnessEditor::BrightnessEditor(SetupDocument& document, Widgets widgets, std::function<void()> redraw)
    : document_(document), widgets_(widgets), redraw_(std::move(redraw))
{
}

void BrightnessEditor::ShowInBox()
{
    QLineEdit* box = widgets_.box;
    box->setText(BrightnessText(document_.model().brightness));
    // A long value is shown from its first digit, not scrolled to its tail.
    box->setCursorPosition(0);
    ClearInvalidInput(box);
    committed_ = document_.model().brightness;
}

void BrightnessEditor::ShowOnTrack()
{
    widgets_.track->setValue(TrackPosition(document_.model().brightness, widgets_.track));
}

void BrightnessEditor::Show()
{
    updating_ = true;
    ShowInBox();
    ShowOnTrack();
    updating_ = false;
}

void BrightnessEditor::ShowSetupBrightness(double brightness)
{
    document_.model().brightness = brightness;
    const QString shown = widgets_.box->text();
    ShowInBox(); // not Updating(): the box's edit moves the track bar
    // A text that reads the same fires no change, yet the track bar may stand
    // elsewhere (the box starts with a text that is not the brightness).
    if (widgets_.box->text() == shown)
        TextChanged();
}

void BrightnessEditor::Scale(bool brighter)
{
    double f = 0.999;
    if (brighter)
        f = 1.0 / f;
    Model& model = document_.model();
    model.brightness = model.brightness * f;
    Show();
    MarkChanged(model);
}

void BrightnessEditor::TrackMoved()
{
    if (updating_)
        return;
    document_.model().brightness = widgets_.track->value() / 1000.0;
    ShowInBox(); // the box's edit reads the same value back
    redraw_();
}

QString BrightnessEditor::TextChanged()
{
    if (updating_)
        return {};
    QLineEdit* box = widgets_.box;
    bool ok = false;
    const double value = NumberLocale().toDouble(box->text(), &ok);
    // Infinity or NaN would poison every weight: refused like any other
    // text that is not a number.
    if (!ok || !std::isfinite(value)) {
        const QString error = QStringLiteral("'%1' is not a valid floating point value").arg(box->text());
        // While the user types ("-", an empty box on the way to a number),
        // the box only shows that it cannot be taken yet; committing it
        // (TextCommitted) decides.
        if (box->isModified()) {
            MarkInvalidInput(box, error);
            return {};
        }
        return error;
    }
    ClearInvalidInput(box);
    if (!box->isModified())
        committed_ = value;
    Model& model = document_.model();
    model.brightness = value;
    updating_ = true;
    ShowOnTrack();
    updating_ = false;
    MarkChanged(model);
    return {};
}

QString BrightnessEditor::TextCommitted()
{
    QLineEdit* box = widgets_.box;
    if (!IsMarkedInvalid(box)) {
        committed_ = document_.model().brightness;
        return {};
    }
    const QString error = box->toolTip();
    // The value the edit started from goes back, also over the numbers the
    // text passed on its way ("1e40" on the way to "1e400"), before the
    // message: the box never keeps a text the model does not hold. The
    // box's own edit takes it over as for any value the program sets.
    box->setText(BrightnessText(committed_));
    box->setCursorPosition(0);
    return error;
}

void BrightnessEditor::Reset()
{
    updating_ = true;
    widgets_.track->setValue(1000);
    Model& model = document_.model();
    model.brightness = 1.0;
    ShowInBox();
    MarkChanged(model);
    updating_ = false;
}
