#include "io/PictureExport.h"

#include "io/GuardedSave.h"

#include <QImageWriter>

#include <cstring>

QImage PictureFromReadBack(const std::vector<unsigned char>& rgb, int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    const std::size_t rowBytes = std::size_t(size) * 3;
    for (int y = 0; y < size; ++y)
        std::memcpy(image.scanLine(y), &rgb[std::size_t(size - 1 - y) * rowBytes], rowBytes);
    return image;
}

QString WritePicture(const QImage& image, const QString& fileName, PngCompression compression, OutputBatch* batch)
{
    const bool png = fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    // RGB888 is what makes the BMP writer choose 24 bits per pixel.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    GuardedSave save(fileName, batch);
    if (!save.Open())
        return QStringLiteral("Cannot create file \"%1\": %2.").arg(fileName, save.Cause());
    QImageWriter writer(&save.Device(), png ? "png" : "bmp");
    // Qt's PNG writer takes zlib's level from the quality q as
    // (100 - q) * 9 / 91: 80 is level 1, the fastest that still compresses.
    if (png && compression == PngCompression::Fast)
        writer.setQuality(80);
    // A failed write on the disk is not the writer's to report: the device
    // takes it silently and Commit() names the cause.
    // An encoder that gives up leaves the save uncommitted: it is discarded.
    if (!writer.write(rgb))
        return QStringLiteral("Cannot write file \"%1\": %2.").arg(fileName, writer.errorString());
    if (!save.Commit())
        return QStringLiteral("Cannot write file \"%1\": %2.").arg(fileName, save.Cause());
    return {};
}
