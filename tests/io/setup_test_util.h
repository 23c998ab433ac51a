// Shared by the set-up tests: the default set as the program builds it and
// text helpers that let expected files be written with "\n".
#pragma once

#include "io/Setup.h"
#include "model/Model.h"

#include <string>
#include <string_view>
#include <vector>

// The default set: two draws of the generator happen in the GL set-up before
// the set takes its three rotation speeds.
inline Model DefaultModel()
{
    Model model;
    Generator gen;
    gen.Random(10000);
    gen.Random(10000);
    InitDefaultSet(model, gen);
    return model;
}

// The controls as they stand once the splash is closed: style 0, "Animate"
// and "Show frames" on, everything else off.
inline SetupControls DefaultControls()
{
    return SetupControls{};
}

inline Setup DefaultSetup()
{
    return MakeSetup(DefaultModel(), DefaultControls());
}

// "\n" -> "\r\n".
inline std::string Crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Lines without their CR LF ends; the text must end in CR LF.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(text.substr(begin, end - begin));
    return lines;
}

// Lines 1 .. `count` (1-based numbering as in the reader's messages), each
// with its CR LF.
inline std::string JoinLines(const std::vector<std::string>& lines, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i)
        out += lines[i] + "\r\n";
    return out;
}

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    return JoinLines(lines, lines.size());
}
