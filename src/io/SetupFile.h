// Set-up files on disk, with the standard library only: for the command-line
// tools and the tests. (The program itself reads and writes through Qt,
// which reports its own I/O errors, and uses the byte-level functions.)
//
// Neither function throws; errors come back with line 0 for I/O failures and
// the reader's line for a refused file.
#pragma once

#include "io/Setup.h"
#include "io/SetupError.h"
#include "io/SetupReader.h"

#include <filesystem>
#include <optional>

SetupReadResult LoadSetupFile(const std::filesystem::path& path);

// Refuses a set-up that ValidateSetup refuses. Otherwise writes it to a new
// file beside `path` and renames that over `path`, so a failed save leaves
// the file that was there as it was.
std::optional<SetupError> SaveSetupFile(const std::filesystem::path& path, const Setup& setup);
