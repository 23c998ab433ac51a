// .ifs files on disk, with the messages the user reads. Used by the
// program's "Import .ifs..." and "Export .ifs..." and by ifs-render, so both
// word their refusals the same way: `Cannot import "<file>": <reason>` and
// `Cannot export "<file>": <reason>`.
//
// Reading takes the whole file first and hands it to the reader. Writing
// goes through GuardedSave, so a failed export leaves the file that was
// there as it was.
// None of the functions throws.
#pragma once

#include "io/IfsFormat.h"
#include "io/Setup.h"

#include <QString>

#include <optional>

// The entries of `name`, or nothing with `error` set (the file cannot be
// read or is refused as a whole).
std::optional<IfsReadResult> ReadIfsFile(const QString& name, QString& error);

// The fitted set-up of `entry` of the file `name` (named only in messages),
// or nothing with `error` set.
std::optional<Setup> ImportIfsEntry(const QString& name, const IfsEntry& entry, QString& error);

// Reads `name` and imports the entry called `entry` (any case), or the first
// importable one when `entry` is empty.
std::optional<Setup> ImportIfsFile(const QString& name, const QString& entry, QString& error);

// Splits "file.ifs:entry" into the file and the entry. A name that ends in
// ".ifs" (any case) has no entry part; a colon followed by a name after
// ".ifs" does. Returns false when the argument names no .ifs file.
bool SplitIfsArgument(const QString& argument, QString& file, QString& entry);

// Writes `text` to `name`; an empty string on success, else the message.
QString WriteIfsFile(const QString& name, const std::string& text);
