// The plain-text .ifs format in which classic fractal programs and many web
// pages publish iterated function systems, read and written (see
// docs/IFS_FORMAT.md for the grammar). Standard library only, so it can be
// fuzzed.
//
// A file holds named entries, `name { numbers }`. A 2-D entry holds rows of
// seven numbers a b c d e f p meaning
//     x' = a·x + b·y + e,   y' = c·x + d·y + f,   chosen with weight p:
// e and f are the translation and c is the coefficient of x in y'. The
// weights are relative; the reader normalises them to sum 1. Lines may end
// in LF, CR LF or CR alone (comments end there, and line numbers count
// them); a UTF-8 byte order mark before the text is skipped.
//
// Two kinds of refusal:
//   - the file as a whole (empty, not text, a "}" missing, a header without
//     "{"): ReadIfs gives an error and no entries;
//   - one entry (a number that is not one or not finite, a count that is no
//     multiple of 7, a negative or all-zero weight, more than kMaxIfsMaps
//     maps, no maps, a 3-D entry): the entry is listed with its `problem`
//     set, so a chooser can show why it cannot be imported while the other
//     entries of the same file still can.
// Every error names the line where the reader found it.
#pragma once

#include "model/Matrix.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// At most this many maps in one entry: the program's frame slots (1001)
// less the base frame.
constexpr int kMaxIfsMaps = 1000;

// Files longer than this are refused unread; the largest entry the program
// takes is well under a megabyte.
constexpr std::size_t kMaxIfsFileBytes = 64u << 20;

// One map as the format writes it.
struct IfsMap {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0, e = 0.0, f = 0.0;
    double p = 0.0;
};

struct IfsError {
    std::string reason; // e.g. `entry "fern": 13 numbers is not a multiple of 7`
    int line = 0;       // 1-based; 0 when no line applies
    // "<reason> (line N)", or the reason alone for line 0.
    std::string Message() const;
};

struct IfsEntry {
    std::string name;    // as written; names compare without case
    int line = 0;        // the line of the name
    bool is3d = false;   // the header says "(3D)"
    std::vector<IfsMap> maps;       // 2-D entries without a problem; p sums to 1
    std::optional<IfsError> problem; // why the entry cannot be imported
};

struct IfsReadResult {
    std::vector<IfsEntry> entries; // in file order; empty when `error` is set
    std::optional<IfsError> error; // the file as a whole was refused
    explicit operator bool() const { return !error.has_value(); }
};

IfsReadResult ReadIfs(std::string_view bytes);

// The first entry of that name, compared without case (ASCII), or nullptr.
const IfsEntry* FindIfsEntry(const IfsReadResult& file, std::string_view name);

// The first entry that can be imported (2-D, no problem), or nullptr.
const IfsEntry* FirstImportableEntry(const IfsReadResult& file);

// The map as a matrix of the model (row-major, column vectors):
// rows (a, b, e), (c, d, f), (0, 0, 1).
Matrix IfsMapMatrix(const IfsMap& map);
IfsMap IfsMapFromMatrix(const Matrix& m, double p);

// A name the reader takes back as one name: the characters that end a name
// or break the format (blanks, control characters, "(", ";", "{", "}", ",")
// become "_"; leading UTF-8 byte order marks are dropped; an empty name
// becomes "ifs".
std::string IfsEntryName(std::string_view wanted);

// One entry, LF line ends, every number with 15 significant digits in the
// C locale's form. REQUIRES: `name` is as IfsEntryName returns it; the
// numbers are finite.
std::string WriteIfsEntry(std::string_view name, const std::vector<IfsMap>& maps);
