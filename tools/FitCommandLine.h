// ifs-fit's command line: which picture, where the set-up goes, and the
// fit's options (fit/FrameFit.h). Parsing only; nothing is read or written.
//
//   ifs-fit TARGET_PICTURE [-o FILE] [--maps N] [--start SETUP] [--seconds S]
//           [--evaluations N] [--seed K] [--size R] [--threads N] [--quiet]
//
// A refusal is one line naming the option and the text the user gave, the
// way ifs-render words its own (tools/RenderOptions.h).
#pragma once

#include "fit/FrameFit.h"

#include <QString>
#include <QStringList>

#include <optional>

struct FitToolOptions {
    QString picture;   // the target
    QString output;    // the set-up file to write
    QString startFile; // --start: the set-up to refine, or empty for a fit from scratch
    FitOptions fit;    // maps 0 when --maps is omitted; startMaps filled by the job
    bool quiet = false;
};

struct ParsedFitCommandLine {
    std::optional<FitToolOptions> options;
    QString error;    // set when the command line is refused
    QString helpText; // set for --help and --version: print it and exit 0
};

// `arguments` as QCoreApplication::arguments() gives them (program first).
ParsedFitCommandLine ParseFitOptions(const QStringList& arguments);
