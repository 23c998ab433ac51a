// The one error type of the set-up file format: a message the user can read,
// plus the line it concerns.
//
// `reason()` says what is wrong ("Invalid numeric input"); `line()` is the
// 1-based line of the file where the reader found it, or 0 when no line
// applies (a value that cannot be saved, a file that cannot be opened).
// `what()` (and `Message()`) give both together, ready for a message box; the
// caller adds the file name. The reader throws it internally and hands it out
// in a result value; no function of this library lets it escape.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class SetupError : public std::runtime_error {
public:
    SetupError(std::string reason, int line);

    const std::string& reason() const { return reason_; }
    int line() const { return line_; }
    // "<reason> (line N)", or the reason alone when line() is 0.
    std::string Message() const { return what(); }

private:
    std::string reason_;
    int line_;
};

// Text of a file quoted for a message: cut short after 40 bytes, and every
// control byte (a NUL, a lone CR, an escape) written as \xNN, so that the
// message is one line that a terminal shows whole and C strings do not cut.
std::string QuotedText(std::string_view text);

// " (the file is UTF-16; ...)" when `firstLine` starts with a UTF-16
// byte-order mark or holds NUL bytes, as a text editor's "Unicode" save
// makes it; else empty. Appended to a refusal of a file's first line.
std::string EncodingHint(std::string_view firstLine);
