// The one-pass bright copies against the classic draws of the weight split:
// the same bytes for every weight on a picture holding every byte value.
#include "gl_test_context.h"

#include "render/GL.h"
#include "render/ImageRenderer.h"
#include "render/OnePassCopies.h"

#include <cstdint>
#include <vector>

namespace {

class OnePassCopiesTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(copies.Prepare()) << "the driver refused the one-pass shader";
    }
    void TearDown() override { copies.Release(); }

    // A picture where every 16 x 16 block holds every byte value in each
    // channel, the channels in different orders, and neighbouring texels
    // differ (so that filtering between them makes in-between values).
    void UseEveryByteValue()
    {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(3) * kSize * kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::size_t i = 3 * (static_cast<std::size_t>(y) * kSize + x);
                const int v = (x % 16) + 16 * (y % 16);
                rgb[i] = static_cast<std::uint8_t>(v);
                rgb[i + 1] = static_cast<std::uint8_t>((v * 7 + 3) % 256); // 7 is odd: all values
                rgb[i + 2] = static_cast<std::uint8_t>(255 - v);
            }
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glWindowPos2i(0, 0);
        glDrawPixels(kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        CopyToTexture();
    }

    // One copy of weight w through `map`, on black, drawn the classic way or
    // in one pass; the picture read back.
    Picture Draw(const Matrix& map, const RGB& w, bool onePass)
    {
        ClearTo({0, 0, 0});
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        if (onePass) {
            glUseProgram(copies.program());
            DrawCopyInOnePass(map, w);
            glUseProgram(0);
        } else {
            DrawWeightedCopy(map, w);
        }
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        return ReadPicture(kSize);
    }

    OnePassCopies copies;
};

// Whole weights 1 .. 300 on a copy that puts every texel on a pixel: each
// byte value times each weight, saturated. A scissor box of 32 x 32 pixels
// (four blocks of all the values) keeps the classic 255 draws cheap.
TEST_F(OnePassCopiesTest, WholeWeightsGiveTheClassicBytesForEveryByteValue)
{
    UseEveryByteValue();
    glEnable(GL_SCISSOR_TEST);
    glScissor(100, 200, 32, 32);
    Matrix identity{};
    identity[0][0] = 1.0;
    identity[1][1] = 1.0;
    for (int w = 1; w <= 300; ++w) {
        SCOPED_TRACE(::testing::Message() << "weight " << w);
        // Channels of different weight, so that one channel saturates while
        // another still has whole draws or only a part to add.
        const RGB weight{double(w), w / 3.0, w * 0.7};
        const Picture classic = Draw(identity, weight, false);
        const Picture onePass = Draw(identity, weight, true);
        for (std::size_t i = 0; i < classic.rgb.size(); ++i)
            if (classic.rgb[i] != onePass.rgb[i]) {
                const std::size_t px = i / 3;
                ADD_FAILURE() << "pixel (" << px % kSize << ", " << px / kSize << ") channel " << i % 3 << ": "
                              << int(onePass.rgb[i]) << " instead of " << int(classic.rgb[i]);
                break;
            }
        ASSERT_EQ(onePass.rgb, classic.rgb);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Turned and shrunk or stretched copies sample between texels; the parts
// below 1, zero and negative weights, and weights past the bound all come out
// as the classic draws make them.
TEST_F(OnePassCopiesTest, FilteredCopiesAndWeightPartsGiveTheClassicBytes)
{
    UseEveryByteValue();
    const Trans turned = Placement(0.7, 0.45, 33.0, 0.4, 0.05);
    const Trans stretched = Placement(1.9, 1.3, -71.0, 0.6, 0.1);
    const RGB weights[] = {
        {0.5, 0.25, 0.75},      {1.5, 2.5, 3.5},          {0.3, 1.0, 2.0},    {2.37, 7.91, 0.0},
        {-1.0, 4.2, 1e-9},      {254.999, 255.0, 255.5},  {1e9, 0.2, 300.0},  {17.123, 63.5, 128.25},
    };
    for (const Trans* t : {&turned, &stretched}) {
        for (const RGB& w : weights) {
            SCOPED_TRACE(::testing::Message() << "weight (" << w[0] << ", " << w[1] << ", " << w[2] << ")");
            const Picture classic = Draw(t->m, w, false);
            const Picture onePass = Draw(t->m, w, true);
            ASSERT_EQ(onePass.rgb, classic.rgb);
            EXPECT_NE(classic.rgb, std::vector<std::uint8_t>(classic.rgb.size(), 0));
        }
    }
}

// Whole steps of the renderer: many overlapping maps at a high brightness
// (one pass) against the same renderer forced to draw one by one; the
// weights make several draws per map, and the texture of each step feeds the
// next.
TEST_F(OnePassCopiesTest, BrightStepsEqualTheClassicSteps)
{
    std::vector<MapDef> maps;
    for (int i = 0; i < 12; ++i)
        maps.push_back({{(i % 4) / 3.0, (i % 3) / 2.0, 1.0},
                        Placement(0.3 + 0.01 * (i % 9), 0.25, 31.0 * i, 0.15 + 0.05 * i, 0.1 + 0.06 * (i % 10))});
    for (double brightness : {3.7, 1e9}) {
        SCOPED_TRACE(brightness);
        Picture pictures[2];
        for (int onePass = 0; onePass < 2; ++onePass) {
            UseEveryByteValue();
            UseMaps(model, maps);
            model.brightness = brightness;
            model.showframes = false;
            ImageRenderer renderer;
            renderer.drawCopiesOneByOne = onePass == 0;
            for (int step = 0; step < 2; ++step)
                renderer.Redraw(model, settings);
            pictures[onePass] = ReadTexture();
            renderer.Release();
        }
        EXPECT_EQ(pictures[1].rgb, pictures[0].rgb);
    }
}

} // namespace
