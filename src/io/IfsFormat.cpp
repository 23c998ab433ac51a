#include "io/IfsFormat.h"

#include "io/SetupNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// A file of millions of empty entries would take gigabytes of entry records
// for nothing a user could choose from.
constexpr std::size_t kMaxEntries = 100000;

// Token texts quoted in messages are cut to this length.
constexpr std::size_t kQuotedTokenChars = 24;

bool IsBlank(char c)
{
    // Form feed, vertical tab and the DOS end-of-file mark turn up in old
    // files; they separate like spaces.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\x1a';
}

// Bytes that no text file holds: NUL, the other control characters and DEL.
// Bytes from 0x80 up pass, so names in UTF-8 or a Latin code page are kept.
bool IsBinary(unsigned char c)
{
    return (c < 0x20 && !IsBlank(static_cast<char>(c))) || c == 0x7f;
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Whether the byte at `i` ends a line. Files from Windows end lines in CR LF,
// old Mac files in CR alone, the rest in LF: each of the three counts once.
bool EndsLineAt(std::string_view s, std::size_t i)
{
    return s[i] == '\r' || (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'));
}

// A UTF-8 byte order mark, which editors on Windows put before the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool EndsName(char c)
{
    return IsBlank(c) || c == '(' || c == ';' || c == '{' || c == '}';
}

bool EndsNumber(char c)
{
    return IsBlank(c) || c == ',' || c == ';' || c == '{' || c == '}';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string Quoted(std::string_view text)
{
    if (text.size() <= kQuotedTokenChars)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuotedTokenChars)) + "...\"";
}

// A token shaped like a number (digits, point, exponent, signs) that still
// did not parse ran past the largest double; "inf" and "nan" in any case are
// numbers too, just not finite ones.
bool LooksNumeric(std::string_view t)
{
    std::string lower;
    for (char c : t)
        lower.push_back(Lower(c));
    if (!lower.empty() && (lower.front() == '+' || lower.front() == '-'))
        lower.erase(0, 1);
    if (lower == "inf" || lower == "infinity" || lower == "nan")
        return true;
    bool digit = false;
    for (char c : lower) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != 'e' && c != '+' && c != '-')
            return false;
    }
    return digit;
}

// The whole-file reader. Entry-level problems are kept in the entry; a
// whole-file refusal is recorded in `error_` and ends the scan.
class Reader {
public:
    explicit Reader(std::string_view bytes) : s_(bytes) {}

    IfsReadResult Run()
    {
        IfsReadResult result;
        if (s_.size() > kMaxIfsFileBytes) {
            result.error = IfsError{"the file is too large for an .ifs file", 0};
            return result;
        }
        if (auto binary = FindBinary()) {
            result.error = *binary;
            return result;
        }
        // Skipped, or it would become part of the first entry's name, which
        // then matches no name the user types.
        if (s_.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            pos_ = kByteOrderMark.size();
        while (!error_) {
            SkipBlanksAndComments(false);
            if (AtEnd())
                break;
            if (result.entries.size() == kMaxEntries) {
                Fail("more than " + std::to_string(kMaxEntries) + " entries");
                break;
            }
            IfsEntry entry = ReadEntry();
            if (!error_)
                result.entries.push_back(std::move(entry));
        }
        if (!error_ && result.entries.empty())
            Fail("no entries: an .ifs file holds entries written as name { numbers }");
        if (error_) {
            result.entries.clear();
            result.error = error_;
        }
        return result;
    }

private:
    bool AtEnd() const { return pos_ >= s_.size(); }
    char Peek() const { return s_[pos_]; }

    void Advance()
    {
        if (EndsLineAt(s_, pos_))
            ++line_;
        ++pos_;
    }

    void Fail(std::string reason) { Fail(std::move(reason), line_); }
    void Fail(std::string reason, int line)
    {
        if (!error_)
            error_ = IfsError{std::move(reason), line};
    }

    std::optional<IfsError> FindBinary() const
    {
        int line = 1;
        for (std::size_t i = 0; i < s_.size(); ++i) {
            if (EndsLineAt(s_, i))
                ++line;
            const auto u = static_cast<unsigned char>(s_[i]);
            if (IsBinary(u)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(u));
                return IfsError{std::string("not a text file: it holds the byte ") + hex, line};
            }
        }
        return std::nullopt;
    }

    // ";" comments run to the end of the line (LF, CR LF or CR) wherever
    // they start. Inside an entry commas separate numbers like blanks.
    void SkipBlanksAndComments(bool commas)
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ';') {
                while (!AtEnd() && !IsLineEnd(Peek()))
                    Advance();
            } else if (IsBlank(c) || (commas && c == ',')) {
                Advance();
            } else {
                return;
            }
        }
    }

    std::string_view Take(bool (*ends)(char))
    {
        const std::size_t begin = pos_;
        while (!AtEnd() && !ends(Peek()))
            Advance();
        return s_.substr(begin, pos_ - begin);
    }

    std::string Entry(const IfsEntry& e) const { return "entry \"" + e.name + "\": "; }

    IfsEntry ReadEntry()
    {
        IfsEntry entry;
        entry.line = line_;
        // A name ends at the first of these, so starting with one would leave
        // the entry without a name.
        if (Peek() == '{' || Peek() == '}' || Peek() == '(') {
            Fail(std::string("a \"") + Peek() + "\" where an entry's name belongs");
            return entry;
        }
        entry.name = std::string(Take(EndsName));
        SkipBlanksAndComments(false);
        if (!AtEnd() && Peek() == '(') {
            if (!ReadKind(entry))
                return entry;
            SkipBlanksAndComments(false);
        }
        if (AtEnd() || Peek() != '{') {
            Fail(Entry(entry) + "no \"{\" after the name");
            return entry;
        }
        const int open = line_;
        Advance();
        ReadBody(entry, open);
        if (!error_)
            Check(entry);
        return entry;
    }

    // The "( ... )" after a name: "(3D)" marks 3-D maps, anything else is
    // taken as a remark on a 2-D entry.
    bool ReadKind(IfsEntry& entry)
    {
        Advance(); // "("
        std::string inside;
        while (!AtEnd() && Peek() != ')' && !IsLineEnd(Peek())) {
            if (!IsBlank(Peek()))
                inside.push_back(Lower(Peek()));
            Advance();
        }
        if (AtEnd() || Peek() != ')') {
            Fail(Entry(entry) + "a \"(\" after the name without its \")\"");
            return false;
        }
        Advance();
        entry.is3d = inside == "3d";
        return true;
    }

    void ReadBody(IfsEntry& entry, int open)
    {
        for (;;) {
            SkipBlanksAndComments(true);
            if (AtEnd()) {
                Fail(Entry(entry) + "no \"}\" closes the \"{\" before the end of the file", open);
                return;
            }
            if (Peek() == '}') {
                close_ = line_;
                Advance();
                return;
            }
            if (Peek() == '{') {
                Fail(Entry(entry) + "a \"{\" inside the entry: is its \"}\" missing?");
                return;
            }
            const int line = line_;
            const std::string_view token = Take(EndsNumber);
            ++count_;
            if (entry.problem || entry.is3d)
                continue;
            Number(entry, token, line);
        }
    }

    void Number(IfsEntry& entry, std::string_view token, int line)
    {
        const std::optional<double> v = ParseSetupReal(token);
        if (!v) {
            const char* what = LooksNumeric(token) ? " is not a finite number" : " is not a number";
            entry.problem = IfsError{Entry(entry) + Quoted(token) + what, line};
            return;
        }
        if (count_ > 7LL * kMaxIfsMaps) {
            entry.problem = IfsError{Entry(entry) + "more than " + std::to_string(kMaxIfsMaps) +
                                         " maps, the most the program takes",
                                     line};
            return;
        }
        numbers_.push_back(*v);
        if (count_ % 7 == 0)
            weightLines_.push_back(line);
    }

    void Check(IfsEntry& entry)
    {
        const long long count = count_;
        std::vector<double> numbers = std::move(numbers_);
        std::vector<int> weightLines = std::move(weightLines_);
        count_ = 0;
        numbers_.clear();
        weightLines_.clear();

        if (entry.is3d) {
            entry.problem = IfsError{Entry(entry) + "3-D maps; the program draws plane maps only", entry.line};
            return;
        }
        if (entry.problem)
            return;
        if (count == 0) {
            entry.problem = IfsError{Entry(entry) + "no maps", close_};
            return;
        }
        if (count % 7 != 0) {
            entry.problem = IfsError{Entry(entry) + std::to_string(count) +
                                         " numbers is not a multiple of 7 (a b c d e f p per map)",
                                     close_};
            return;
        }
        const std::size_t n = numbers.size() / 7;
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const double* r = &numbers[7 * k];
            if (r[6] < 0.0) {
                entry.maps.clear();
                entry.problem = IfsError{Entry(entry) + "map " + std::to_string(k + 1) +
                                             " has a negative weight p",
                                         weightLines[k]};
                return;
            }
            sum += r[6];
            entry.maps.push_back(IfsMap{r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
        }
        if (sum == 0.0 || !std::isfinite(sum)) {
            entry.maps.clear();
            entry.problem = IfsError{Entry(entry) + (sum == 0.0 ? "every weight p is 0"
                                                                : "the weights p add up past the largest number"),
                                     close_};
            return;
        }
        for (IfsMap& m : entry.maps)
            m.p /= sum;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::optional<IfsError> error_;
    // The entry being read.
    long long count_ = 0;
    std::vector<double> numbers_;
    std::vector<int> weightLines_;
    int close_ = 0;
};

} // namespace

std::string IfsError::Message() const
{
    return line > 0 ? reason + " (line " + std::to_string(line) + ")" : reason;
}

IfsReadResult ReadIfs(std::string_view bytes)
{
    return Reader(bytes).Run();
}

const IfsEntry* FindIfsEntry(const IfsReadResult& file, std::string_view name)
{
    for (const IfsEntry& e : file.entries)
        if (SameName(e.name, name))
            return &e;
    return nullptr;
}

const IfsEntry* FirstImportableEntry(const IfsReadResult& file)
{
    for (const IfsEntry& e : file.entries)
        if (!e.problem)
            return &e;
    return nullptr;
}

Matrix IfsMapMatrix(const IfsMap& map)
{
    return Matrix{{{map.a, map.b, map.e}, {map.c, map.d, map.f}, {0.0, 0.0, 1.0}}};
}

IfsMap IfsMapFromMatrix(const Matrix& m, double p)
{
    return IfsMap{m[0][0], m[0][1], m[1][0], m[1][1], m[0][2], m[1][2], p};
}

std::string IfsEntryName(std::string_view wanted)
{
    // A written entry starts its file, where the reader takes a leading byte
    // order mark for the file's own and drops it: a name that starts with one
    // (an entry after a stray mark inside a file) would come back renamed.
    while (wanted.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        wanted.remove_prefix(kByteOrderMark.size());
    std::string name;
    for (char c : wanted) {
        const auto u = static_cast<unsigned char>(c);
        name.push_back(EndsName(c) || c == ',' || IsBinary(u) ? '_' : c);
    }
    return name.empty() ? std::string("ifs") : name;
}

std::string WriteIfsEntry(std::string_view name, const std::vector<IfsMap>& maps)
{
    auto number = [](std::string& out, double v) {
        char buf[32];
        // Within a rounding step of the largest double, 15 digits round up
        // past it and would not read back; the shortest exact form does.
        const bool edge = std::fabs(v) > 1.7976931348623e308;
        const auto res = edge ? std::to_chars(buf, buf + sizeof buf, v)
                              : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
        out.append(buf, res.ptr);
    };
    std::string out(name);
    out += " {\n  ; a b c d e f p:  x' = a*x + b*y + e,  y' = c*x + d*y + f\n";
    for (const IfsMap& m : maps) {
        out += ' ';
        for (double v : {m.a, m.b, m.c, m.d, m.e, m.f, m.p}) {
            out += ' ';
            number(out, v);
        }
        out += '\n';
    }
    out += "}\n";
    return out;
}
