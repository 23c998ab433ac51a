/*
 * Keeps two model colours and their swatches in step by writing both places at each change. Pick
 * and Swap then run the redraw sequence. ShowStart sets the colours without a redraw.
 */
#include "app/CondensationColours.h"

#include "app/AnimationLoop.h"
#include "app/ColorSwatch.h"
#include "app/Dialogs.h"
#include "app/PanelRedraw.h"
#include "document/SetupDocument.h"
#include "model/ColorValue.h"

#include <utility>

CondensationColours::CondensationColours(SetupDocument& document, std::array<TColorSwatch*, 2> swatches,
                                         Window window)
    : document_(document), swatches_(swatches), window_(std::move(window))
{
}

void CondensationColours::ShowStart()
{
    Model& model = document_.model();
    model.seedcol[0] = {0.0, 0.0, 0.0};
    model.seedcol[1] = {0.1171875, 0.0, 0.0};
    swatches_[0]->setColor(SwatchColor(model.seedcol[0]));
    swatches_[1]->setColor(SwatchColor(model.seedcol[1]));
}

void CondensationColours::Pick(int index)
{
    // The token must be a named local: it holds the timer until the method returns, redraw
    // included, where a temporary would release it before the dialog opens.
    const auto pause = window_.animation->Pause();
    Model& model = document_.model();
    const QColor chosen =
        window_.dialogs->PickColor(window_.widget, ColorValueToQColor(RGBToColor(model.seedcol[index])));
    // A cancelled dialog gives an invalid colour: model, swatch and picture then stay as they are.
    if (chosen.isValid()) {
        const ColorValue c = QColorToColorValue(chosen);
        model.seedcol[index] = ColorToRGB(c);
        swatches_[index]->setColor(ColorValueToQColor(c));
        window_.redraw->Sequence(true);
    }
}

void CondensationColours::Swap()
{
    const QColor first = swatches_[0]->color();
    swatches_[0]->setColor(swatches_[1]->color());
    swatches_[1]->setColor(first);
    Model& model = document_.model();
    std::swap(model.seedcol[0], model.seedcol[1]);
    window_.redraw->Sequence(true);
}
