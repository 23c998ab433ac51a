// Runs the built ifs-render and reads back what it wrote.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// The same for any program, with `environment` (NAME=value) added to the
// display-less environment.
ToolRun RunProgram(const QString& program, const QStringList& arguments, const QString& workingDir,
                   const QStringList& environment = {});

// Starts `program`, sends it SIGTERM as soon as `ready()` holds and the
// program catches the signal (both polled every few milliseconds), and returns how it ended; `stopped` tells whether
// the signal was sent before the program ended by itself.
// With `victim`, the signal goes to the process it names, given the
// program's process id (0: none yet), instead: one rank of an MPI job.
ToolRun RunAndStop(const QString& program, const QStringList& arguments, const QString& workingDir,
                   const QStringList& environment, const std::function<bool()>& ready, bool* stopped,
                   const std::function<qint64(qint64)>& victim = {});

// The run's stderr is one line "<program>: ..." that contains `expected`:
// how every refusal and failure reads.
::testing::AssertionResult OneLineMessage(const ToolRun& run, const QString& expected,
                                          const QString& program = QStringLiteral("ifs-render"));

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
