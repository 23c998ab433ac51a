// The display settings the renderers read while they build a scene. The
// application fills one from its controls at every redraw; the headless tool
// from its options. The renderers never read a widget.
#pragma once

struct RenderSettings {
    // Settings no user can reach; fixed for the whole run.
    static constexpr int passesPerRedraw = 1;     // iteration steps per redraw
    static constexpr bool clearPerPass = true;    // clear before each step
    static constexpr bool seedPerRedraw = false;  // restart each redraw from the seed

    int seedSize = 5;               // seed circle: radius seedSize / 200 (style 0)
    bool showCondensation = false;  // add the condensation set in every step
    bool collage = false;           // show the source picture in every frame
    int style = 0;                  // display style: 0 linear IFS, 1 Julia set, 2 random spectrum
    int size = 512;                 // side of the picture buffer in pixels

    // Line widths are given for a picture of kClassicSize pixels; a larger
    // picture draws them wider by this factor, so that it looks like the
    // classic one, only sharper. Exactly 1 at the classic size.
    static constexpr int kClassicSize = 512;
    float PixelScale() const { return static_cast<float>(size) / kClassicSize; }
};
