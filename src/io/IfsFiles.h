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

// The entry of `file` (read from `name`, named only in messages) called
// `entry` (any case), or its first importable one when `entry` is null (the
// argument named no entry); nullptr with `error` set when there is none. An
// empty but not null `entry`, from "file.ifs:" with nothing after the colon,
// is refused rather than read as "the first one".
const IfsEntry* ChooseIfsEntry(const QString& name, const IfsReadResult& file, const QString& entry, QString& error);

// Reads `name` and imports the entry ChooseIfsEntry chooses.
std::optional<Setup> ImportIfsFile(const QString& name, const QString& entry, QString& error);

// Splits "file.ifs" or "file.ifs:entry" into the file and the entry; returns
// false when the argument names no .ifs file (it is then a set-up file).
//
// The file part ends at a ".ifs" (any case) that ends the argument or is
// followed by ":". Entry names may hold colons and ".ifs" themselves
// ("x.ifs:a:b", "x.ifs:fern.ifs"), and so may folder names, so where there
// are several such places the first whose file part is an existing regular
// file wins; when none is, the first place (so the message names the file
// the user most likely meant). `entry` is null when the argument has no
// entry part, and empty but not null for "file.ifs:" (ImportIfsFile refuses
// that).
bool SplitIfsArgument(const QString& argument, QString& file, QString& entry);

// Writes `text` to `name`; an empty string on success, else the message.
QString WriteIfsFile(const QString& name, const std::string& text);
