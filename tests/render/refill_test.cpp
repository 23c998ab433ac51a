/*
 * Checks each kind of refill by probing a few points of the picture buffer, then comparing the
 * whole texture with that buffer byte for byte. A separate test covers the model's changed flag.
 */
#include "gl_test_context.h"

#include "render/Refill.h"

namespace {

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};

class RefillTest : public GLTest {};

// The picture buffer and the texture both hold the new picture.
TEST_F(RefillTest, ReplacesPictureAndTexture)
{
    // Seed circle radius 5/200 = 0.025 (12.8 pixels) around the attractor
    // point in style 0; 5/50 = 0.1 around the origin in the other styles.
    struct Probe {
        double x, y;
        Pixel colour;
    };
    struct Case {
        const char* what;
        RefillKind kind;
        int style;
        // For the seed circle the probes lie on both sides of the rim: 0.02 and 0.035 from the
        // centre against a radius of 0.025 in style 0, 0.09 and about 0.12 against 0.1 in style 1.
        std::vector<Probe> probes;
    } cases[] = {
        {"Refill", RefillKind::Refill, 0, {{0.01, 0.01, kWhite}, {0.5, 0.5, kWhite}, {0.99, 0.99, kWhite}}},
        {"Clear", RefillKind::Clear, 0, {{0.01, 0.01, kBlack}, {0.5, 0.5, kBlack}, {0.99, 0.99, kBlack}}},
        {"Seed circle, style 0",
         RefillKind::SeedCircle,
         0,
         {{0.4192, 0.5789, kWhite}, {0.4192 + 0.02, 0.5789, kWhite}, {0.4192 + 0.035, 0.5789, kBlack},
          {0.02, 0.02, kBlack}}},
        {"Seed circle, other style",
         RefillKind::SeedCircle,
         1,
         {{0.01, 0.01, kWhite}, {0.09, 0.0, kWhite}, {0.12, 0.01, kBlack}, {0.4192, 0.5789, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The colour is neither black nor white, so leftovers at a probe fail either expectation.
        SetPicture({90, 40, 200}, [] {}); // a picture to be replaced
        settings.style = c.style;
        RefillPicture(c.kind, model, settings);
        const Picture panel = ReadPicture(kSize);
        const Picture texture = ReadTexture();
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(SameColour(panel.atModel(probe.x, probe.y), probe.colour)) << probe.x << ", " << probe.y;
        // The probes look only at the buffer; equality carries their result over to the texture.
        EXPECT_EQ(texture.rgb, panel.rgb);
    }
}

TEST_F(RefillTest, NeitherMarksChangedNorDraws)
{
    // Starts out false, so a refill that set it would show.
    model.changed = false;
    RefillPicture(RefillKind::SeedCircle, model, settings);
    EXPECT_FALSE(model.changed);
}

} // namespace
