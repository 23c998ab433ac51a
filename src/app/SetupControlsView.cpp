#include "app/SetupControlsView.h"

#include "app/BrightnessEditor.h"
#include "app/ColorSwatch.h"
#include "app/WalkLookPanel.h"
#include "document/SetupDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <utility>

SetupControlsView::SetupControlsView(SetupDocument& document, Widgets widgets, BrightnessEditor& brightness,
                                     Window window)
    : QObject(nullptr), document_(document), widgets_(widgets), brightness_(brightness), window_(std::move(window))
{
    document_.controls() = Shown();
    ConnectControls();
}

void SetupControlsView::ConnectControls()
{
    connect(widgets_.style, &QComboBox::currentIndexChanged, this,
            [this](int index) { document_.controls().fractstyle = index; });
    connect(widgets_.animate, &QCheckBox::toggled, this, [this](bool on) { document_.controls().animate = on; });
    connect(widgets_.showFrames, &QCheckBox::toggled, this, [this](bool on) { document_.controls().annotate = on; });
    connect(widgets_.rotate, &QCheckBox::toggled, this, [this](bool on) { document_.controls().rotate = on; });
    connect(widgets_.keepSeed, &QCheckBox::toggled, this, [this](bool on) { document_.controls().keepseed = on; });
    // Checking one radio unchecks the other first, and that one's handlers
    // run before the checked one says so: both tell the document.
    const auto weightMode = [this] { document_.controls().equiprob = widgets_.equalWeights->isChecked(); };
    connect(widgets_.equalWeights, &QRadioButton::toggled, this, weightMode);
    connect(widgets_.equalDensity, &QRadioButton::toggled, this, weightMode);
}

SetupControls SetupControlsView::Shown() const
{
    SetupControls c;
    c.fractstyle = widgets_.style->currentIndex();
    c.animate = widgets_.animate->isChecked();
    c.annotate = widgets_.showFrames->isChecked();
    c.rotate = widgets_.rotate->isChecked();
    c.equiprob = widgets_.equalWeights->isChecked();
    c.keepseed = widgets_.keepSeed->isChecked();
    return c;
}

WindowSettings SetupControlsView::Recorded() const
{
    const SetupControls& c = document_.controls();
    WindowSettings w;
    w.fractstyle = c.fractstyle;
    w.keepseed = c.keepseed;
    w.equiprob = c.equiprob;
    return w;
}

void SetupControlsView::StartUp()
{
    document_.controls() = Shown();
    widgets_.style->setCurrentIndex(SetupDocument::StartControls().fractstyle);
}

void SetupControlsView::Apply(const Setup& s)
{
    Model& model = document_.model();
    ApplySetupFrames(s, model);

    brightness_.ShowSetupBrightness(s.brightness);

    model.juliac = s.juliac;
    model.meshsize = s.meshsize;
    widgets_.meshSize->setValue(s.meshsize);
    // The up-down stops at its range; the file's value is kept, so saving
    // the set-up again writes what was read.
    model.meshsize = s.meshsize;

    model.warpmesh = s.warpmesh;
    widgets_.warpMesh->setChecked(s.warpmesh);

    if (s.fractstyle != widgets_.style->currentIndex())
        ShowStyle(s.fractstyle);

    widgets_.animate->setChecked(s.animate);
    widgets_.showFrames->setChecked(s.annotate);
    widgets_.rotate->setChecked(s.rotate); // a change ticks "Animate" too, whatever the file said

    if (s.equiprob)
        (*s.equiprob ? widgets_.equalWeights : widgets_.equalDensity)->setChecked(true);

    if (s.seed) {
        widgets_.keepSeed->setChecked(s.seed->keepseed);
        model.seedcol = s.seed->seedcol;
        ShowSeedColours();
    }
    // A file without the look lines is the classic look.
    model.walklook = s.walk;
    widgets_.walkLook->ShowLook(s.walk);

    // The handlers above redraw, and a redraw with the rotation animation on
    // turns every frame a step: the file's frames are put back, so a load
    // gives exactly the set that was saved.
    ApplySetupFrames(s, model);
    // A selection that survived names a frame of the new set: the Edit page shows that one.
    window_.selectFrame(model.selframe);

    MarkChanged(model);
    window_.refill();
}

void SetupControlsView::ShowRecorded(const WindowSettings& recorded)
{
    SetupControls& controls = document_.controls();
    controls.fractstyle = recorded.fractstyle;
    controls.keepseed = recorded.keepseed;
    controls.equiprob = recorded.equiprob;
    ShowDocument();
}

void SetupControlsView::ShowPreview(const Setup& setup)
{
    const SetupControls preview = document_.controls();
    document_.Apply(setup);
    document_.model().showframes = setup.annotate;
    document_.controls().animate = preview.animate;
    document_.controls().rotate = preview.rotate;
    ShowDocument();
}

void SetupControlsView::ShowDocument()
{
    const Model& model = document_.model();
    SetupControls& controls = document_.controls();
    brightness_.Show();
    {
        const QSignalBlocker a(widgets_.showFrames), b(widgets_.keepSeed), c(widgets_.equalWeights),
            d(widgets_.equalDensity), e(widgets_.meshSize), f(widgets_.warpMesh);
        // "Show frames" is the model's switch, which an undo puts back.
        controls.annotate = model.showframes;
        widgets_.showFrames->setChecked(model.showframes);
        widgets_.keepSeed->setChecked(controls.keepseed);
        (controls.equiprob ? widgets_.equalWeights : widgets_.equalDensity)->setChecked(true);
        widgets_.meshSize->setValue(model.meshsize);
        widgets_.warpMesh->setChecked(model.warpmesh);
    }
    ShowSeedColours();
    widgets_.walkLook->ShowLook(model.walklook);
    if (controls.fractstyle != widgets_.style->currentIndex())
        ShowStyle(controls.fractstyle);
    window_.selectFrame(model.selframe);
}

void SetupControlsView::ShowStyle(int style)
{
    // The style's change runs once, here, whatever the list's own signal does.
    const QSignalBlocker quiet(widgets_.style);
    widgets_.style->setCurrentIndex(style); // an index the list lacks selects nothing
    document_.controls().fractstyle = widgets_.style->currentIndex();
    window_.styleChanged();
}

void SetupControlsView::ShowSeedColours()
{
    const Model& model = document_.model();
    widgets_.seedColours[0]->setColor(SwatchColor(model.seedcol[0]));
    widgets_.seedColours[1]->setColor(SwatchColor(model.seedcol[1]));
}
