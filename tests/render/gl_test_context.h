// Shared fixture of the renderer tests: a headless context with a picture
// buffer and the program's start-up GL state, plus read-back helpers.
#pragma once

#include "model/Generator.h"
#include "model/Model.h"
#include "render/HeadlessContext.h"
#include "render/RenderSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Pixel = std::array<int, 3>;

// An RGB picture read back from GL: row 0 is the bottom row.
struct Picture {
    int size = 0;
    std::vector<std::uint8_t> rgb;

    Pixel at(int x, int y) const
    {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * size + x);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // The pixel whose centre is nearest to the model point (x, y).
    Pixel atModel(double x, double y) const { return at(static_cast<int>(x * size), static_cast<int>(y * size)); }
};

Picture ReadPicture(int size);
Picture ReadTexture();

// Writes a binary PPM (for looking at a picture while debugging a test).
bool WritePPM(const Picture& picture, const std::string& path);

::testing::AssertionResult SameColour(const Pixel& actual, const Pixel& expected, int tolerance = 1);

class GLTest : public ::testing::Test {
protected:
    static constexpr int kSize = 512;

    void SetUp() override;

    // Replaces picture and texture by a picture drawn with untextured,
    // unblended quads: `draw` runs on a buffer cleared to `background`.
    template <class Draw>
    void SetPicture(const Pixel& background, Draw draw)
    {
        ClearTo(background);
        draw();
        CopyToTexture();
    }
    void ClearTo(const Pixel& c);
    void CopyToTexture();
    static void FillRect(double x0, double y0, double x1, double y1, const Pixel& c);

    HeadlessContext context;
    Generator gen;
    Model model;
    RenderSettings settings;
};

// A placement: scale, then turn (degrees) about the origin, then move.
Trans Placement(double sx, double sy, double degrees, double tx, double ty);

// Makes the model the unit-square base frame plus the given maps (colour and
// placement each); the maps equal their placements.
struct MapDef {
    RGB col;
    Trans trans;
};
void UseMaps(Model& model, const std::vector<MapDef>& maps);
