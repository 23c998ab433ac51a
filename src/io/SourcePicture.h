// Source pictures from files: any picture Qt can read (BMP of any depth, PNG,
// JPEG, GIF, ICO) becomes RGBA texels for the source texture.
//
// The picture is converted to RGB (transparent parts over black). One whose
// longer side passes 512 pixels is scaled down, smoothly and whole, until
// that side is 512, its shape kept; smaller pictures keep every pixel. The
// texture is texWidth x texHeight texels, each side the smallest power of two
// not below the picture's; texels are red, green, blue, alpha 255, row by
// row, the first row being the picture's top row; texels the picture does not
// cover are black. The picture fills the fractions width / texWidth across
// and height / texHeight down.
//
// A file that cannot be read, is not a regular file (a FIFO is never waited
// on), is damaged or cut short (an uncompressed BMP with fewer pixel bytes
// than its header says, a PNG with a chunk that runs past the end of the
// file, a JPEG the reader warns about), or whose picture is
// too large to decode safely, is refused with a message naming it; nothing
// is returned then.
#pragma once

#include <QString>

#include <optional>
#include <vector>

class QIODevice;
class QImage;

// Largest side of a source picture in pixels; larger pictures are scaled down to it.
inline constexpr int kMaxSourceSide = 512;

// Decoding budget in megabytes, at the depth the picture decodes into: a
// picture that needs more is refused before it is decoded (with its size and
// what it would take), so a huge file cannot exhaust the memory.
inline constexpr int kSourceAllocationLimitMB = 256;

struct SourcePicture {
    int width = 0;      // picture width in pixels, 1 .. 512
    int height = 0;     // picture height in pixels, 1 .. 512
    int texWidth = 0;   // power of two >= width
    int texHeight = 0;  // power of two >= height
    std::vector<unsigned char> texels; // texWidth * texHeight * 4 bytes, RGBA
};

// The smallest power of two (1, 2, 4, ..) not below n; 1 for n <= 1.
int PowerOfTwoAtLeast(int n);

// Texels of a picture already in memory. REQUIRES: a non-null image.
SourcePicture SourcePictureFromImage(const QImage& image);

// Reads fileName and converts it. On failure returns nothing and sets *error
// to a message for the user that names the file.
std::optional<SourcePicture> LoadSourcePicture(const QString& fileName, QString* error);

// The same checks and conversion for a picture already open in `device`
// (read from its current position; `fileName` only names it in messages and
// gives the format hint). The entry point of the picture loader's fuzz target,
// which lowers the decoding budget so that a 20-byte header claiming a picture
// of the full budget costs milliseconds instead of most of a second.
std::optional<SourcePicture> ReadSourcePicture(QIODevice& device, const QString& fileName, QString* error,
                                               int allocationLimitMB = kSourceAllocationLimitMB);
