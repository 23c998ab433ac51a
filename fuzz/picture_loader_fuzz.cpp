// Arbitrary bytes into the picture loader: our checks before and around Qt's
// image readers (the BMP length check, the size and allocation limits, the
// readers' warnings, the conversion to RGB and the power-of-two placement).
// The first byte picks the name's suffix, the format hint the loader passes
// on; the rest is the file. Besides crashes and sanitizer reports it holds
// the loader to its promises:
//   - a refusal has a message that names the file;
//   - a loaded picture is 1 .. 512 pixels each way, its texture the smallest
//     power of two around it, every texel opaque, black outside the picture.
#include "io/SourcePicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFuzzAllocationLimitMB = 1;

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "picture loader broke a promise: %s\n", what);
        std::abort();
    }
}

void CheckPicture(const SourcePicture& pic)
{
    Require(pic.width >= 1 && pic.width <= kMaxSourceSide, "width in 1 .. 512");
    Require(pic.height >= 1 && pic.height <= kMaxSourceSide, "height in 1 .. 512");
    Require(pic.texWidth == PowerOfTwoAtLeast(pic.width), "texture width the power of two");
    Require(pic.texHeight == PowerOfTwoAtLeast(pic.height), "texture height the power of two");
    Require(pic.texels.size() == std::size_t(pic.texWidth) * pic.texHeight * 4, "texel count");
    for (int r = 0; r < pic.texHeight; ++r)
        for (int c = 0; c < pic.texWidth; ++c) {
            const unsigned char* t = &pic.texels[(std::size_t(r) * pic.texWidth + c) * 4];
            Require(t[3] == 255, "opaque texels");
            if (r >= pic.height || c >= pic.width)
                Require(t[0] == 0 && t[1] == 0 && t[2] == 0, "black outside the picture");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const names[] = {"f.png", "f.bmp", "f.jpg", "f.gif", "f.ico", "f"};
    const QString name = QString::fromLatin1(names[data[0] % (sizeof names / sizeof names[0])]);
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    // The same limits at a smaller budget: a header claiming the full 256 MB
    // decodes for most of a second, which would hold the run to ~100
    // executions a second. 1 MB still takes pictures wider or taller than
    // 512 (cropped), e.g. 1024 x 256.
    const std::optional<SourcePicture> pic = ReadSourcePicture(buffer, name, &error, kFuzzAllocationLimitMB);
    if (pic)
        CheckPicture(*pic);
    else
        Require(error.contains(QLatin1Char('"') + name + QLatin1Char('"')), "a refusal names the file");
    return 0;
}
