// The names of exported pictures, chosen from the name the user typed.
//
// Single picture: a name ending in ".bmp" or ".png" (any case) is used as it
// is; any other name gets ".bmp" appended (pic -> pic.bmp, v1.2 -> v1.2.bmp).
// Series: the base is the chosen name without its extension, if its file
// part has one; then the picture's number, with leading zeros up to three
// digits (001 .. 099, then 100, 101, .. plainly); then ".png" when the chosen
// name ends in ".png", ".bmp" otherwise (spiral -> spiral001.bmp, anim.bmp ->
// anim001.bmp, anim.png -> anim001.png). Folders keep their dots.
#pragma once

#include <QString>

#include <optional>

QString SaveImageFileName(const QString& chosen);

// The name of picture number k (1, 2, ..) of a series.
QString AnimationFileName(const QString& chosen, int k);

// The name of picture `index` (0, 1, ..) of ifs-render's series: the output
// name with the number before its extension, four digits and more past 9999
// (frame.png -> frame0000.png, frame0001.png, ..; the extension is kept).
QString SeriesFileName(const QString& output, int index);

// The number of pictures of a series, from the "#frames:" text. A text that
// is not a decimal integer gives nothing and sets *error to
// "'<text>' is not a valid integer value". Zero or a negative count is
// returned as it is: the series then writes nothing.
std::optional<int> ParseFrameCount(const QString& text, QString* error);
