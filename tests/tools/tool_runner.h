// Runs the built ifs-render and reads back what it wrote.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs ifs-render with `arguments` in `workingDir`; a run that does not end
// within a minute counts as a crash (exit code -1).
ToolRun RunTool(const QStringList& arguments, const QString& workingDir);

// A picture file as RGB bytes, the bottom row first (as GL and the walk hold
// them); size 0 when the file is not a square picture.
struct Rgb {
    int size = 0;
    std::vector<std::uint8_t> rgb;
};
Rgb LoadRgb(const QString& path);

// A file of the source tree, by its path from the top.
QString SourcePath(const QString& relative);
std::string ReadBytes(const QString& path);
