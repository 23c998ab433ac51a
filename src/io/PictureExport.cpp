#include "io/PictureExport.h"

#include <QImageWriter>
#include <QSaveFile>

#include <cstring>

QImage PictureFromReadBack(const std::vector<unsigned char>& rgb, int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    const std::size_t rowBytes = std::size_t(size) * 3;
    for (int y = 0; y < size; ++y)
        std::memcpy(image.scanLine(y), &rgb[std::size_t(size - 1 - y) * rowBytes], rowBytes);
    return image;
}

QString WritePicture(const QImage& image, const QString& fileName)
{
    const bool png = fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    // RGB888 is what makes the BMP writer choose 24 bits per pixel.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create file \"%1\": %2.").arg(fileName, file.errorString());
    QImageWriter writer(&file, png ? "png" : "bmp");
    if (!writer.write(rgb)) {
        file.cancelWriting();
        return QStringLiteral("Cannot write file \"%1\": %2.").arg(fileName, writer.errorString());
    }
    if (!file.commit())
        return QStringLiteral("Cannot write file \"%1\": %2.").arg(fileName, file.errorString());
    return {};
}
