/*
 * Records an edit as the difference between two captured states and plays it back in either
 * direction. MakeStep keeps the frame slots that differ plus the settings of both sides, and
 * ApplyStep writes one side back. Because unchanged slots are not stored, a step fits only a model
 * standing in the state at its other end, so steps must be undone and redone in sequence.
 * MergeSteps joins adjacent steps, and StepBytes and StepsToDrop serve to bound the memory of a
 * history.
 */
#include "UndoStep.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Bitwise equality: a step must tell -0.0 from 0.0 and keep a NaN the user
// loaded, so values are compared by their bytes, never by operator==.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every value of a frame that the user's edits set. Not compared: the
// selection mark (kept apart, so a change of selection alone does not count
// as a change of the frame) and the weights, area and walk probability,
// which the renderers derive afresh from the colours and maps (the first
// redraw after start computes them, which is no edit). A step still keeps
// and restores them with the rest of the frame.
bool SameFrame(const TFrame& a, const TFrame& b)
{
    return SameBytes(a.col, b.col) && SameBytes(a.col2, b.col2) && SameBytes(a.trans.m, b.trans.m)
        && SameBytes(a.trans.inv, b.trans.inv) && SameBytes(a.map, b.map) && SameBytes(a.vrot, b.vrot);
}

bool SameOptionalFrame(const std::optional<TFrame>& a, const std::optional<TFrame>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || SameFrame(*a, *b);
}

bool SameMatrices(const std::vector<Matrix>& a, const std::vector<Matrix>& b)
{
    // The sizes come first because std::equal reads as many elements from b as a holds.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](const Matrix& x, const Matrix& y) { return SameBytes(x, y); });
}

// The settings block compared without the selection.
bool SameContent(const StepSettings& a, const StepSettings& b)
{
    return a.nframes == b.nframes && SameBytes(a.fixpoint.x, b.fixpoint.x) && SameBytes(a.fixpoint.y, b.fixpoint.y)
        && SameBytes(a.brightness, b.brightness) && a.showframes == b.showframes
        && SameMatrices(a.basestack, b.basestack) && SameBytes(a.juliac, b.juliac) && a.meshsize == b.meshsize
        && a.warpmesh == b.warpmesh && SameBytes(a.seedcol, b.seedcol) && a.window.fractstyle == b.window.fractstyle
        && a.walklook.colour == b.walklook.colour && a.walklook.tone == b.walklook.tone
        && SameBytes(a.walklook.gamma, b.walklook.gamma) && a.walklook.supersample == b.walklook.supersample
        && a.window.keepseed == b.window.keepseed && a.window.equiprob == b.window.equiprob;
}

StepSettings Settings(const EditState& s)
{
    StepSettings out;
    out.nframes = static_cast<int>(s.frames.size());
    out.fixpoint = s.fixpoint;
    out.brightness = s.brightness;
    out.showframes = s.showframes;
    out.basestack = s.basestack;
    out.juliac = s.juliac;
    out.meshsize = s.meshsize;
    out.warpmesh = s.warpmesh;
    out.seedcol = s.seedcol;
    out.walklook = s.walklook;
    out.selframe = s.selframe;
    out.selpoint = s.selpoint;
    // Marks are kept as a list of indices, so a frame whose mark alone changed needs no
    // FrameChange.
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
        if (s.frames[i].selected)
            out.selected.push_back(static_cast<int>(i));
    }
    out.window = s.window;
    return out;
}

void Restore(Model& model, WindowSettings& window, const StepSettings& s)
{
    model.nframes = s.nframes;
    model.fixpoint = s.fixpoint;
    model.brightness = s.brightness;
    // A step has no separate field for eqweights; it follows the window's equiprob.
    model.eqweights = s.window.equiprob;
    model.showframes = s.showframes;
    model.nbase = static_cast<int>(s.basestack.size());
    // Saved entry 0 goes to slot 1, mirroring CaptureState, as the stack in use runs from 1 to
    // nbase.
    std::copy(s.basestack.begin(), s.basestack.end(), model.basestack.begin() + 1);
    model.juliac = s.juliac;
    model.meshsize = s.meshsize;
    model.warpmesh = s.warpmesh;
    model.seedcol = s.seedcol;
    model.walklook = s.walklook;
    model.selframe = s.selframe;
    model.selpoint = s.selpoint;
    // Frame copies bring the mark they had when captured, and untouched slots keep their current
    // one, so all are cleared before the saved list is applied.
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].selected = false;
    for (int i : s.selected)
        model.frames[i].selected = true;
    window = s.window;
}

} // namespace

EditState CaptureState(const Model& model, const WindowSettings& window)
{
    EditState s;
    s.frames.assign(model.frames.begin(), model.frames.begin() + model.nframes);
    s.fixpoint = model.fixpoint;
    s.brightness = model.brightness;
    s.showframes = model.showframes;
    s.basestack.assign(model.basestack.begin() + 1, model.basestack.begin() + 1 + model.nbase);
    s.juliac = model.juliac;
    s.meshsize = model.meshsize;
    s.warpmesh = model.warpmesh;
    s.seedcol = model.seedcol;
    s.walklook = model.walklook;
    s.selframe = model.selframe;
    s.selpoint = model.selpoint;
    s.window = window;
    return s;
}

UndoStep MakeStep(const EditState& before, const EditState& after)
{
    UndoStep step;
    step.before = Settings(before);
    step.after = Settings(after);
    // Slots are compared by index. Growing from 3 frames to 4 gives slot 3 an after and no before;
    // deleting frame 1 of 4 distinct frames records slots 1 and 2 with both sides and slot 3 with
    // a before only.
    const std::size_t slots = std::max(before.frames.size(), after.frames.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const bool inBefore = i < before.frames.size();
        const bool inAfter = i < after.frames.size();
        if (inBefore && inAfter && SameFrame(before.frames[i], after.frames[i]))
            continue;
        FrameChange change;
        change.index = static_cast<int>(i);
        if (inBefore)
            change.before = before.frames[i];
        if (inAfter)
            change.after = after.frames[i];
        step.frames.push_back(change);
    }
    return step;
}

bool ChangesContent(const UndoStep& step)
{
    // False when just the selection, selframe or selpoint differs, as SameContent leaves them out.
    return !step.frames.empty() || !SameContent(step.before, step.after);
}

void ApplyStep(Model& model, WindowSettings& window, const UndoStep& step, StepDirection direction)
{
    const bool undo = direction == StepDirection::Undo;
    // An absent frame means the slot lies beyond that side's nframes, so it is left alone. Restore
    // must follow the loop, because the copied frames would otherwise overwrite the selection
    // marks it sets.
    for (const FrameChange& change : step.frames) {
        const std::optional<TFrame>& frame = undo ? change.before : change.after;
        if (frame)
            model.frames[change.index] = *frame;
    }
    Restore(model, window, undo ? step.before : step.after);
    MarkChanged(model);
}

// Requires that later begins in the state where earlier ends, and that both frame lists ascend by
// index, as MakeStep builds them. Slots 1, 3 merged with 3, 4 give 1 and 4 unaltered and one
// joined change for 3.
void MergeSteps(UndoStep& earlier, const UndoStep& later)
{
    std::vector<FrameChange> merged;
    merged.reserve(earlier.frames.size() + later.frames.size());
    auto a = earlier.frames.begin();
    auto b = later.frames.begin();
    while (a != earlier.frames.end() || b != later.frames.end()) {
        FrameChange change;
        if (b == later.frames.end() || (a != earlier.frames.end() && a->index < b->index)) {
            change = *a++;
        } else if (a == earlier.frames.end() || b->index < a->index) {
            change = *b++;
        } else {
            change.index = a->index;
            change.before = a->before;
            change.after = b->after;
            ++a;
            ++b;
        }
        // A change that cancels out is dropped: a frame added in one step and deleted in the next
        // is absent on both sides.
        if (!SameOptionalFrame(change.before, change.after))
            merged.push_back(std::move(change));
    }
    earlier.frames = std::move(merged);
    earlier.after = later.after;
}

std::size_t StepBytes(const UndoStep& step)
{
    // Capacity rather than size, since that is what the vectors hold allocated.
    auto settingsBytes = [](const StepSettings& s) {
        return s.basestack.capacity() * sizeof(Matrix) + s.selected.capacity() * sizeof(int);
    };
    std::size_t bytes = sizeof(UndoStep) + settingsBytes(step.before) + settingsBytes(step.after)
                      + step.frames.capacity() * sizeof(FrameChange);
    return bytes;
}

std::size_t StepsToDrop(const std::vector<std::size_t>& sizes, std::size_t budget)
{
    std::size_t total = std::accumulate(sizes.begin(), sizes.end(), std::size_t{0});
    std::size_t drop = 0;
    // Drops from the front but keeps the last entry even when it alone exceeds the budget. Sizes
    // 40, 30, 50 with budget 60 total 120, then 80, then 50, so the result is 2; a single 100
    // gives 0.
    while (drop + 1 < sizes.size() && total > budget)
        total -= sizes[drop++];
    return drop;
}
