// A read cursor over the bytes of a set-up file, with the file's own notion
// of lines and numbers.
//
// Lines: a line is everything up to the next CR; an LF directly after the CR
// belongs to the line end. An LF on its own is an ordinary character, so a
// file with LF-only line ends is one long line. Line numbers count CRs.
// Numbers: found by skipping blanks, tabs, other control characters and line
// ends, so a number may stand on a later line than expected; the token is the
// run of characters above the blank that follows, at most 64 characters for
// a real and 32 for an integer. Reading past the end is no error: a line
// reads as empty, a number as 0.
//
// The cursor does not own the bytes: they must outlive it. Failures throw
// SetupError with the line where the bad token starts.
#pragma once

#include <cstddef>
#include <string_view>

class SetupScanner {
public:
    explicit SetupScanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The 1-based line of the next unread character.
    int Line() const { return line_; }
    // The line where the last number read began (or where reading found the end).
    int TokenLine() const { return tokenLine_; }

    // The rest of the current line, without its line end; "" at the end.
    std::string_view ReadLine();
    // Skips the rest of the current line and its line end.
    void SkipLine() { ReadLine(); }

    // Throw SetupError("Invalid numeric input") for a token that is not a
    // number (or a real that is not finite).
    double ReadReal();
    int ReadInt();

private:
    std::string_view NextToken(std::size_t maxLength);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int tokenLine_ = 1;
};
