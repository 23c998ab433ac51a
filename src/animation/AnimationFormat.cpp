/*
 * Turns animation text into a KeyedAnimation and back. Reading is one pass of a line cursor: the
 * tag line, settings in any order, then the keys, each holding a set-up that is cut out as a slice
 * and handed to the set-up reader. Checks on the keys together and on the timeline run once all
 * keys are in. Refusals travel as thrown SetupErrors until the entry point turns them into a
 * result. Writing produces the same layout and checks nothing itself, so validation has to come
 * first.
 */
#include "animation/AnimationFormat.h"

#include "io/SetupError.h"

#include "io/SetupNumbers.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include <map>

namespace {

constexpr const char* kEol = "\r\n";

// The file's lines as the set-up reader counts them: up to the next CR, an
// LF right after it belonging to the line end.
class LineCursor {
public:
    // Only a view is kept, and the lines handed out are views into the same bytes, so the text
    // must outlive the cursor and every line taken from it.
    explicit LineCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    int Line() const { return line_; }         // the line Next() returns
    std::size_t Offset() const { return pos_; } // where that line starts

    std::string_view Next()
    {
        const std::size_t cr = text_.find('\r', pos_);
        const std::size_t end = cr == std::string_view::npos ? text_.size() : cr;
        const std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end;
        if (cr != std::string_view::npos) {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
            ++line_;
        }
        return line;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A line as its first word and the rest ("fps 30" -> "fps", "30").
struct WordLine {
    std::string_view word, value;
};

WordLine Split(std::string_view line)
{
    // A blank line gives an empty word, which the callers use to skip it. Tabs count as blanks,
    // but a stray LF does not and stays in the word or value.
    line = Trimmed(line);
    std::size_t gap = 0;
    while (gap < line.size() && !IsBlank(line[gap]))
        ++gap;
    return {line.substr(0, gap), Trimmed(line.substr(gap))};
}

std::string Quoted(std::string_view word)
{
    return QuotedText(word);
}

std::string KeyName(std::size_t index)
{
    // Indexes count from 0, the names in messages from 1: index 0 is "key 1".
    return "key " + std::to_string(index + 1);
}

void ReadFirstLine(LineCursor& in)
{
    if (in.AtEnd())
        throw SetupError("Not an animation file: the file is empty", 1);
    const std::string_view first = in.Next();
    if (first == kAnimationFileTag)
        return;
    std::string reason = "Not an animation file: the first line is not \"" + std::string(kAnimationFileTag) + "\"";
    // An LF-only file shows up as one long line; say so, since it looks
    // right in any editor.
    if (first.substr(0, kAnimationFileTag.size() + 1) == std::string(kAnimationFileTag) + "\n")
        reason += " (the lines end in LF alone; animation files end them in CR LF)";
    reason += EncodingHint(first);
    throw SetupError(reason, 1);
}

double ReadReal(std::string_view value, int line)
{
    const auto v = ParseSetupReal(value);
    if (!v)
        throw SetupError("Invalid numeric input", line);
    return *v;
}

void ReadSetting(const WordLine& w, int line, KeyedAnimation& a)
{
    // Each branch assigns its field only after the value has passed, and a setting that is not
    // given leaves the default of KeyedAnimation in place.
    if (w.word == "fps") {
        const auto fps = ParseSetupInt(w.value);
        if (!fps)
            throw SetupError("Invalid numeric input", line);
        if (*fps < kMinAnimationFps || *fps > kMaxAnimationFps)
            throw SetupError("The frames a second must be " + std::to_string(kMinAnimationFps) + " to " +
                                 std::to_string(kMaxAnimationFps) + ", not " + std::to_string(*fps),
                             line);
        a.fps = *fps;
    } else if (w.word == "loop") {
        const std::optional<LoopMode> loop = LoopFromWord(w.value);
        if (!loop)
            throw SetupError("The loop must be \"once\", \"cycle\" or \"there-and-back\", not " + Quoted(w.value),
                             line);
        a.loop = *loop;
    } else if (w.word == "interpolation") {
        const std::optional<CentrePath> path = PathFromWord(w.value);
        if (!path)
            throw SetupError("The interpolation must be \"linear\" or \"smooth\", not " + Quoted(w.value), line);
        a.path = *path;
    } else if (w.word == "length") {
        const double length = ReadReal(w.value, line);
        if (length < 0.0)
            throw SetupError("The length must be a number of seconds, 0 or more, not " + std::string(w.value), line);
        a.length = length;
    } else {
        throw SetupError("Expected a setting (fps, loop, interpolation, length) or \"key\", not " +
                             Quoted(Trimmed(w.word)),
                         line);
    }
}

// The settings up to the first key line; returns that line, or nothing at
// the end of the file. Records the line of the length for later messages.
std::optional<WordLine> ReadSettings(LineCursor& in, KeyedAnimation& a, int& keyLine, int& lengthLine)
{
    // The transparent std::less<> lets find() take a string_view without building a string.
    std::map<std::string, int, std::less<>> seen;
    while (!in.AtEnd()) {
        const int line = in.Line();
        const WordLine w = Split(in.Next());
        if (w.word.empty())
            continue;
        // Tested before the duplicate check, since "key" may occur many times. It also ends the
        // settings: after the first key, Read accepts nothing but further keys between set-ups.
        if (w.word == "key") {
            keyLine = line;
            return w;
        }
        if (const auto first = seen.find(w.word); first != seen.end())
            throw SetupError("\"" + std::string(w.word) + "\" is given twice (first on line " +
                                 std::to_string(first->second) + ")",
                             line);
        ReadSetting(w, line, a);
        seen.emplace(std::string(w.word), line);
        if (w.word == "length")
            lengthLine = line;
    }
    return std::nullopt;
}

// One key's set-up: the lines from the cursor up to the "endkey" line, read
// by the set-up reader; its line numbers are moved to the file's.
Setup ReadKeySetup(LineCursor& in, std::string_view text, std::size_t index, int keyLine)
{
    const int firstLine = in.Line();
    const std::size_t begin = in.Offset();
    for (;;) {
        if (in.AtEnd())
            throw SetupError("The file ends inside " + KeyName(index) + ": its set-up has no \"endkey\" line",
                             keyLine);
        // Taken before Next() moves on, so the slice stops just before the "endkey" line and keeps
        // the line end of the last set-up line.
        const std::size_t end = in.Offset();
        // The whole line must match, untrimmed: "endkey" with a blank before or after it is passed
        // on as set-up text.
        if (in.Next() != "endkey")
            continue;
        SetupReadResult read = ReadSetup(text.substr(begin, end - begin));
        if (!read) {
            const SetupError& e = *read.error;
            // An error without a line of its own (0) is placed on the key line instead.
            throw SetupError("Key " + std::to_string(index + 1) + ": " + e.reason(),
                             e.line() > 0 ? firstLine + e.line() - 1 : keyLine);
        }
        return std::move(*read.setup);
    }
}

KeyedAnimation Read(std::string_view text)
{
    LineCursor in(text);
    ReadFirstLine(in);
    KeyedAnimation a;
    int keyLine = 0, lengthLine = 0;
    std::optional<WordLine> key = ReadSettings(in, a, keyLine, lengthLine);
    std::vector<std::string> names;
    std::vector<int> keyLines;
    while (key) {
        const double time = ReadReal(key->value, keyLine);
        // The new key is not in a.keys yet, so the size is its index. names and keyLines grow in
        // step with a.keys, which lets the index from KeysProblem pick the right line below.
        names.push_back(KeyName(a.keys.size()));
        keyLines.push_back(keyLine);
        Setup setup = ReadKeySetup(in, text, a.keys.size(), keyLine);
        a.keys.push_back(Keyframe{time, std::move(setup)});
        // Cleared so that the outer loop ends when the file does; otherwise the old key would be
        // read again at the end of the text.
        key.reset();
        while (!in.AtEnd()) {
            const int line = in.Line();
            const WordLine w = Split(in.Next());
            if (w.word.empty())
                continue;
            if (w.word != "key")
                throw SetupError("Expected \"key\" to start " + KeyName(a.keys.size()) + ", not " + Quoted(w.word),
                                 line);
            keyLine = line;
            key = w;
            break;
        }
    }
    if (a.keys.empty())
        throw SetupError("The file has no keys: an animation needs at least one \"key\"", in.Line());
    // Time, order and frame count, at the line of the key at fault.
    int bad = 0;
    if (const auto problem = KeysProblem(a.keys, names, &bad))
        throw SetupError(*problem, keyLines[std::size_t(bad)]);
    // lengthLine is still 0, meaning no particular line, when the file gives no length.
    if (const auto problem = TimelineProblem(a))
        throw SetupError(*problem, lengthLine);
    return a;
}

} // namespace

bool IsAnimationText(std::string_view bytes)
{
    // substr() shortens its count to the text, so a text shorter than the tag merely compares
    // unequal. Past this test the tag is fully there, and the size comparison below guards the
    // index of the byte after it.
    if (bytes.substr(0, kAnimationFileTag.size()) != kAnimationFileTag)
        return false;
    // LF is accepted although ReadFirstLine refuses it: a file with LF line ends is still
    // recognised here and then gets the message that explains its line ends.
    return bytes.size() == kAnimationFileTag.size() || bytes[kAnimationFileTag.size()] == '\r' ||
           bytes[kAnimationFileTag.size()] == '\n';
}

AnimationReadResult ReadAnimation(std::string_view bytes)
{
    AnimationReadResult result;
    if (bytes.size() > kMaxAnimationFileBytes) {
        result.error = SetupError("Not an animation file: it is larger than " +
                                      std::to_string(kMaxAnimationFileBytes >> 20) + " MiB",
                                  0);
        return result;
    }
    try {
        // Assigned only if Read returns, so a refusal at a late key leaves no partly read
        // animation in the result.
        result.animation = Read(bytes);
    } catch (const SetupError& e) {
        result.error = e;
    }
    return result;
}

std::string WriteAnimation(const KeyedAnimation& a)
{
    std::string out;
    out += kAnimationFileTag;
    out += kEol;
    out += "fps " + std::to_string(a.fps) + kEol;
    out += "loop " + std::string(LoopWord(a.loop)) + kEol;
    out += "interpolation " + std::string(PathWord(a.path)) + kEol;
    // Written only when set, so an animation without a length is read back without one.
    if (a.length)
        out += "length " + TimeText(*a.length) + kEol;
    for (const Keyframe& k : a.keys) {
        out += "key " + TimeText(k.time) + kEol;
        // ReadKeySetup looks for "endkey" as a complete line, so the set-up text has to finish
        // with its own line end.
        out += WriteSetup(k.setup);
        out += "endkey";
        out += kEol;
    }
    return out;
}

std::optional<SetupError> ValidateAnimation(const KeyedAnimation& a)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < a.keys.size(); ++i)
        names.push_back(KeyName(i));
    if (const auto problem = KeysProblem(a.keys, names))
        return SetupError("The animation cannot be saved: " + *problem, 0);
    if (const auto problem = TimelineProblem(a))
        return SetupError("The animation cannot be saved: " + *problem, 0);
    for (std::size_t i = 0; i < a.keys.size(); ++i)
        if (const auto invalid = ValidateSetup(a.keys[i].setup))
            return SetupError("Key " + std::to_string(i + 1) + ": " + invalid->reason(), 0);
    return std::nullopt;
}
