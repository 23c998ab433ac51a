/*
 * Walks the text with one position that line reads and number reads share, counting a line at each
 * CR they pass. A number read leaves the cursor on the character behind the token, so a caller
 * that wants the next line must call SkipLine first; otherwise ReadLine returns what is left of
 * the current one.
 */
#include "io/SetupScanner.h"

#include "io/SetupError.h"
#include "io/SetupNumbers.h"

namespace {

constexpr std::size_t kMaxRealChars = 64;
constexpr std::size_t kMaxIntChars = 32;
constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool IsBlankOrControl(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and pass for
    // blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

[[noreturn]] void InvalidNumber(int line)
{
    throw SetupError("Invalid numeric input", line);
}

} // namespace

std::string_view SetupScanner::ReadLine()
{
    if (AtEnd())
        return {};
    const std::size_t begin = pos_;
    const std::size_t cr = text_.find(kCR, pos_);
    if (cr == std::string_view::npos) {
        pos_ = text_.size();
        return text_.substr(begin);
    }
    pos_ = cr + 1;
    if (pos_ < text_.size() && text_[pos_] == kLF)
        ++pos_;
    ++line_;
    return text_.substr(begin, cr - begin);
}

std::string_view SetupScanner::NextToken(std::size_t maxLength)
{
    while (!AtEnd() && IsBlankOrControl(text_[pos_])) {
        if (text_[pos_] == kCR)
            ++line_;
        ++pos_;
    }
    // Set before the length check and the parse, so that errors name the line where the token
    // starts, even when blank lines came before it.
    tokenLine_ = line_;
    const std::size_t begin = pos_;
    while (!AtEnd() && !IsBlankOrControl(text_[pos_]))
        ++pos_;
    // A longer run is not split into two numbers: it is no number at all.
    if (pos_ - begin > maxLength)
        InvalidNumber(tokenLine_);
    return text_.substr(begin, pos_ - begin);
}

double SetupScanner::ReadReal()
{
    const std::string_view token = NextToken(kMaxRealChars);
    if (token.empty())
        return 0.0; // past the end
    const auto value = ParseSetupReal(token);
    if (!value)
        InvalidNumber(tokenLine_);
    return *value;
}

int SetupScanner::ReadInt()
{
    const std::string_view token = NextToken(kMaxIntChars);
    if (token.empty())
        return 0;
    const auto value = ParseSetupInt(token);
    if (!value)
        InvalidNumber(tokenLine_);
    return *value;
}
