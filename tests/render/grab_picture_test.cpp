// The read-back into rows padded as QImage pads them against the packed one.
#include "gl_test_context.h"

#include "render/GL.h"
#include "render/GrabPicture.h"
#include "render/PictureBuffer.h"

#include <cstring>

namespace {

class GrabPictureTest : public GLTest {};

// Sides whose rows of 3 bytes a pixel need 0 .. 3 bytes of padding; the
// picture differs from row to row and from column to column, so a row out
// of place or a shifted start shows.
TEST_F(GrabPictureTest, AlignedRowsHoldThePackedRows)
{
    for (int size : {36, 37, 38, 39}) {
        SCOPED_TRACE(size);
        PictureBuffer buffer;
        ASSERT_TRUE(buffer.Create(size, PictureBuffer::Depth::Without));
        buffer.Bind();
        glViewport(0, 0, size, size);
        ClearTo({0, 0, 0});
        FillRect(0.0, 0.0, 0.5, 0.3, {255, 0, 0});
        FillRect(0.2, 0.6, 0.9, 1.0, {0, 128, 255});
        const std::vector<unsigned char> packed = GrabPicture(size);
        const int row = RowBytes4(size);
        EXPECT_EQ(row % 4, 0);
        std::vector<unsigned char> aligned(static_cast<std::size_t>(row) * size, 7);
        GrabPictureAligned(aligned.data(), size);
        for (int y = 0; y < size; ++y)
            EXPECT_EQ(std::memcmp(&aligned[std::size_t(y) * row], &packed[std::size_t(y) * size * 3], std::size_t(size) * 3), 0)
                << "row " << y;
        context.picture().Bind();
        buffer.Destroy();
    }
}

} // namespace
