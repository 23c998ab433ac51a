#include "Gesture.h"

#include "HitTest.h"

#include <cmath>

namespace {

// The mouse's turn is converted to degrees with pi taken to five decimals.
// A frame therefore turns about a millionth more than the mouse did, far
// below a pixel, and every rotation gesture stays reproducible to the bit.
constexpr double kDegreesPerRadian = 180.0 / 3.14159;

// One increment of a gesture.
struct Step {
    Gesture gesture;
    bool dragging;
    double lastx, lasty; // previous mouse position
    double mx, my;       // new mouse position
};

// The fixed point of a turn or a scaling: the panel centre for the whole
// picture, else the frame's own origin corner.
Vec2 Centre(const Trans& t, bool dragging)
{
    if (dragging)
        return {0.5, 0.5};
    return {t.m[0][2], t.m[1][2]};
}

// Applies `apply` to t about the point c.
template <typename F>
void AboutPoint(Trans& t, Vec2 c, F apply)
{
    TransTranslate(t, -c.x, -c.y);
    apply();
    TransTranslate(t, c.x, c.y);
}

// Turns t about its centre by the angle from the previous to the new mouse
// position as seen from that centre. False (t untouched) when the previous
// position lies on the centre, where no angle is defined.
bool RotateAboutCentre(Trans& t, const Step& s)
{
    const Vec2 c = Centre(t, s.dragging);
    const double ax = s.lastx - c.x, ay = s.lasty - c.y;
    const double bx = s.mx - c.x, by = s.my - c.y;
    const double aa = ax * ax + ay * ay;
    if (aa == 0.0)
        return false;
    const double cosPart = (ax * bx + ay * by) / aa;
    const double sinPart = (ax * by - ay * bx) / aa;
    const double degrees = std::atan2(sinPart, cosPart) * kDegreesPerRadian;
    AboutPoint(t, c, [&] { TransRotate(t, degrees); });
    return true;
}

// Below this share of a frame's mean side, the pointer counts as on the
// frame's origin corner for a scaling (the corner's dot is about that size).
constexpr double kNearCornerShare = 0.25;

// Scales t about its centre. The whole picture scales by the vertical
// movement (down enlarges, up shrinks; 0.5 up gives 0, more gives a negative
// factor that also turns it half round); one frame by the ratio of the
// mouse's distances from its origin corner. Near the corner that ratio
// explodes (a few pixels from the dot made a frame ten times larger): there
// the distance moved away from the corner counts against a fixed radius, a
// share of the frame's size, which meets the ratio where the two join. False
// (t untouched) when no factor is defined (a frame with no size, the
// previous position on its corner).
bool ScaleAboutCentre(Trans& t, const Step& s)
{
    const Vec2 c = Centre(t, s.dragging);
    double factor = 0.0;
    if (s.dragging) {
        factor = (s.lasty - s.my) * 2.0 + 1.0;
    } else {
        const double ax = s.lastx - c.x, ay = s.lasty - c.y;
        const double bx = s.mx - c.x, by = s.my - c.y;
        const double from = std::sqrt(ax * ax + ay * ay);
        const double to = std::sqrt(bx * bx + by * by);
        const double size = 0.5 * (std::hypot(t.m[0][0], t.m[1][0]) + std::hypot(t.m[0][1], t.m[1][1]));
        const double near = kNearCornerShare * size;
        if (from >= near && from > 0.0)
            factor = to / from;
        else if (near > 0.0)
            factor = 1.0 + (to - from) / near;
        else
            return false;
    }
    AboutPoint(t, c, [&] { TransScale(t, factor, factor); });
    return true;
}

// Applies one step of the gesture to t; false when t did not change.
bool ApplyStep(Trans& t, const Step& s)
{
    const double dx = s.mx - s.lastx;
    const double dy = s.my - s.lasty;
    switch (s.gesture) {
    case Gesture::Drag:
        TransTranslate(t, dx, dy);
        return true;
    case Gesture::Rotate:
        return RotateAboutCentre(t, s);
    case Gesture::Scale:
        return ScaleAboutCentre(t, s);
    case Gesture::MoveXAxisEnd:
        t.m[0][0] += dx;
        t.m[1][0] += dy;
        return true;
    case Gesture::MoveYAxisEnd:
        t.m[0][1] += dx;
        t.m[1][1] += dy;
        return true;
    case Gesture::None:
    case Gesture::SetJuliaConstant:
        break;
    }
    return false;
}

Gesture ChooseFrameModeGesture(ShiftState shift)
{
    if (Has(shift, ShiftState::Left)) {
        if (Has(shift, ShiftState::Shift))
            return Gesture::Rotate;
        if (Has(shift, ShiftState::Alt))
            return Gesture::Scale;
        return Gesture::Drag;
    }
    if (Has(shift, ShiftState::Middle))
        return Gesture::Scale;
    if (Has(shift, ShiftState::Right))
        return Gesture::Rotate;
    return Gesture::None;
}

Gesture ChoosePointModeGesture(const Model& model, ShiftState shift)
{
    if (!Has(shift, ShiftState::Left))
        return Gesture::None;
    if (model.dragging)
        return Gesture::Drag;
    switch (model.selpoint) {
    case 1:
        return Gesture::MoveXAxisEnd;
    case 2:
        return Gesture::MoveYAxisEnd;
    default:
        return Gesture::Drag;
    }
}

} // namespace

Vec2 PanelToModel(double X, double Y, double width, double height)
{
    return {X / width, 1.0 - Y / height};
}

Gesture ChooseGesture(const Model& model, ShiftState shift, int style)
{
    if (style == kJuliaSetStyle)
        return Has(shift, ShiftState::Left) ? Gesture::SetJuliaConstant : Gesture::None;
    if (model.editframes)
        return ChooseFrameModeGesture(shift);
    return ChoosePointModeGesture(model, shift);
}

DragPreview PreviewDrag(const Model& model, ShiftState keys, int style, double mx, double my)
{
    // As MousePress picks: the hit frame with the highest index wins.
    int part = -1;
    for (int i = 0; i < model.nframes; ++i) {
        if (const int p = GrabbedPart(model.frames[i], model.editframes, mx, my); p >= 0)
            part = p;
    }
    DragPreview preview;
    preview.wholePicture = part < 0;
    const ShiftState shift = keys | ShiftState::Left;
    if (style == kJuliaSetStyle)
        preview.gesture = Gesture::SetJuliaConstant;
    else if (model.editframes)
        preview.gesture = ChooseFrameModeGesture(shift);
    else
        preview.gesture = part == 1 ? Gesture::MoveXAxisEnd : part == 2 ? Gesture::MoveYAxisEnd : Gesture::Drag;
    return preview;
}

int MousePress(Model& model, double mx, double my)
{
    model.lastx = mx;
    model.lasty = my;
    model.dragging = true;
    int winner = -1;
    for (int i = 0; i < model.nframes; ++i) {
        TFrame& f = model.frames[i];
        f.selected = FrameHit(model, f, mx, my);
        if (!f.selected)
            continue;
        // The later frame is drawn on top, so it wins; in point mode the
        // grabbed corner is then the winner's too, as it was hit last.
        if (winner >= 0)
            model.frames[winner].selected = false;
        model.dragging = false;
        winner = i;
    }
    if (model.dragging) {
        for (int i = 0; i < model.nframes; ++i)
            model.frames[i].selected = true;
    }
    model.selframe = winner;
    MarkChanged(model);
    return winner;
}

bool MouseMove(Model& model, ShiftState shift, int style, double mx, double my)
{
    const Gesture gesture = ChooseGesture(model, shift, style);
    if (gesture == Gesture::None)
        return false;
    if (gesture == Gesture::SetJuliaConstant) {
        model.juliac = {4.0 * mx - 2.0, 4.0 * my - 2.0};
        MarkChanged(model);
        return false;
    }

    const Step step{gesture, model.dragging, model.lastx, model.lasty, mx, my};
    TFrame& base = model.frames[0];
    bool baseChanged = false;
    for (int i = 0; i < model.nframes; ++i) {
        TFrame& f = model.frames[i];
        const bool acts = f.selected || model.dragging;
        if (acts && ApplyStep(f.trans, step) && i == 0) {
            base.trans.inv = MatInverse(base.trans.m);
            baseChanged = true;
        }
        if (i > 0 && (acts || baseChanged))
            f.map = MatMul(f.trans.m, base.trans.inv);
    }
    ComputeAttractorPoint(model);
    model.lastx = mx;
    model.lasty = my;
    MarkChanged(model);
    return true;
}

void MouseRelease(Model& model)
{
    if (model.dragging) {
        for (int i = 0; i < model.nframes; ++i)
            model.frames[i].selected = false;
    }
    MarkChanged(model);
}
