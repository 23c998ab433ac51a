/*
 * Turns the bytes of a set-up file into a Setup in a single forward pass of one SetupScanner:
 * first line, frame count, frame blocks, then settings. The helpers share that cursor and leave it
 * at the start of a line or at the end, so the order of their calls is the file format itself. A
 * SetupError thrown on the way is caught in ReadSetup and returned in the result, and the
 * half-filled Setup is dropped. The stream overload only gathers the bytes, within the size limit,
 * and passes them on.
 */
#include "io/SetupReader.h"

#include "io/SetupError.h"

#include <charconv>
#include <istream>
#include <string>

namespace {

std::string BlockName(int index, int count)
{
    return "frame block " + std::to_string(index + 1) + " of " + std::to_string(count);
}

void ReadFirstLine(SetupScanner& in)
{
    if (in.AtEnd())
        throw SetupError("Not a set-up file: the file is empty", 1);
    const std::string_view first = in.ReadLine();
    if (first == "frames")
        return;
    std::string reason = "Not a set-up file: the first line is not \"frames\"";
    // An LF-only file shows up as one long line; say so, since it looks
    // right in any editor.
    if (first.substr(0, 7) == "frames\n")
        reason += " (the lines end in LF alone; set-up files end them in CR LF)";
    reason += EncodingHint(first);
    throw SetupError(reason, 1);
}

int ReadFrameCount(SetupScanner& in)
{
    // A file with nothing after its first line gives 0 here, which the range check refuses. The
    // count must be checked before ReadSetup uses it to reserve memory.
    const int n = in.ReadInt();
    if (n < 1 || n > kMaxFrames)
        throw SetupError("The number of frames must be 1 to " + std::to_string(kMaxFrames) +
                             ", not " + std::to_string(n),
                         in.TokenLine());
    in.SkipLine();
    return n;
}

void ReadRow(SetupScanner& in, std::array<double, 3>& row)
{
    for (double& v : row)
        v = in.ReadReal();
    // Number reads stop right behind the token, so the rest of the line must go before the next
    // line is read.
    in.SkipLine();
}

// Reads a line that must be `word`; `wrong` is the reason when it is not.
void ExpectWord(SetupScanner& in, std::string_view word, const std::string& wrong,
                const std::string& where)
{
    // Both are taken before ReadLine, which moves the cursor on. Afterwards the error would name
    // the next line, and a wrong last line would look like the end of the file.
    const bool atEnd = in.AtEnd();
    const int line = in.Line();
    if (in.ReadLine() == word)
        return;
    if (atEnd)
        throw SetupError("The file ends inside " + where, line);
    throw SetupError(wrong, line);
}

bool ReadOnOff(SetupScanner& in)
{
    // Only an exact "on" counts; "ON", or a line missing at the end of the file, reads as off.
    return in.ReadLine() == "on";
}

std::string Quoted(std::string_view word)
{
    return QuotedText(word);
}

// The walk's look after the seed part: keyword and value pairs in any order
// (a later pair wins). Other lines there are ignored, as they always were,
// so text after the settings stays harmless; but a look keyword whose value
// is out of range refuses the file: reading it as something else would show
// a picture the file does not describe.
void ReadWalkLook(SetupScanner& in, WalkLook& look)
{
    while (!in.AtEnd()) {
        const std::string_view key = in.ReadLine();
        if (key == "walkcolour") {
            // The line of the value, noted before reading it moves the cursor past it.
            const int at = in.Line();
            const std::string_view v = in.ReadLine();
            if (v != "grey" && v != "frames")
                throw SetupError("The walk colour must be \"grey\" or \"frames\", not " + Quoted(v), at);
            look.colour = v == "frames" ? WalkColour::Frames : WalkColour::Grey;
        } else if (key == "walktone") {
            const int at = in.Line();
            const std::string_view v = in.ReadLine();
            if (v != "linear" && v != "log")
                throw SetupError("The walk tone must be \"linear\" or \"log\", not " + Quoted(v), at);
            look.tone = v == "log" ? WalkTone::Logarithmic : WalkTone::Linear;
        } else if (key == "walkgamma") {
            const double g = in.ReadReal();
            if (!(g >= kMinWalkGamma && g <= kMaxWalkGamma)) {
                char text[32];
                // to_chars gives the shortest text that reads back, 4.5 and not 4.500000, whatever
                // the locale.
                const auto end = std::to_chars(text, text + sizeof text, g).ptr;
                throw SetupError("The walk gamma must be 1 to 4, not " + std::string(text, end), in.TokenLine());
            }
            look.gamma = g;
            in.SkipLine();
        } else if (key == "walksupersample") {
            const int n = in.ReadInt();
            if (n < 1 || n > kMaxSupersample)
                throw SetupError("The walk supersampling must be 1 to 4, not " + std::to_string(n), in.TokenLine());
            look.supersample = n;
            in.SkipLine();
        }
    }
}

void ReadSettings(SetupScanner& in, Setup& s)
{
    // Keyword lines in this part are skipped without a look, so position alone decides which value
    // goes to which field.
    in.SkipLine(); // "brightness"
    s.brightness = in.ReadReal();
    in.SkipLine();
    in.SkipLine(); // "julia"
    s.juliac[0] = in.ReadReal();
    s.juliac[1] = in.ReadReal();
    in.SkipLine();
    s.meshsize = in.ReadInt();
    in.SkipLine();
    s.warpmesh = in.ReadLine() == "warp";
    in.SkipLine(); // "mode"
    s.fractstyle = in.ReadInt();
    in.SkipLine();
    in.SkipLine(); // "animate"
    s.animate = ReadOnOff(in);
    in.SkipLine(); // "annotate"
    s.annotate = ReadOnOff(in);
    in.SkipLine(); // "rotate"
    s.rotate = ReadOnOff(in);

    // Older files end here, or after "equiprob": the absent parts keep the
    // program's current values.
    if (in.AtEnd())
        return;
    in.SkipLine(); // "equiprob"
    s.equiprob = ReadOnOff(in);
    if (in.AtEnd())
        return;
    // Built apart and assigned whole, so s.seed is not set when the file ended earlier. A file
    // that stops inside this part still gets a seed, with 0 for the colours not reached.
    SetupSeed seed;
    in.SkipLine(); // "keepseed"
    seed.keepseed = ReadOnOff(in);
    in.SkipLine(); // "seedcol1"
    ReadRow(in, seed.seedcol[0]);
    in.SkipLine(); // "seedcol2"
    ReadRow(in, seed.seedcol[1]);
    s.seed = seed;
    ReadWalkLook(in, s.walk);
}

} // namespace

SetupFrame ReadFrame(SetupScanner& in, int index, int count)
{
    const std::string where = BlockName(index, count);
    if (in.AtEnd())
        throw SetupError("The file ends before " + where, in.Line());
    ExpectWord(in, "beginframe", "Expected \"beginframe\" to start " + where, where);
    SetupFrame f;
    ReadRow(in, f.m[0]);
    ReadRow(in, f.m[1]);
    // The file holds only the first two rows; the third is fixed at 0 0 1.
    f.m[2] = {0.0, 0.0, 1.0};
    f.vrot = in.ReadReal();
    in.SkipLine();
    ReadRow(in, f.col);
    ReadRow(in, f.col2);
    ExpectWord(in, "endframe", "Expected \"endframe\" to end " + where, where);
    return f;
}

SetupReadResult ReadSetup(std::string_view bytes)
{
    SetupReadResult result;
    try {
        SetupScanner in(bytes);
        ReadFirstLine(in);
        const int n = ReadFrameCount(in);
        Setup s;
        s.frames.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            s.frames.push_back(ReadFrame(in, k, n));
        ReadSettings(in, s);
        result.setup = std::move(s);
    } catch (const SetupError& e) {
        result.error = e;
    }
    return result;
}

SetupReadResult ReadSetup(std::istream& in)
{
    std::string bytes;
    char chunk[1 << 16];
    // A short last chunk makes read fail, yet gcount still reports its bytes: 70000 bytes arrive
    // as 65536 and then 4464. The next round gets 0 and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxSetupFileBytes) {
            SetupReadResult tooLarge;
            tooLarge.error = SetupError("Not a set-up file: it is larger than " +
                                            std::to_string(kMaxSetupFileBytes >> 20) + " MiB",
                                        0);
            return tooLarge;
        }
    }
    // The end of the stream sets failbit as well, so only badbit tells a real read error.
    if (in.bad()) {
        SetupReadResult failed;
        failed.error = SetupError("The file could not be read", 0);
        return failed;
    }
    return ReadSetup(std::string_view(bytes));
}
