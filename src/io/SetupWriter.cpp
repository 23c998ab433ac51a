#include "io/SetupWriter.h"

#include "io/SetupNumbers.h"

#include <initializer_list>

namespace {

constexpr const char* kEol = "\r\n";

void Line(std::string& out, const char* word)
{
    out += word;
    out += kEol;
}

void OnOff(std::string& out, bool on)
{
    Line(out, on ? "on" : "off");
}

void OneReal(std::string& out, double v)
{
    out += FormatSetupReal(v);
    out += kEol;
}

// Each number of a line of several is followed by one blank, the last too.
void Reals(std::string& out, std::initializer_list<double> values)
{
    for (double v : values) {
        out += FormatSetupReal(v);
        out += ' ';
    }
    out += kEol;
}

void Int(std::string& out, int v)
{
    out += FormatSetupInt(v);
    out += kEol;
}

void WriteSettings(std::string& out, const Setup& s)
{
    Line(out, "brightness");
    OneReal(out, s.brightness);
    Line(out, "julia");
    Reals(out, {s.juliac[0], s.juliac[1]});
    Int(out, s.meshsize);
    Line(out, s.warpmesh ? "warp" : "nowarp");
    Line(out, "mode");
    Int(out, s.fractstyle);
    Line(out, "animate");
    OnOff(out, s.animate);
    Line(out, "annotate");
    OnOff(out, s.annotate);
    Line(out, "rotate");
    OnOff(out, s.rotate);
    // The file may end here or after "equiprob"; a seed part after a missing
    // "equiprob" could not be read back, so it goes only with it.
    if (!s.equiprob)
        return;
    Line(out, "equiprob");
    OnOff(out, *s.equiprob);
    if (!s.seed)
        return;
    Line(out, "keepseed");
    OnOff(out, s.seed->keepseed);
    const RGB& b = s.seed->seedcol[0];
    const RGB& c = s.seed->seedcol[1];
    Line(out, "seedcol1");
    Reals(out, {b[0], b[1], b[2]});
    Line(out, "seedcol2");
    Reals(out, {c[0], c[1], c[2]});
    // The walk's look: one keyword and one value for each option that is not
    // classic, so a classic set-up is the file it always was.
    const WalkLook classic;
    if (s.walk.colour != classic.colour) {
        Line(out, "walkcolour");
        Line(out, s.walk.colour == WalkColour::Frames ? "frames" : "grey");
    }
    if (s.walk.tone != classic.tone) {
        Line(out, "walktone");
        Line(out, s.walk.tone == WalkTone::Logarithmic ? "log" : "linear");
    }
    if (s.walk.gamma != classic.gamma) {
        Line(out, "walkgamma");
        OneReal(out, s.walk.gamma);
    }
    if (s.walk.supersample != classic.supersample) {
        Line(out, "walksupersample");
        Int(out, s.walk.supersample);
    }
}

// Whether the reader takes the written text back: not for NaN and the
// infinities. Asking the reader itself keeps this check true to it.
bool Readable(double v)
{
    const std::string text = FormatSetupReal(v);
    return ParseSetupReal(std::string_view(text).substr(text.front() == ' ' ? 1 : 0)).has_value();
}

bool Readable(const RGB& c)
{
    return Readable(c[0]) && Readable(c[1]) && Readable(c[2]);
}

std::optional<SetupError> NotSaveable(const std::string& what)
{
    return SetupError("The set-up cannot be saved: " + what + " is not a finite number", 0);
}

} // namespace

void WriteFrame(std::string& out, const SetupFrame& f)
{
    Line(out, "beginframe");
    Reals(out, {f.m[0][0], f.m[0][1], f.m[0][2]});
    Reals(out, {f.m[1][0], f.m[1][1], f.m[1][2]});
    OneReal(out, f.vrot);
    Reals(out, {f.col[0], f.col[1], f.col[2]});
    Reals(out, {f.col2[0], f.col2[1], f.col2[2]});
    Line(out, "endframe");
}

std::string WriteSetup(const Setup& setup)
{
    std::string out;
    // About 530 bytes a frame and 500 for the settings.
    out.reserve(600 * (setup.frames.size() + 1));
    Line(out, "frames");
    Int(out, static_cast<int>(setup.frames.size()));
    for (const SetupFrame& f : setup.frames)
        WriteFrame(out, f);
    WriteSettings(out, setup);
    return out;
}

std::optional<SetupError> ValidateSetup(const Setup& s)
{
    const std::size_t n = s.frames.size();
    if (n < 1 || n > static_cast<std::size_t>(kMaxFrames))
        return SetupError("The set-up cannot be saved: it has " + std::to_string(n) +
                              " frames, and a set-up has 1 to " + std::to_string(kMaxFrames),
                          0);
    for (std::size_t i = 0; i < n; ++i) {
        const SetupFrame& f = s.frames[i];
        bool ok = Readable(f.vrot) && Readable(f.col) && Readable(f.col2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                ok = ok && Readable(f.m[r][c]);
        if (!ok)
            return NotSaveable(i == 0 ? std::string("a value of the base frame")
                                      : "a value of map " + std::to_string(i));
    }
    if (!Readable(s.brightness))
        return NotSaveable("the brightness");
    if (!Readable(s.juliac[0]) || !Readable(s.juliac[1]))
        return NotSaveable("the Julia constant");
    if (s.seed && (!Readable(s.seed->seedcol[0]) || !Readable(s.seed->seedcol[1])))
        return NotSaveable("a condensation-set colour");
    if (!WalkLookValid(s.walk) || (!s.walk.Classic() && !s.seed))
        return SetupError("The set-up cannot be saved: the random walk's look is out of range", 0);
    return std::nullopt;
}
