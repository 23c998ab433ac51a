// Undo steps: what one user action changed in the set-up, kept so that it can
// be taken back and done again exactly, bit for bit.
//
// The window captures an EditState before an action and one after it;
// MakeStep keeps only the difference: the frames whose stored values differ
// (so a step costs memory in proportion to the frames it touched, or to the
// set's size when it replaced the set, never to the kMaxFrames slots), the
// small settings block before and after, and the selection before and after.
// Replacing the whole set (opening a file, importing one) is the same kind of
// step: every frame differs, so every frame is kept.
//
// What a step covers: the frames (placements, maps, colours, rotation speeds;
// the weights, area and walk probability that the renderers derive from
// them are kept and restored with each frame it holds, but a change of
// those alone is no change), the number of frames, the attractor point, the
// brightness, the weight mode, "Show frames", the base stack, the Julia
// settings, the condensation colours, the random walk's look, the
// selection, and the settings that
// live in the window's controls (WindowSettings). What it leaves
// alone: the rotation animation's switch and speed factor, the edit mode, the
// gesture's transient state (dragging, last position) and the picture.
//
// ApplyStep assumes the model holds the state at the step's other end, as it
// does when steps are undone and redone in order; frames the step did not
// touch are left as they are (the rotation animation may have turned them).
#pragma once

#include "model/Model.h"

#include <cstddef>
#include <optional>
#include <vector>

// The recorded settings that the model does not hold.
struct WindowSettings {
    int fractstyle = 0;    // item of the display-style list, -1 none
    bool keepseed = false; // "Show condensation set"
    bool equiprob = false; // "weights / frame" is selected: the weight mode.
                           // The model's eqweights follows it at each redraw;
                           // ApplyStep sets it at once.
};

// The whole recorded state at one moment. Frames 0 .. nframes-1 only.
struct EditState {
    std::vector<TFrame> frames;
    Vec2 fixpoint;
    double brightness = 1.0;
    bool showframes = true;
    std::vector<Matrix> basestack; // basestack[1 .. nbase] of the model, in order
    std::array<double, 2> juliac{};
    int meshsize = 0;
    bool warpmesh = false;
    std::array<RGB, 2> seedcol{};
    WalkLook walklook;
    int selframe = -1;
    int selpoint = 0;
    WindowSettings window;
};

EditState CaptureState(const Model& model, const WindowSettings& window);

// One frame slot that a step changed. `before` is empty when the slot was not
// in use before the step (a frame was added), `after` when it is not in use
// after it (a frame was deleted).
struct FrameChange {
    int index = 0;
    std::optional<TFrame> before;
    std::optional<TFrame> after;
};

// Everything of EditState but the frames: one block each for before and after.
struct StepSettings {
    int nframes = 0;
    Vec2 fixpoint;
    double brightness = 1.0;
    bool showframes = true;
    std::vector<Matrix> basestack;
    std::array<double, 2> juliac{};
    int meshsize = 0;
    bool warpmesh = false;
    std::array<RGB, 2> seedcol{};
    WalkLook walklook;
    int selframe = -1;
    int selpoint = 0;
    std::vector<int> selected; // indices of the frames whose `selected` is set
    WindowSettings window;
};

struct UndoStep {
    StepSettings before;
    StepSettings after;
    std::vector<FrameChange> frames; // ascending index
};

// The step that leads from `before` to `after`.
UndoStep MakeStep(const EditState& before, const EditState& after);

// True when the step changes something besides the selection: a press that
// only selects, or an action that changed nothing, is no step of its own.
bool ChangesContent(const UndoStep& step);

enum class StepDirection { Undo, Redo };

// Puts the model (and `window`) into the state before the step (Undo) or
// after it (Redo), with the model's eqweights set from the window's weight
// mode, and marks the model changed. Slots beyond the new frame
// count are left as they are; they are not in use.
void ApplyStep(Model& model, WindowSettings& window, const UndoStep& step, StepDirection direction);

// Joins `later`, which was done right after `earlier`, into `earlier`: the
// result leads from the state before `earlier` to the state after `later`.
// Frames that end where they began are dropped from it.
void MergeSteps(UndoStep& earlier, const UndoStep& later);

// The bytes the step holds, counting its vectors' contents.
std::size_t StepBytes(const UndoStep& step);

// How many of the oldest steps (sizes in bytes, oldest first) to drop so that
// the rest fit in `budget`. The newest step is always kept, however large.
std::size_t StepsToDrop(const std::vector<std::size_t>& sizes, std::size_t budget);

// The memory the undo history may hold.
constexpr std::size_t kUndoBudgetBytes = std::size_t{64} << 20;
