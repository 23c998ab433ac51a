/*
 * Adds and deletes frames and moves the whole set onto another base. Each command tests its
 * refusals before its first write, which is how a refused call leaves the model alone. Base
 * changes go through TransformAll, which keeps every map equal to its frame's placement times the
 * base's inverse, while basestack holds the matrices that lead back, last in, first out.
 */
#include "FrameSetCommands.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kCopyOffset = 0.05; // a copy sits this far right of and above its source

CommandResult Refused(std::string message)
{
    return {false, std::move(message)};
}

// The first selected map in index order, or -1.
int FirstSelectedMap(const Model& model)
{
    // Index 0 is the base, so with every frame selected the result is 1.
    for (int i = 1; i < model.nframes; ++i) {
        if (model.frames[i].selected)
            return i;
    }
    return -1;
}

} // namespace

CommandResult AddFrame(Model& model)
{
    if (model.nframes >= kMaxFrames) {
        return Refused("Cannot add a frame: the set already holds " + std::to_string(kMaxFrames)
                       + " frames (the most it can hold).");
    }
    const bool hasSelection = model.selframe >= 0 && model.selframe < model.nframes;
    const int source = hasSelection ? model.selframe : model.nframes - 1;
    TFrame& from = model.frames[source];
    if (hasSelection)
        from.selected = false;

    TFrame copy;
    copy.col = {1.0, 1.0, 1.0};
    copy.col2 = {0.0, 1.0, 1.0};
    copy.trans.m = from.trans.m;
    copy.vrot = from.vrot;
    TransTranslate(copy.trans, kCopyOffset, kCopyOffset);
    copy.map = MatMul(copy.trans.m, model.frames[0].trans.inv);
    copy.selected = true;

    model.frames[model.nframes] = copy;
    model.selframe = model.nframes;
    ++model.nframes;
    MarkChanged(model);
    return {true, {}};
}

bool DeleteFrame(Model& model)
{
    const int sel = model.selframe;
    if (sel <= 0 || sel >= model.nframes)
        return false;
    const auto first = model.frames.begin();
    // With four frames and sel 1, the order 0 1 2 3 becomes 0 2 3 1, so the removed frame ends in
    // the last slot. Maps stay valid, since each depends only on its own placement and the base.
    std::rotate(first + sel, first + sel + 1, first + model.nframes);
    --model.nframes;
    model.frames[model.nframes] = TFrame{}; // the freed slot holds no stale frame
    model.selframe = -1;
    MarkChanged(model);
    return true;
}

void TransformAll(Model& model, const Matrix& m)
{
    const TFrame& base = model.frames[0];
    // Frame 0 must come first: the maps after it read its new inverse through base.
    for (int i = 0; i < model.nframes; ++i) {
        TFrame& f = model.frames[i];
        f.trans.m = MatMul(m, f.trans.m);
        f.trans.inv = MatInverse(f.trans.m);
        if (i > 0)
            f.map = MatMul(f.trans.m, base.trans.inv);
    }
}

CommandResult ChangeBase(Model& model)
{
    const int sel = FirstSelectedMap(model);
    if (sel < 0)
        return {};
    if (model.nbase >= kMaxBaseStack) {
        return Refused("Cannot change the base: it has already been changed "
                       + std::to_string(kMaxBaseStack)
                       + " times (the most that can be undone). Use \"Change back\" first.");
    }
    // A copy, because TransformAll rewrites this frame's map while it still multiplies by m.
    const Matrix m = model.frames[sel].map;
    if (m[0][0] * m[1][1] - m[0][1] * m[1][0] == 0.0) {
        return Refused("Cannot change the base: the selected frame is flat, and every frame "
                       "would collapse with it.");
    }
    TransformAll(model, m);
    // Entries occupy slots 1 to nbase, so the count goes up before the write.
    ++model.nbase;
    model.basestack[model.nbase] = MatInverse(m);
    MarkChanged(model);
    return {true, {}};
}

bool ChangeBack(Model& model)
{
    if (model.nbase <= 0)
        return false;
    TransformAll(model, model.basestack[model.nbase]);
    --model.nbase;
    MarkChanged(model);
    return true;
}
