// Bright copies in one pass. A map whose weight is above 1 is drawn, the
// classic way, as several copies added with saturation (model/WeightSplit.h):
// up to 255 full-strength draws a channel, which makes a high brightness cost
// hundreds of times a plain step. The frame buffer holds 8 bits a channel, so
// every full-strength copy adds the same whole number k (the texel as the
// buffer stores it, 0 .. 255) and n of them add exactly min(255, n·k); the
// last, weaker draw adds the rounded product of its weight and the texel.
// A small fragment shader computes that sum and draws each map once, with the
// same blend: the picture is the same to the last bit.
//
// The shader reads the map's whole draws per channel from texture coordinate
// set 1 and the weaker draw's weight from the primary colour (clamped to
// [0, 1] like the classic draw's colour), and samples the picture from
// texture unit 0 exactly as the fixed-function draw does.
//
// REQUIRES: a current compatibility-profile context, the same one for the
// object's whole life; Release() while it is current.
#pragma once

#include "model/Frame.h"
#include "model/Matrix.h"
#include "render/GL.h"

class OnePassCopies {
public:
    OnePassCopies() = default;
    OnePassCopies(const OnePassCopies&) = delete;
    OnePassCopies& operator=(const OnePassCopies&) = delete;

    // Compiles the shader on first use. False when the driver cannot (no
    // GLSL 1.30); the caller then draws the copies one by one.
    bool Prepare();
    // Frees the program; safe to call when none was made.
    void Release();

    // The program to bind (glUseProgram) around DrawCopy; 0 before Prepare.
    GLuint program() const { return program_; }

private:
    GLuint program_ = 0;
    bool failed_ = false;
};

// One map's copy for the bound program: the whole draws and the weaker part
// of weight w (GatherCopies), as one textured parallelogram. Nothing is drawn
// when the weight draws nothing.
void DrawCopyInOnePass(const Matrix& map, const RGB& w);
