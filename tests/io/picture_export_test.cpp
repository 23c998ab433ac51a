// Picture export: the read-back turned upright, the files written (24-bit
// BMP or PNG, never destroying a file on failure), and the names of single
// pictures and series.
#include "io/PictureExport.h"
#include "io/PictureNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A read-back as OpenGL returns it: rows from the bottom up. The bottom half
// of the panel is white, the top half a colour whose channels all differ.
std::vector<unsigned char> LowerHalfWhite(int size, QRgb top)
{
    // The cast comes first so that the whole product is computed in size_t. Rows are packed
    // without padding: 512 gives 512 * 512 * 3 = 786432 bytes.
    std::vector<unsigned char> rgb(std::size_t(size) * size * 3);
    for (int row = 0; row < size; ++row) {
        // Row 0 is the bottom here, so for 512 the rows 0 to 255 are white; once turned upright
        // they are image rows 256 to 511, as ExpectHalves checks.
        const QRgb c = row < size / 2 ? qRgb(255, 255, 255) : top;
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &rgb[(std::size_t(row) * size + x) * 3];
            p[0] = qRed(c);
            p[1] = qGreen(c);
            p[2] = qBlue(c);
        }
    }
    return rgb;
}

// Reads a little-endian number of up to four bytes, starting from its highest byte: 00 02 00 00
// gives 0x200 = 512. The quint8 cast keeps bytes above 127 from being sign-extended into the
// higher bits. The caller must ensure that the bytes exist.
quint32 LE(const QByteArray& b, int offset, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[offset + i]);
    return v;
}

// A file that cannot be opened reads as empty, so comparing it with expected content fails.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Samples the corners, the edges and both sides of the border between rows 255 and 256, so a flip
// or a shift by one row shows. A wrong size ends only this helper, not the calling test.
void ExpectHalves(const QImage& image, QRgb top)
{
    ASSERT_EQ(image.size(), QSize(512, 512));
    for (int y : {0, 100, 255, 256, 400, 511}) {
        for (int x : {0, 300, 511}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            // Forcing the alpha byte to opaque leaves only the colour to compare; qRgb values are
            // opaque too.
            EXPECT_EQ(image.pixel(x, y) | 0xff000000u, y < 256 ? top : qRgb(255, 255, 255));
        }
    }
}

// Exchanging red and blue would turn this into (200, 20, 10), which the white half could not
// reveal.
constexpr QRgb kTop = qRgb(10, 20, 200);

TEST(PictureFromReadBack, FirstRowIsThePanelsTopRow)
{
    const QImage image = PictureFromReadBack(LowerHalfWhite(512, kTop), 512);
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    ExpectHalves(image, kTop);
}

// Each test gets its own fixture object, hence a fresh folder that is removed with its files
// afterwards.
class ExportFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QImage picture = PictureFromReadBack(LowerHalfWhite(512, kTop), 512);
};

TEST_F(ExportFiles, BmpIsUncompressed24Bit512SquareAndUpright)
{
    const QString path = dir.filePath("pic.bmp");
    ASSERT_EQ(WritePicture(picture, path), QString());
    const QByteArray bytes = ReadAll(path);
    // Must stop the test on failure: the checks below index into the 14 + 40 header bytes.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(LE(bytes, 18, 4), 512u);  // width
    EXPECT_EQ(LE(bytes, 22, 4), 512u);  // height, positive: rows stored bottom-up
    EXPECT_EQ(LE(bytes, 28, 2), 24u);   // bits per pixel
    EXPECT_EQ(LE(bytes, 30, 4), 0u);    // no compression
    // The exact size holds because a row of 512 * 3 = 1536 bytes is already a multiple of four, so
    // BMP adds no padding.
    EXPECT_EQ(bytes.size(), 54 + 512 * 512 * 3);
    // The first stored row is the bottom row: white, stored blue, green, red.
    const int pixels = int(LE(bytes, 10, 4));
    EXPECT_EQ(quint8(bytes[pixels]), 255);
    // The last stored row is the top row: (10, 20, 200) as 200, 20, 10.
    const int topRow = pixels + 511 * 512 * 3;
    EXPECT_EQ(quint8(bytes[topRow]), 200);
    EXPECT_EQ(quint8(bytes[topRow + 1]), 20);
    EXPECT_EQ(quint8(bytes[topRow + 2]), 10);
    ExpectHalves(QImage(path), kTop);
}

TEST_F(ExportFiles, PngByExtension)
{
    for (const char* name : {"pic.png", "PIC.PNG"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_EQ(WritePicture(picture, path), QString());
        // Checks the content, since a BMP written under a .png name would still load as a picture.
        EXPECT_TRUE(ReadAll(path).startsWith("\x89PNG"));
        ExpectHalves(QImage(path), kTop);
    }
}

// The fast level changes the file, not the picture: a busy picture (which
// the two levels pack differently) reads back the same from both.
TEST_F(ExportFiles, FastPngHoldsTheSamePixels)
{
    QImage busy(512, 512, QImage::Format_RGB888);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            busy.setPixel(x, y, qRgb((x * y) % 256, (x ^ y) % 256, (x * 7 + y * 3) % 97));
    const QString normal = dir.filePath("normal.png");
    const QString fast = dir.filePath("fast.png");
    ASSERT_EQ(WritePicture(busy, normal), QString());
    ASSERT_EQ(WritePicture(busy, fast, PngCompression::Fast), QString());
    EXPECT_TRUE(ReadAll(fast).startsWith("\x89PNG"));
    // Without this, a compression argument that was ignored would pass the pixel checks below.
    EXPECT_NE(ReadAll(fast), ReadAll(normal));
    // Comparing QImages also depends on their format, and the PNG reader may choose another one
    // than RGB888.
    EXPECT_EQ(QImage(fast).convertToFormat(QImage::Format_RGB888), busy);
    EXPECT_EQ(QImage(normal).convertToFormat(QImage::Format_RGB888), busy);
}

TEST_F(ExportFiles, FailedWriteReportsAndKeepsTheOldFile)
{
    const QString path = dir.filePath("keep.bmp");
    {
        // The inner scope closes the file, so its bytes are on disk before the failing write.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    // A null picture makes the writer fail after the file was opened.
    const QString error = WritePicture(QImage(), path);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("precious"));
    // A partial file left under a visible name would appear in this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.bmp"});
}

TEST_F(ExportFiles, FolderThatDoesNotExistIsReported)
{
    const QString path = dir.filePath("no/such/folder/pic.bmp");
    const QString error = WritePicture(picture, path);
    EXPECT_TRUE(error.startsWith("Cannot create file")) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PictureNames, SaveImage)
{
    // Only a known picture extension counts: "v1.2" and "pic.jpg" are kept whole and get .bmp
    // appended.
    const char* cases[][2] = {
        {"pic", "pic.bmp"},
        {"pic.bmp", "pic.bmp"},
        {"pic.BMP", "pic.BMP"},
        {"pic.png", "pic.png"},
        {"pic.jpg", "pic.jpg.bmp"},
        {"v1.2", "v1.2.bmp"},
        {"/home/u/my.folder/pic", "/home/u/my.folder/pic.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(SaveImageFileName(c[0]), QString(c[1]));
    }
}

TEST(PictureNames, AnimationSeries)
{
    struct Case {
        const char* chosen;
        int k;
        const char* name;
    };
    // The number has at least three digits and grows beyond 999. Unlike for single pictures, an
    // unknown extension is replaced ("clip.jpeg" becomes "clip005.bmp"), while the leading dot of
    // ".hidden" starts no extension.
    const Case cases[] = {
        {"spiral", 1, "spiral001.bmp"},
        {"spiral", 2, "spiral002.bmp"},
        {"anim.bmp", 3, "anim003.bmp"},
        {"anim.BMP", 10, "anim010.bmp"},
        {"anim.png", 1, "anim001.png"},
        {"anim.bmp", 99, "anim099.bmp"},
        {"anim.bmp", 100, "anim100.bmp"},
        {"anim.bmp", 120, "anim120.bmp"},
        {"anim.bmp", 1000, "anim1000.bmp"},
        {"clip.jpeg", 5, "clip005.bmp"},
        {"/tmp/my.folder/spiral", 7, "/tmp/my.folder/spiral007.bmp"},
        {"/tmp/.hidden", 1, "/tmp/.hidden001.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen << " #" << c.k);
        EXPECT_EQ(AnimationFileName(c.chosen, c.k), QString(c.name));
    }
}

TEST(PictureNames, FrameCount)
{
    struct Case {
        const char* text;
        std::optional<int> count;
    };
    // Parsing accepts zero, negative numbers, a plus sign and surrounding blanks; 99999999999
    // fails because it exceeds the int maximum of 2147483647.
    const Case cases[] = {
        {"10", 10}, {"0", 0}, {"-5", -5}, {"120", 120}, {" 3 ", 3}, {"+4", 4},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.5", std::nullopt}, {"12x", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        EXPECT_EQ(ParseFrameCount(c.text, &error), c.count);
        // Success must leave the error empty, and failure must quote the text as typed.
        if (c.count)
            EXPECT_TRUE(error.isEmpty());
        else
            EXPECT_EQ(error, QStringLiteral("'%1' is not a valid integer value").arg(c.text));
    }
}

} // namespace
