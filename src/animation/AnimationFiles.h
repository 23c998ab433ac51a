// Animation files on disk, with the messages the user reads, worded as the
// set-up files' are (io/SetupFiles.h): `Cannot load "<file>": <reason>` and
// `Cannot save "<file>": <reason>`.
//
// Reading opens only regular files and takes the whole file before the
// reader, which takes all of it or nothing. Writing goes through GuardedSave
// (and an OutputBatch when given), so a failed save leaves the file that was
// there as it was. No function throws.
#pragma once

#include "animation/KeyedAnimation.h"

#include <QString>

#include <optional>

class OutputBatch;

// The animation in `name`, or nothing with `error` set.
std::optional<KeyedAnimation> ReadAnimationFile(const QString& name, QString& error);

// Writes `animation` to `name`; an empty string on success, else the
// message. An animation that could not be read back (ValidateAnimation) is
// refused before anything is written.
QString WriteAnimationFile(const QString& name, const KeyedAnimation& animation, OutputBatch* batch = nullptr);

// Whether `name` is a regular file that begins as an animation file does;
// false for anything that cannot be opened (its reader then says why).
bool IsAnimationFile(const QString& name);
