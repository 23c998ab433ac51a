// A whole IFS set-up as a set-up file holds it: the frames, base frame first,
// and the settings section. A plain value: it knows nothing of files or
// widgets, so the reader can check a file completely before anything of the
// program changes, and the writer can be tested byte for byte.
//
// Some settings live in the model, others only in the main window's controls;
// MakeSetup takes the latter as SetupControls. ApplySetupFrames puts the
// frames into a Model; the caller applies the settings (the controls' handlers
// run in the file's order, see docs/SETUP_FORMAT.md).
#pragma once

#include "model/Model.h"

#include <array>
#include <optional>
#include <vector>

// The stored part of one frame.
struct SetupFrame {
    Matrix m = MatIdentity(); // trans.m; rows 0 and 1 are stored, row 2 is (0, 0, 1)
    double vrot = 0.0;
    RGB col{};
    RGB col2{};
};

// The last six lines of the settings section, absent together.
struct SetupSeed {
    bool keepseed = false;                   // "Show condensation set"
    std::array<RGB, 2> seedcol{RGB{0.0, 0.0, 0.0}, RGB{0.1171875, 0.0, 0.0}};
};

struct Setup {
    std::vector<SetupFrame> frames; // frames[0] is the base frame

    double brightness = 1.0;
    std::array<double, 2> juliac{0.2, 0.1};
    int meshsize = 51;
    bool warpmesh = true;
    int fractstyle = 0;       // item index of the display-style box; -1 none
    bool animate = true;      // "Animate"
    bool annotate = true;     // "Show frames"
    bool rotate = false;      // "Rotate animation"
    // A file may end after the "rotate" value or after the "equiprob" value;
    // the settings it lacks keep their current values when it is applied.
    std::optional<bool> equiprob; // true: "weights / frame"; false: "density"
    std::optional<SetupSeed> seed;
    // The walk's look, in optional lines after the seed part that are
    // written only where it differs from the classic look; a file without
    // them has the classic look. Written only together with the seed part.
    WalkLook walk;
};

// The settings that live only in the main window's controls.
struct SetupControls {
    int fractstyle = 0;
    bool animate = true;
    bool annotate = true; // "Show frames" is checked
    bool rotate = false;
    bool equiprob = false; // "weights / frame" is selected
    bool keepseed = false;
};

// The current set-up: frames 0 .. nframes-1 and the model's settings
// (brightness, juliac, meshsize, warpmesh, seedcol, walklook) with the
// controls'.
// Every optional part is present.
Setup MakeSetup(const Model& model, const SetupControls& controls);

// Replaces the model's frame set by the set-up's frames (new frames: every
// field not in the file is zero, none selected), re-derives the base inverse
// and the maps, recomputes the attractor point and marks the model changed.
// A selection that no longer names a frame of the new set is cleared; one
// that does is drawn selected (the frame's `selected` flag). The
// settings section is not applied here.
// REQUIRES: 1 <= setup.frames.size() <= kMaxFrames (true of every set-up the
// reader returns).
void ApplySetupFrames(const Setup& setup, Model& model);
