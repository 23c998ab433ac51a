// Source pictures: scaling, power-of-two textures, orientation, colours, the
// picture kinds Qt reads, and the files that are refused.
#include "io/SourcePicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

// libjpeg writes the CMYK JPEG that Qt cannot write.
#include <cstdio>
#include <jpeglib.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours and from its mirror
// images, so a flip, a shift or swapped channels all show.
QImage Pattern(int w, int h, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x + 2 * y) % 251));
    return image;
}

// 256 grey-ish palette colours; saved as BMP this is an 8-bit palette file.
QImage Palette8(int w, int h)
{
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgb(i, 255 - i, (i * 5) % 256));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x + 3 * y) % 256));
    return image;
}

QRgb Texel(const SourcePicture& pic, int row, int col)
{
    const unsigned char* t = &pic.texels[(std::size_t(row) * pic.texWidth + col) * 4];
    EXPECT_EQ(t[3], 255) << "alpha at " << row << "," << col;
    return qRgb(t[0], t[1], t[2]);
}

// Every texel: the reference's pixel at (col, row) inside the picture, black
// outside it. Reports the first few differences only.
void ExpectTexels(const SourcePicture& pic, const QImage& reference)
{
    ASSERT_EQ(pic.texels.size(), std::size_t(pic.texWidth) * pic.texHeight * 4);
    int faults = 0;
    for (int r = 0; r < pic.texHeight && faults < 5; ++r) {
        for (int c = 0; c < pic.texWidth && faults < 5; ++c) {
            const bool inside = r < pic.height && c < pic.width;
            const QRgb want = inside ? (reference.pixel(c, r) | 0xff000000u) : qRgb(0, 0, 0);
            const QRgb got = Texel(pic, r, c);
            if (got != want) {
                ++faults;
                ADD_FAILURE() << "texel row " << r << " col " << c << ": got " << std::hex << got
                              << " want " << want;
            }
        }
    }
}

class SourcePictureFiles : public ::testing::Test {
protected:
    QString Save(const QImage& image, const QString& name, const char* format = nullptr)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// The picture `path` loads as, or nothing (reported); its sizes are held
// against `want` (width, height, texture width, texture height).
std::optional<SourcePicture> LoadSized(const QString& path, const std::array<int, 4>& want)
{
    QString error;
    std::optional<SourcePicture> pic = LoadSourcePicture(path, &error);
    EXPECT_TRUE(pic) << error.toStdString();
    if (pic) {
        EXPECT_EQ((std::array{pic->width, pic->height, pic->texWidth, pic->texHeight}), want);
    }
    return pic;
}

struct LoadCase {
    const char* name;
    std::function<QImage()> make;
    const char* file;
    int width, height, texWidth, texHeight;
};

TEST_F(SourcePictureFiles, ReadsEachKindUprightAndPadded)
{
    const LoadCase cases[] = {
        {"24-bit 512 x 512", [] { return Pattern(512, 512); }, "full.bmp", 512, 512, 512, 512},
        {"24-bit 256 x 256", [] { return Pattern(256, 256); }, "half.bmp", 256, 256, 256, 256},
        {"300 x 100 gets a 512 x 128 texture", [] { return Pattern(300, 100); }, "strip.bmp", 300, 100, 512, 128},
        {"PNG", [] { return Pattern(200, 120, QImage::Format_RGB32); }, "photo.png", 200, 120, 256, 128},
        {"8-bit palette BMP", [] { return Palette8(70, 33); }, "palette.bmp", 70, 33, 128, 64},
        {"one pixel", [] { return Pattern(1, 1); }, "dot.bmp", 1, 1, 1, 1},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = c.make();
        const std::optional<SourcePicture> pic =
            LoadSized(Save(image, c.file), {c.width, c.height, c.texWidth, c.texHeight});
        ASSERT_TRUE(pic);
        ExpectTexels(*pic, image);
    }
}

// A picture whose longer side passes 512 is scaled down whole to fit the
// texture, its shape kept: each quadrant of a four-colour picture lands in
// the same quadrant of the texture, not just the top-left corner's colour.
TEST_F(SourcePictureFiles, LargerPicturesAreScaledDownWhole)
{
    const auto quadrants = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, y < h / 2 ? (x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                               : (x < w / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
        return image;
    };
    const struct {
        const char* name;
        int w, h;
        const char* file;
        int width, height, texWidth, texHeight;
    } cases[] = {
        {"1024 x 1024", 1024, 1024, "square.png", 512, 512, 512, 512},
        {"600 x 200 keeps its shape", 600, 200, "wide.bmp", 512, 171, 512, 256},
        {"40 x 600 keeps its shape", 40, 600, "tall.bmp", 34, 512, 64, 512},
        {"4000 x 3000 photograph", 4000, 3000, "photo.jpg", 512, 384, 512, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SourcePicture> pic =
            LoadSized(Save(quadrants(c.w, c.h), c.file), {c.width, c.height, c.texWidth, c.texHeight});
        ASSERT_TRUE(pic);
        // Well inside each quadrant, away from the blended seams.
        const int top = c.height / 4, bottom = c.height * 3 / 4, left = c.width / 4, right = c.width * 3 / 4;
        const auto near = [](QRgb got, QRgb want) {
            return std::abs(qRed(got) - qRed(want)) < 8 && std::abs(qGreen(got) - qGreen(want)) < 8 &&
                   std::abs(qBlue(got) - qBlue(want)) < 8;
        };
        EXPECT_TRUE(near(Texel(*pic, top, left), qRgb(255, 0, 0)));
        EXPECT_TRUE(near(Texel(*pic, top, right), qRgb(0, 255, 0)));
        EXPECT_TRUE(near(Texel(*pic, bottom, left), qRgb(0, 0, 255)));
        EXPECT_TRUE(near(Texel(*pic, bottom, right), qRgb(255, 255, 255)));
        // The texture beyond the picture stays black.
        if (c.height < c.texHeight) {
            EXPECT_EQ(Texel(*pic, c.texHeight - 1, 0), qRgb(0, 0, 0));
        }
        if (c.width < c.texWidth) {
            EXPECT_EQ(Texel(*pic, 0, c.texWidth - 1), qRgb(0, 0, 0));
        }
    }
}

// A light disc in the middle of a large dark picture is in the middle of
// the texture (cropping kept only the dark corner, and the fit then found
// no light pixel).
TEST_F(SourcePictureFiles, LargePictureKeepsItsMiddle)
{
    constexpr int kSide = 3000;
    QImage image(kSide, kSide, QImage::Format_Grayscale8);
    image.fill(0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if ((x - kSide / 2) * (x - kSide / 2) + (y - kSide / 2) * (y - kSide / 2) < (kSide / 4) * (kSide / 4))
                image.scanLine(y)[x] = 255;
    QString error;
    const std::optional<SourcePicture> pic = LoadSourcePicture(Save(image, "disc.png"), &error);
    ASSERT_TRUE(pic) << error.toStdString();
    EXPECT_EQ(Texel(*pic, 256, 256), qRgb(255, 255, 255));
    EXPECT_EQ(Texel(*pic, 10, 10), qRgb(0, 0, 0));
}

TEST_F(SourcePictureFiles, PaletteBitmapIsReallyEightBit)
{
    // Guards the case above: Qt writes fewer bits for small palettes.
    const QString path = Save(Palette8(8, 8), "p.bmp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().at(28), 8);
}

TEST_F(SourcePictureFiles, JpegReadsThroughItsPlugin)
{
    const QString path = Save(Pattern(64, 48, QImage::Format_RGB32), "photo.jpg", "JPEG");
    QString error;
    const std::optional<SourcePicture> pic = LoadSourcePicture(path, &error);
    ASSERT_TRUE(pic) << error.toStdString();
    EXPECT_EQ(pic->width, 64);
    EXPECT_EQ(pic->height, 48);
    ExpectTexels(*pic, QImage(path)); // lossy: held against Qt's own decoding
}

TEST(SourcePictureFromImage, TransparentPartsBecomeBlack)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(200, 100, 0, 128));
    image.setPixel(3, 0, qRgba(0, 0, 0, 0));
    const SourcePicture pic = SourcePictureFromImage(image);
    EXPECT_EQ(Texel(pic, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Texel(pic, 0, 1), qRgb(255, 255, 255));
    const QRgb half = Texel(pic, 0, 2);
    EXPECT_NEAR(qRed(half), 100, 1);
    EXPECT_NEAR(qGreen(half), 50, 1);
    EXPECT_EQ(qBlue(half), 0);
}

TEST(PowerOfTwoAtLeast, Table)
{
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {100, 128}, {300, 512}, {512, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(PowerOfTwoAtLeast(c[0]), c[1]);
    }
}

// CRC-32 as PNG chunks carry it, so a forged header passes libpng's check.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutLE(QByteArray& b, int offset, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xff);
}

QByteArray BE32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * (3 - i))) & 0xff);
    return b;
}

// A bitmap header that claims width x height pixels of 24 bits, with no
// pixels behind it.
QByteArray HugeBmpHeader(quint32 width, quint32 height)
{
    QByteArray b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLE(b, 2, 54, 4);
    PutLE(b, 10, 54, 4);
    PutLE(b, 14, 40, 4);
    PutLE(b, 18, width, 4);
    PutLE(b, 22, height, 4);
    PutLE(b, 26, 1, 2);
    PutLE(b, 28, 24, 2);
    return b;
}

// `depthAndType`: the IHDR's bit depth and colour type (8-bit RGB unless given).
QByteArray HugePngHeader(quint32 width, quint32 height, QByteArray depthAndType = QByteArray("\x08\x02", 2))
{
    QByteArray ihdr = "IHDR" + BE32(width) + BE32(height);
    ihdr += depthAndType + QByteArray("\x00\x00\x00", 3); // no interlace
    // The header is read up to the first data chunk, so one must follow.
    const QByteArray idat = "IDAT";
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + BE32(13) + ihdr + BE32(Crc32(ihdr)) + BE32(0) + idat +
           BE32(Crc32(idat));
}

TEST_F(SourcePictureFiles, RefusesUnreadableFilesWithAMessageNamingThem)
{
    const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Pattern(64, 64).save(&buffer, "PNG");
        return bytes;
    }();
    struct Refused {
        const char* name;
        QString path;
        const char* reason; // a word the message must contain, or empty
    };
    const Refused cases[] = {
        {"missing file", dir.filePath("nothing.bmp"), ""},
        {"empty file", WriteBytes("empty.bmp", {}), ""},
        {"text named .bmp", WriteBytes("text.bmp", "this is not a picture\n"), ""},
        {"truncated PNG", WriteBytes("cut.png", png.left(png.size() / 2)), ""},
        {"bitmap header of 10000 x 10000", WriteBytes("huge.bmp", HugeBmpHeader(10000, 10000)), "too large"},
        {"PNG header of 10000 x 10000", WriteBytes("huge.png", HugePngHeader(10000, 10000)), "too large"},
        // 16-bit grey and alpha decodes at 8 bytes a pixel: 489 MB, not the
        // 245 MB that 4 bytes a pixel would make.
        {"16-bit grey and alpha PNG of 8000 x 8000",
         WriteBytes("deep.png", HugePngHeader(8000, 8000, QByteArray("\x10\x04", 2))), "489 MB"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(LoadSourcePicture(c.path, &error));
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

QByteArray Encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A 2 x 2 24-bit BMP stored top row first (negative height): red, green over
// blue, white.
QByteArray TopDownBmp()
{
    QByteArray b = HugeBmpHeader(2, quint32(-2));
    PutLE(b, 2, 54 + 16, 4);
    b += QByteArray("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    b += QByteArray("\xff\x00\x00\xff\xff\xff\x00\x00", 8);
    return b;
}

// A looping GIF of two 1 x 1 frames, red then black.
QByteArray TwoFrameGif()
{
    const QByteArray frame = QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8) +
                             QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + QByteArray("\xff\x00\x00\x00\x00\x00", 6) +
           QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19) + frame +
           QByteArray("\x02\x02\x44\x01\x00", 5) + frame + QByteArray("\x02\x02\x4c\x01\x00", 5) + "\x3b";
}

// A grey PNG of w x h pixels, made without holding more than its own rows.
QByteArray GreyPng(int w, int h)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(128);
    return Encoded(image, "png");
}

// A 16 x 8 CMYK JPEG, red on the left half and blue on the right, its inks
// stored inverted (255 = none) as Adobe's programs write CMYK and as Qt's
// reader takes it. Quality 100 and colour blocks of 8 x 8: every value comes
// back exactly.
QByteArray CmykJpeg()
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(16 * 4);
    for (int x = 0; x < 16; ++x) {
        // Red: no cyan, full magenta and yellow; blue: full cyan and magenta.
        const JSAMPLE ink[4] = {x < 8 ? JSAMPLE(0) : JSAMPLE(255), 255, x < 8 ? JSAMPLE(255) : JSAMPLE(0), 0};
        for (int k = 0; k < 4; ++k)
            row[std::size_t(x) * 4 + std::size_t(k)] = JSAMPLE(255 - ink[k]);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// An icon (.ico) with one picture, stored as the PNG `png` of side x side.
QByteArray IconHolding(const QByteArray& png, int side)
{
    QByteArray head(6 + 16, '\0');
    PutLE(head, 2, 1, 2); // an icon
    PutLE(head, 4, 1, 2); // one entry:
    PutLE(head, 6, quint32(side), 1);
    PutLE(head, 7, quint32(side), 1);
    PutLE(head, 10, 1, 2);  // planes
    PutLE(head, 12, 32, 2); // bits per pixel
    PutLE(head, 14, quint32(png.size()), 4);
    PutLE(head, 18, quint32(head.size()), 4); // where the PNG starts
    return head + png;
}

long PeakRssMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Pictures made to be awkward: each is either loaded correctly or refused
// with a message naming the file, never a crash, and decoding stays within
// the allocation limit (plus what the test itself holds).
TEST_F(SourcePictureFiles, HostilePicturesLoadCorrectlyOrAreRefused)
{
    const QImage pattern = Pattern(512, 512);
    const QByteArray jpeg = Encoded(pattern, "jpeg");
    const QByteArray progressive = Encoded(pattern, "jpeg", true);
    const QByteArray png = Encoded(pattern, "png");
    const QByteArray bmp = Encoded(pattern, "bmp");
    const QByteArray icon = Encoded(Pattern(16, 16), "png");
    QImage deep(3, 2, QImage::Format_RGBX64);
    deep.fill(QColor::fromRgba64(0x1234, 0x8000, 0xffff));
    const int side = 8192; // side * side * 4 bytes is the allocation limit exactly
    static_assert(qint64(side) * side * 4 == qint64(kSourceAllocationLimitMB) * 1024 * 1024);

    struct Case {
        const char* what;
        QString path;
        const char* refusal; // in the message when refused; nullptr when it loads
        QRgb topLeft;        // the first texel when it loads
        int width, height;
    } cases[] = {
        {"truncated PNG", WriteBytes("cut.png", png.left(png.size() / 2)), "", 0, 0, 0},
        {"PNG cut inside a chunk's header", WriteBytes("cut-header.png", png.left(33 + 4)),
         "the file ends inside a chunk's header", 0, 0, 0},
        {"truncated JPEG", WriteBytes("cut.jpg", jpeg.left(jpeg.size() / 2)), "damaged", 0, 0, 0},
        {"half a progressive JPEG", WriteBytes("half.jpg", progressive.left(progressive.size() / 2)), "damaged", 0,
         0, 0},
        {"BMP of 512 x 512 with 1000 bytes of pixels", WriteBytes("cut.bmp", bmp.left(54 + 1000)),
         "the file ends after 1054 of the 786486 bytes", 0, 0, 0},
        {"PNG header of 100000 x 100000", WriteBytes("vast.png", HugePngHeader(100000, 100000)), "too large", 0, 0,
         0},
        // Row bytes times height overflow 64 bits (found by the fuzz target).
        {"BMP header of 2^31 - 1 squared pixels of 24 bits",
         WriteBytes("overflow.bmp", HugeBmpHeader(0x7fffffff, 0x7fffffff)), "", 0, 0, 0},
        // libpng allocates a chunk's claimed length before reading it
        // (found by the fuzz target): refused before the reader starts.
        {"PNG with a text chunk claiming 1.9 GB before its pixels",
         WriteBytes("claims.png", png.left(33) + BE32(1946157093) + "tEXtComment" + png.mid(33)),
         "the file ends inside a chunk that claims 1946157093 bytes", 0, 0, 0},
        {"PNG with a text chunk claiming 1.9 GB after its pixels",
         WriteBytes("claims-late.png", png.chopped(12) + BE32(1946157093) + "tEXtComment"),
         "the file ends inside a chunk", 0, 0, 0},
        // Qt's icon reader hands a PNG picture inside to libpng (found by
        // the fuzz target): the same check, wherever the PNG starts.
        {"icon holding a PNG with a text chunk claiming 1.9 GB",
         WriteBytes("claims.ico", IconHolding(icon.left(33) + BE32(1946157093) + "tEXtComment" + icon.mid(33), 16)),
         "the file ends inside a chunk that claims 1946157093 bytes", 0, 0, 0},
        {"icon holding a PNG", WriteBytes("icon.ico", IconHolding(icon, 16)), nullptr, Pattern(16, 16).pixel(0, 0),
         16, 16},
        {"BMP with a negative height", WriteBytes("topdown.bmp", TopDownBmp()), nullptr, qRgb(255, 0, 0), 2, 2},
        {"1 x 1", Save(Pattern(1, 1), "dot.png"), nullptr, Pattern(1, 1).pixel(0, 0), 1, 1},
        {"16-bit PNG", Save(deep, "deep.png"), nullptr, qRgb(0x12, 0x80, 0xff), 3, 2},
        {"GIF animation: its first frame", WriteBytes("anim.gif", TwoFrameGif()), nullptr, qRgb(255, 0, 0), 1, 1},
        {"CMYK JPEG", WriteBytes("cmyk.jpg", CmykJpeg()), nullptr, qRgb(255, 0, 0), 16, 8},
        {"one pixel row past the allocation limit", WriteBytes("over.png", HugePngHeader(side + 1, side)),
         "too large", 0, 0, 0},
        {"exactly at the allocation limit", WriteBytes("limit.png", GreyPng(side, side)), nullptr,
         qRgb(128, 128, 128), 512, 512},
    };
    const long before = PeakRssMB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const std::optional<SourcePicture> pic = LoadSourcePicture(c.path, &error);
        if (c.refusal) {
            EXPECT_FALSE(pic);
            EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(c.refusal))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(pic) << error.toStdString();
        EXPECT_EQ(pic->width, c.width);
        EXPECT_EQ(pic->height, c.height);
        EXPECT_EQ(Texel(*pic, 0, 0), c.topLeft);
    }
    EXPECT_EQ(Texel(*LoadSourcePicture(dir.filePath("topdown.bmp"), nullptr), 1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(Texel(*LoadSourcePicture(dir.filePath("cmyk.jpg"), nullptr), 7, 15), qRgb(0, 0, 255));
    // The picture at the limit decodes as 64 MB of grey; a margin of a
    // second limit allows for Qt's own buffers and the test's.
    EXPECT_LT(PeakRssMB() - before, 2 * kSourceAllocationLimitMB);
}

// "Load image" of a FIFO or a device is refused at once: opening one to
// read would wait for a writer for good.
TEST_F(SourcePictureFiles, SpecialFilesAreRefusedWithoutWaiting)
{
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(LoadSourcePicture(path, &error));
        EXPECT_EQ(error, "Cannot load the picture \"" + path + "\": Not a regular file.");
    }
}

} // namespace
