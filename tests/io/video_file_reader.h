// Test support: a video file read back with libavformat and libavcodec, every
// frame decoded to an upright RGB picture, and a structural comparison of two
// pictures that tolerates what lossy coding does to fine detail.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

struct DecodedVideo {
    QString error;             // set when the file could not be opened or decoded
    QString container;         // libavformat's name for what it found
    QString codec;             // the decoder's name
    int width = 0, height = 0;
    double fps = 0;            // the stream's average frame rate
    std::vector<QImage> frames;
};

DecodedVideo DecodeVideoFile(const QString& fileName);

// The mean absolute difference of the grey levels (0 .. 255) of the two
// pictures averaged over blocks of 8 x 8 pixels: small when they show the same
// thing, whatever coding noise either has.
// REQUIRES: the same size.
double BlockDifference(const QImage& a, const QImage& b);
