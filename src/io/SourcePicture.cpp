#include "io/SourcePicture.h"

#include "io/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

QString FailedMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot load the picture \"%1\": %2.").arg(fileName, reason);
}

// The picture as opaque RGBX bytes (R, G, B, 255 per pixel). Transparent
// parts become black, the colour the iteration treats as empty; a plain
// conversion would keep whatever colour hides under alpha 0.
QImage OpaqueRgbx(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGBX8888);
    QImage out(image.size(), QImage::Format_RGBX8888);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

// The bytes the reader allocates to decode the picture: its size at the
// depth of the format it decodes into (a 16-bit PNG takes 8 bytes a pixel,
// not 4); 4 bytes a pixel when the reader cannot tell beforehand.
qint64 DecodeBytes(QSize size, QImage::Format format)
{
    const qint64 bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return (qint64(size.width()) * bits + 7) / 8 * size.height();
}

// The size a picture is shown at in the texture: as it is when no side
// passes kMaxSourceSide, else scaled down until the longer side fits, its
// shape kept (each side at least one pixel).
QSize TextureFitSize(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= kMaxSourceSide)
        return size;
    const auto side = [&](int n) { return std::max(1, int(std::lround(double(n) * kMaxSourceSide / longer))); };
    return QSize(side(size.width()), side(size.height()));
}

// Qt's JPEG reader reports a cut or damaged file only as a warning (category
// "qt.gui.imageio.jpeg": "Corrupt JPEG data: premature end of data
// segment") and still returns what it decoded, grey below the cut. While one
// picture is read, the image readers' warnings are caught here instead of
// printed; any of them refuses the picture. Other messages pass on to the
// handler that was installed before.
class ReaderWarnings {
public:
    ReaderWarnings()
    {
        current_ = this;
        previous_ = qInstallMessageHandler(&Handle);
    }
    ~ReaderWarnings()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    ReaderWarnings(const ReaderWarnings&) = delete;
    ReaderWarnings& operator=(const ReaderWarnings&) = delete;

    const QString& First() const { return first_; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Qt's PNG reader passes libpng's own errors on without a category.
        const bool fromReader = (context.category && std::strncmp(context.category, "qt.gui.imageio", 14) == 0) ||
                                message.startsWith(QLatin1String("libpng "));
        if (current_ && fromReader) {
            if (current_->first_.isEmpty())
                current_->first_ = message;
            return;
        }
        if (previous_)
            previous_(type, context, message);
    }

    static inline ReaderWarnings* current_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
    QString first_;
};

// An uncompressed BMP whose pixel rows end before the height in its header
// says: Qt's BMP reader stops at the end of the file and returns the picture
// with the missing rows black, without a word. Empty when the file is whole
// or not such a BMP (compressed ones are left to the reader).
QString CutBmp(QIODevice& file)
{
    const QByteArray h = file.peek(34);
    if (h.size() < 34 || !h.startsWith("BM"))
        return {};
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(h.constData() + at); };
    const auto i32 = [&](int at) { return qFromLittleEndian<qint32>(h.constData() + at); };
    const quint32 headerSize = u32(14);
    const quint32 compression = u32(30);
    if (headerSize < 40 || (compression != 0 && compression != 3))
        return {};
    const qint64 width = i32(18), height = std::abs(qint64(i32(22)));
    const qint64 bits = qFromLittleEndian<quint16>(h.constData() + 28);
    if (width <= 0)
        return {};
    // Width and bits fit easily in 64 bits; rows times height need not (a
    // forged header of 2^31 x 2^31): such a file is short by any measure.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    const qint64 offset = u32(10);
    const qint64 needed = height > 0 && rowBytes > (std::numeric_limits<qint64>::max() - offset) / height
                              ? std::numeric_limits<qint64>::max()
                              : offset + rowBytes * height;
    if (file.size() >= needed)
        return {};
    return QStringLiteral("the file ends after %1 of the %2 bytes its header promises").arg(file.size()).arg(needed);
}

// The chunks of the PNG stream that starts at `from`: a problem when one
// claims more bytes than the file has left.
QString CutPngStream(QIODevice& file, qint64 from, qint64 end)
{
    for (qint64 at = from + 8; at < end;) {
        // A file cut inside a chunk's header would reach libpng, which
        // prints its own "Read Error" line before failing.
        if (at + 8 > end)
            return QStringLiteral("the file ends inside a chunk's header");
        char header[8];
        if (!file.seek(at) || file.read(header, 8) != 8)
            break;
        const qint64 length = qFromBigEndian<quint32>(header);
        const QByteArray type = QByteArray(header + 4, 4);
        // Length, type, data and CRC.
        if (length > end - at - 12)
            return QStringLiteral("the file ends inside a chunk that claims %1 bytes").arg(length);
        if (type == "IEND")
            break;
        at += 12 + length;
    }
    return {};
}

// A PNG whose chunk claims more bytes than the file has left: libpng
// allocates a text or profile chunk's whole claimed length before reading
// it (nearly 2 GB for a 300-byte file, beyond any decoding budget), and a
// cut file otherwise ends in libpng's own "Read Error" line on stderr. Every
// PNG stream in the file is checked, not only one at its start: an icon's
// pictures may be PNGs, which Qt's icon reader hands to libpng (found by
// the fuzz target: an 1 KB icon that asked for 800 MB). The chunk headers
// are walked without reading the data between them, and the signature is
// looked for a megabyte at a time; the device is left where it was. Empty
// when every chunk up to IEND (or the end of the file) fits, when the file
// holds no PNG, or when the device cannot seek.
QString CutPng(QIODevice& file)
{
    if (file.isSequential())
        return {};
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr qint64 kBlock = qint64{1} << 20;
    const qint64 start = file.pos();
    const qint64 end = file.size();
    QString problem;
    for (qint64 at = start; problem.isEmpty() && at + 8 <= end; at += kBlock) {
        // Each block reads 7 bytes into the next, so that a signature across
        // the boundary is found, once: in the block where it starts.
        if (!file.seek(at))
            break;
        const QByteArray block = file.read(std::min(kBlock + 7, end - at));
        for (qsizetype i = block.indexOf(kSignature); i >= 0 && i < kBlock && problem.isEmpty();
             i = block.indexOf(kSignature, i + 1))
            problem = CutPngStream(file, at + i, end);
    }
    file.seek(start);
    return problem;
}

} // namespace

int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

SourcePicture SourcePictureFromImage(const QImage& image)
{
    SourcePicture pic;
    const QSize fitted = TextureFitSize(image.size());
    pic.width = fitted.width();
    pic.height = fitted.height();
    pic.texWidth = PowerOfTwoAtLeast(pic.width);
    pic.texHeight = PowerOfTwoAtLeast(pic.height);

    // A larger picture is scaled down whole before it is converted: only
    // the scaled pixels are worth the work, and the smooth scaling weighs
    // transparent parts by their alpha before they become black.
    const QImage rgbx = OpaqueRgbx(fitted == image.size()
                                       ? image
                                       : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    pic.texels.assign(std::size_t(pic.texWidth) * pic.texHeight * 4, 0);
    for (std::size_t i = 3; i < pic.texels.size(); i += 4)
        pic.texels[i] = 255;
    const std::size_t rowBytes = std::size_t(pic.width) * 4;
    for (int r = 0; r < pic.height; ++r)
        std::memcpy(&pic.texels[std::size_t(r) * pic.texWidth * 4], rgbx.constScanLine(r), rowBytes);
    return pic;
}

std::optional<SourcePicture> LoadSourcePicture(const QString& fileName, QString* error)
{
    QFile file;
    if (QString why = OpenRegularFile(file, fileName); !why.isEmpty()) {
        if (error)
            *error = FailedMessage(fileName, why);
        return std::nullopt;
    }
    return ReadSourcePicture(file, fileName, error);
}

std::optional<SourcePicture> ReadSourcePicture(QIODevice& device, const QString& fileName, QString* error,
                                               int allocationLimitMB)
{
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = FailedMessage(fileName, reason);
        return std::nullopt;
    };
    // An empty file is no picture of any format; said as such rather than
    // as a reader's "Unable to read image data".
    if (device.size() == 0 && !device.isSequential())
        return refuse(QStringLiteral("the file is empty"));
    // Read from the header before the image reader moves the position.
    const QString cut = CutBmp(device);
    // Before the reader looks at the header: libpng allocates what a chunk
    // claims even while reading the size.
    if (const QString cutPng = CutPng(device); !cutPng.isEmpty())
        return refuse(cutPng);
    // The suffix is a hint only: the reader still goes by the content.
    QImageReader reader(&device, QFileInfo(fileName).suffix().toLatin1());
    reader.setAllocationLimit(allocationLimitMB);
    // A photo turned by its orientation tag is shown the way viewers show it.
    reader.setAutoTransform(true);
    ReaderWarnings warnings;
    // Formats that know their size from the header are checked before any
    // pixel is decoded; the others meet the allocation limit while decoding.
    const QSize size = reader.size();
    if (size.isValid()) {
        const qint64 bytes = DecodeBytes(size, reader.imageFormat());
        const qint64 limit = qint64(allocationLimitMB) * 1024 * 1024;
        if (bytes > limit)
            return refuse(QStringLiteral("it is %1 x %2 pixels, too large to load: decoding it takes %3 MB, more "
                                         "than the %4 MB a source picture may take")
                              .arg(size.width())
                              .arg(size.height())
                              .arg((bytes + 1024 * 1024 - 1) / (1024 * 1024))
                              .arg(allocationLimitMB));
    }
    if (!cut.isEmpty())
        return refuse(cut);
    const QImage image = reader.read();
    if (image.isNull())
        return refuse(reader.errorString());
    if (!warnings.First().isEmpty())
        return refuse(QStringLiteral("the picture is damaged (%1)").arg(warnings.First()));
    return SourcePictureFromImage(image);
}
