// Export of the panel's picture: the read-back bytes become an upright
// picture in true colours, written as a 24-bit BMP or as PNG.
//
// Writing goes through GuardedSave: a temporary file renamed over the target
// only when the whole picture is on the disk, so a failed write (a full disk
// too) never destroys a file the user had. Failures return one message naming
// the file and the cause.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

class OutputBatch;

// The read-back of a size x size picture (RGB bytes, rows from the bottom
// up, no padding) as an upright RGB888 image, top row first.
// REQUIRES: rgb holding size * size * 3 bytes.
QImage PictureFromReadBack(const std::vector<unsigned char>& rgb, int size);

// How hard a PNG is compressed: zlib's default, or its fastest level, which
// writes a 4096 x 4096 picture in about half the time for files about 40 %
// larger (the pixels are the same).
enum class PngCompression { Default, Fast };

// Writes image to fileName: PNG when the name ends in ".png" (any case),
// otherwise an uncompressed 24-bit BMP. Returns an empty string on success,
// otherwise the message to show; the target is then left as it was. With
// `batch` the picture is staged there and reaches `fileName` when the batch
// is committed (OutputBatch.h).
QString WritePicture(const QImage& image, const QString& fileName,
                     PngCompression compression = PngCompression::Default, OutputBatch* batch = nullptr);
