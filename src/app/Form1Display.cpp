// Colours and display options: the brightness controls' forwarders
// (BrightnessEditor.h), "Show frames", "Show condensation set", "Collage",
// the weight mode, the seed-circle size, the two condensation colours and
// "Swap" (CondensationColours).
#include "app/Form1.h"

#include "app/AnimationLoop.h"
#include "app/BrightnessEditor.h"
#include "app/ColorSwatch.h"
#include "app/CondensationColours.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>


void TForm1::ConnectDisplayHandlers()
{
    Bind(ui.butdim, &QPushButton::clicked, &TForm1::butdimClick);
    Bind(ui.butbright, &QPushButton::clicked, &TForm1::butdimClick);
    Bind(ui.tbdim, &QSlider::valueChanged, &TForm1::tbdimChange);
    Bind(ui.eddim, &QLineEdit::textChanged, &TForm1::eddimChange);
    Bind(ui.eddim, &QLineEdit::editingFinished, &TForm1::eddimExit);
    Bind(ui.butbrReset, &QPushButton::clicked, &TForm1::butbrResetClick);
    Bind(ui.cbshframes, &QCheckBox::toggled, &TForm1::cbshframesClick);
    Bind(ui.cbkeepseed, &QCheckBox::toggled, &TForm1::cbshframesClick);
    Bind(ui.cbCollage, &QCheckBox::toggled, &TForm1::cbCollageClick);
    Bind(ui.rbeqdens, &QRadioButton::toggled, &TForm1::rbeqweightClick);
    Bind(ui.rbeqweight, &QRadioButton::toggled, &TForm1::rbeqweightClick);
    Bind(ui.udrseed, &QSpinBox::valueChanged, &TForm1::udrseedChanging);
    Bind(ui.seedcolrect, &TColorSwatch::released, &TForm1::seedcolrectMouseUp);
    Bind(ui.seedcolrect2, &TColorSwatch::released, &TForm1::seedcolrectMouseUp);
    Bind(ui.Button8, &QPushButton::clicked, &TForm1::Button8Click);
}

void TForm1::butdimClick(QObject* sender)
{
    brightness->Scale(sender == ui.butbright);
}

void TForm1::tbdimChange()
{
    brightness->TrackMoved();
}

QString TForm1::eddimChange()
{
    return brightness->TextChanged();
}

QString TForm1::eddimExit()
{
    return brightness->TextCommitted();
}

void TForm1::butbrResetClick()
{
    brightness->Reset();
}

void TForm1::cbshframesClick()
{
    // Shared with "Show condensation set", which the scene reads itself:
    // that click only rebuilds and redraws.
    model.showframes = ui.cbshframes->isChecked();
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
    condensation->Pick(sender == ui.seedcolrect ? 0 : 1);
}

void TForm1::Button8Click()
{
    condensation->Swap();
}
