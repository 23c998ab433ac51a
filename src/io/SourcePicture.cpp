#include "io/SourcePicture.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>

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

bool TooLarge(QSize size)
{
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    return bytes > qint64(kSourceAllocationLimitMB) * 1024 * 1024;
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
    pic.width = std::min(image.width(), kMaxSourceSide);
    pic.height = std::min(image.height(), kMaxSourceSide);
    pic.texWidth = PowerOfTwoAtLeast(pic.width);
    pic.texHeight = PowerOfTwoAtLeast(pic.height);

    // Crop before converting: only the kept part is worth the work.
    const QImage rgbx = OpaqueRgbx(image.copy(0, 0, pic.width, pic.height));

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
    QImageReader reader(fileName);
    reader.setAllocationLimit(kSourceAllocationLimitMB);
    // A photo turned by its orientation tag is shown the way viewers show it.
    reader.setAutoTransform(true);
    // Formats that know their size from the header are checked before any
    // pixel is decoded; the others meet the allocation limit while decoding.
    const QSize size = reader.size();
    if (size.isValid() && TooLarge(size)) {
        if (error)
            *error = FailedMessage(fileName, QStringLiteral("it is %1 x %2 pixels, too large to load")
                                                 .arg(size.width())
                                                 .arg(size.height()));
        return std::nullopt;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = FailedMessage(fileName, reader.errorString());
        return std::nullopt;
    }
    return SourcePictureFromImage(image);
}
