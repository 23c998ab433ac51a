// Set-up files on disk, with the messages the user reads. Used by the
// program's "Open...", "Save" and "Save as..." and by ifs-render, so both
// word their refusals the same way: `Cannot load "<file>": <reason>` and
// `Cannot save "<file>": <reason>`.
//
// Reading opens only regular files (a FIFO or a device is refused, never
// waited on), takes the whole file first and hands it to the reader, which
// takes all of it or nothing. Writing goes through GuardedSave: the set-up is
// written beside the target and renamed over it only once it is all on the
// disk, so a failed save (a full disk too) leaves the file that was there as
// it was. Neither function throws.
#pragma once

#include "io/Setup.h"

#include <QString>

#include <optional>

class OutputBatch;

// The set-up in `name`, or nothing with `error` set.
std::optional<Setup> ReadSetupFile(const QString& name, QString& error);

// Writes `setup` to `name`; returns an empty string on success, else the
// message. A set-up that could not be read back (ValidateSetup) is refused
// before anything is written. With `batch` the file is staged there and
// written to `name` when the batch is committed (OutputBatch.h).
QString WriteSetupFile(const QString& name, const Setup& setup, OutputBatch* batch = nullptr);
