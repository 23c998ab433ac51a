/*
 * Splits a loaded set-up between the model and the controls, then brings both together for
 * drawing. The equiprob setting reaches model.eqweights only through DrawingSettings, so that call
 * must follow TakeSetup.
 */
#include "tools/SetupState.h"

SetupControls ProgramStartControls()
{
    SetupControls c;
    c.fractstyle = 0;
    c.animate = true;
    c.annotate = true;
    c.rotate = false;
    c.equiprob = false;
    c.keepseed = false;
    return c;
}

void TakeSetup(const Setup& setup, Model& model, SetupControls& controls)
{
    ApplySetupFrames(setup, model);
    model.brightness = setup.brightness;
    model.juliac = setup.juliac;
    model.meshsize = setup.meshsize;
    model.warpmesh = setup.warpmesh;
    controls.fractstyle = setup.fractstyle;
    controls.animate = setup.animate;
    controls.annotate = setup.annotate;
    controls.rotate = setup.rotate;
    // Tests presence, not value: a stored false still replaces a true held in controls.
    if (setup.equiprob)
        controls.equiprob = *setup.equiprob;
    if (setup.seed) {
        controls.keepseed = setup.seed->keepseed;
        model.seedcol = setup.seed->seedcol;
    }
    model.walklook = setup.walk;
    // Comes last, so the model is marked only once its new values are all in place.
    MarkChanged(model);
}

RenderSettings DrawingSettings(const SetupControls& controls, Model& model, bool frames, int size)
{
    // Writes to the model as well as filling the result, so call it again after changing controls.
    model.eqweights = controls.equiprob;
    model.showframes = frames;
    RenderSettings s;
    s.showCondensation = controls.keepseed;
    s.style = controls.fractstyle;
    s.size = size;
    return s;
}

QString StyleName(int style)
{
    switch (style) {
    case 0:
        return QStringLiteral("Linear IFS");
    case 1:
        return QStringLiteral("Julia set");
    case 2:
        return QStringLiteral("Random spectrum");
    default:
        return {};
    }
}
