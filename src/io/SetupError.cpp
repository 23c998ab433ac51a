/*
 * Builds the message of a set-up error once, at construction, and turns raw file bytes into text
 * fit for such a message.
 */
#include "io/SetupError.h"

namespace {

std::string Compose(const std::string& reason, int line)
{
    if (line <= 0)
        return reason;
    return reason + " (line " + std::to_string(line) + ")";
}

} // namespace

// The base is initialised before the members, so Compose copies the reason before it is moved into
// reason_.
SetupError::SetupError(std::string reason, int line)
    : std::runtime_error(Compose(reason, line)), reason_(std::move(reason)), line_(line)
{
}

std::string QuotedText(std::string_view text)
{
    constexpr std::size_t kMost = 40;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text.substr(0, kMost)) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and count as
        // control bytes. An escape, 0x1B, comes out as \x1B.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + (text.size() > kMost ? "...\"" : "\"");
}

std::string EncodingHint(std::string_view firstLine)
{
    const bool bom = firstLine.substr(0, 2) == "\xFF\xFE" || firstLine.substr(0, 2) == "\xFE\xFF";
    if (!bom && firstLine.find('\0') == std::string_view::npos)
        return {};
    return " (the file is UTF-16; save it as plain ASCII text)";
}
