// ifs-render as a user runs it, in a child process with no display: the
// command line and its exit codes, refused runs that leave no file behind,
// pictures at other sizes, the walk against the program's own first walk,
// the gallery, --save-setup and the outlines.
#include "tool_runner.h"

#include "io/Setup.h"
#include "io/SetupReader.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "render/GLSetup.h"
#include "render/HeadlessContext.h"

#include "../support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <cstdlib>

namespace {

std::string DocExample()
{
    const std::string doc = ReadBytes(SourcePath(QStringLiteral("docs/SETUP_FORMAT.md")));
    const std::size_t section = doc.find("## Example");
    const std::size_t begin = doc.find("```\n", section) + 4;
    const std::size_t end = doc.find("```", begin);
    std::string crlf;
    for (char c : doc.substr(begin, end - begin))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

class IfsRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Malformed: the first number of the base frame is a word.
        Write("bad.txt", "frames\r\n1\r\nbeginframe\r\n x 1 0 \r\n");
        // The default set in the display style "Julia set".
        std::string julia = DocExample();
        julia.replace(julia.find("mode\r\n0\r\n"), 9, "mode\r\n1\r\n");
        Write("julia.txt", julia);
    }

    void Write(const QString& name, const std::string& bytes)
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
    ToolRun Run(const QStringList& arguments) const { return RunTool(arguments, dir.path()); }

    QTemporaryDir dir;
};

TEST_F(IfsRender, CommandLinesAndExitCodes)
{
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString message; // in the one line on stderr, for a failure
        QString output;  // the picture the run writes, or must not write
    } cases[] = {
        {"the default set to the default name", {}, 0, {}, "ifs.png"},
        {"a BMP picture", {"-o", "out.bmp"}, 0, {}, "out.bmp"},
        {"the smallest size", {"--size", "16", "-o", "out.png"}, 0, {}, "out.png"},
        {"a walk in the Julia style", {"julia.txt", "--method", "walk", "-o", "out.png"}, 0, {}, "out.png"},
        {"help", {"--help"}, 0, {}, "ifs.png"},
        {"unknown option", {"--bogus", "-o", "out.png"}, 2, "Unknown option 'bogus'", "out.png"},
        {"size below 16", {"--size", "8", "-o", "out.png"}, 2, "--size: 8 is below 16", "out.png"},
        {"size not a number", {"--size", "big", "-o", "out.png"}, 2, "--size: 'big' is not a whole number",
         "out.png"},
        {"unknown method", {"--method", "bogus", "-o", "out.png"}, 2, "--method: 'bogus' is not a method",
         "out.png"},
        {"negative steps", {"--steps", "-1", "-o", "out.png"}, 2, "--steps: -1 is below 0", "out.png"},
        {"white level 0", {"--method", "walk", "--white", "0", "-o", "out.png"}, 2, "--white: 0 is below 1",
         "out.png"},
        {"picture type by extension", {"-o", "out.jpg"}, 2, "Unknown picture file extension (.jpg)", "out.jpg"},
        {"two set-up files", {"bad.txt", "julia.txt", "-o", "out.png"}, 2, "one set-up file at most",
         "out.png"},
        {"missing set-up file", {"missing.txt", "-o", "out.png"}, 1,
         "Cannot load \"missing.txt\": No such file or directory", "out.png"},
        {"malformed set-up", {"bad.txt", "-o", "out.png"}, 1, "Cannot load \"bad.txt\": Invalid numeric input (line 4)",
         "out.png"},
        // A value out of range exits 2 like the parser's refusals, though only
        // the driver knows the range.
        {"size above the driver's largest", {"--size", "1000000", "-o", "out.png"}, 2,
         "the largest picture this OpenGL driver makes", "out.png"},
        {"image method in the Julia style", {"julia.txt", "-o", "out.png"}, 1,
         "\"julia.txt\": the image-based method draws nothing in display style 1 (\"Julia set\"); use --method "
         "walk",
         "out.png"},
        {"set-up folder missing", {"--save-setup", "nowhere/saved.txt", "-o", "out.png"}, 1,
         "Cannot save \"nowhere/saved.txt\"", "out.png"},
        {"picture folder missing", {"-o", "nowhere/out.png"}, 1, "Cannot create file \"nowhere/out.png\"",
         "nowhere/out.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Path(c.output));
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(OneLineMessage(run, c.message));
            EXPECT_FALSE(Exists(c.output));
        } else if (c.args == QStringList{"--help"}) {
            EXPECT_TRUE(run.out.contains(QStringLiteral("--method"))) << run.out.toStdString();
            EXPECT_FALSE(Exists(c.output));
        } else {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            // The extension decides the format.
            const std::string magic = c.output.endsWith(".bmp") ? "BM" : "\x89PNG";
            EXPECT_EQ(ReadBytes(Path(c.output)).substr(0, magic.size()), magic);
        }
    }
}

// A refused run writes nothing: the picture the user had and the set-up
// file named by --save-setup stay as they were.
TEST_F(IfsRender, RefusedRunsLeaveFilesAsTheyWere)
{
    const struct {
        QStringList args;
        int exitCode;
    } refusals[] = {
        {{"bad.txt"}, 1},
        {{"julia.txt"}, 1},
        {{"--size", "1000000"}, 2},
    };
    for (const auto& [args, exitCode] : refusals) {
        SCOPED_TRACE(args.join(' ').toStdString());
        Write("out.png", "the user's picture");
        QFile::remove(Path("saved.txt"));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const ToolRun run = Run(args + QStringList{"-o", "out.png", "--save-setup", "saved.txt"});
        EXPECT_EQ(run.exitCode, exitCode);
        EXPECT_EQ(ReadBytes(Path("out.png")), "the user's picture");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "a file was written or left";
    }
}

// The whole picture scales: a 2048-pixel picture, averaged over blocks of
// 4 x 4 pixels, is the 512-pixel one.
TEST_F(IfsRender, LargerPictureShowsTheSameAttractor)
{
    ASSERT_EQ(Run({"-o", "small.png"}).exitCode, 0);
    ASSERT_EQ(Run({"--size", "2048", "-o", "large.png"}).exitCode, 0);
    const Rgb small = LoadRgb(Path("small.png"));
    const Rgb large = LoadRgb(Path("large.png"));
    ASSERT_EQ(small.size, 512);
    ASSERT_EQ(large.size, 2048);

    long long totalDiff = 0;
    int farOff = 0;
    int lit = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            int sum = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    sum += large.rgb[3 * (std::size_t(4 * y + dy) * 2048 + std::size_t(4 * x + dx))];
            const int v = small.rgb[3 * (std::size_t(y) * 512 + x)];
            const int diff = std::abs(v - (sum + 8) / 16);
            totalDiff += diff;
            farOff += diff > 32;
            lit += v > 128;
        }
    }
    EXPECT_GT(lit, 512 * 512 / 20) << "the attractor is missing";
    EXPECT_LT(double(totalDiff) / (512 * 512), 1.0);
    EXPECT_LT(farOff, 512 * 512 / 500);
}

TEST_F(IfsRender, TwoWalksOfTheSameFileAreIdentical)
{
    const QString fern = SourcePath(QStringLiteral("examples/fern.txt"));
    ASSERT_EQ(Run({fern, "--method", "walk", "-o", "a.png"}).exitCode, 0);
    ASSERT_EQ(Run({fern, "--method", "walk", "-o", "b.png"}).exitCode, 0);
    const std::string a = ReadBytes(Path("a.png"));
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, ReadBytes(Path("b.png")));
}

// The program's start-up draws from its generator (the GL set-up's two, the
// default set's three) before anything else, and loading a set-up draws
// nothing: so the tool's walk is the program's first walk, count for count.
// White level 255 makes the grey the count itself.
TEST_F(IfsRender, FirstWalkIsTheProgramsFirstWalk)
{
    // The maple leaf with "weights / frame": the walk then chooses its maps
    // alike, where by area its stem would be chosen a quarter as often.
    std::string equal = ReadBytes(SourcePath(QStringLiteral("examples/maple.txt")));
    equal.replace(equal.find("equiprob\r\noff\r\n"), 16, "equiprob\r\non\r\n");
    Write("maple-equal.txt", equal);

    struct Case {
        QString file; // none: the default set
        int points;   // few enough that no count reaches 255
    } cases[] = {
        {QString(), 1000000},
        {SourcePath(QStringLiteral("examples/fern.txt")), 1000000},
        {Path("maple-equal.txt"), 200000},
    };
    for (const auto& [file, points] : cases) {
        SCOPED_TRACE(file.isEmpty() ? "default set" : file.toStdString());
        QStringList args{"--method", "walk", "--points", QString::number(points), "--white", "255", "-o", "walk.png"};
        if (!file.isEmpty())
            args.prepend(file);
        ASSERT_EQ(Run(args).exitCode, 0);
        const Rgb tool = LoadRgb(Path("walk.png"));

        Generator gen;
        Model model;
        {
            HeadlessContext context;
            std::string error;
            ASSERT_TRUE(context.Create(512, &error)) << error;
            GLInitState(gen, 512);
        }
        InitDefaultSet(model, gen);
        if (!file.isEmpty()) {
            const SetupReadResult read = ReadSetup(ReadBytes(file));
            ASSERT_TRUE(read);
            ApplySetupFrames(*read.setup, model);
            model.eqweights = read.setup->equiprob.value_or(false);
        }
        RandomWalk walk(512);
        walk.Run(model, gen, points);
        const std::uint32_t most = walk.ToGrey(255);
        ASSERT_LT(most, 255u) << "counts saturate: the grey would hide differences";
        ASSERT_GT(most, 2u);

        ASSERT_EQ(tool.size, 512);
        const auto pixels = walk.Pixels();
        int differ = 0;
        for (std::size_t i = 0; i < tool.rgb.size(); ++i)
            differ += tool.rgb[i] != pixels[i];
        EXPECT_EQ(differ, 0);
    }
}

// The file's settings that change the picture reach it: brightness, and the
// condensation set in the seed colours (a red centre here).
TEST_F(IfsRender, FileSettingsReachThePicture)
{
    const auto edited = [](const std::string& from, const std::string& to) {
        std::string text = DocExample();
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    Write("dim.txt", edited("brightness\r\n 1.0", "brightness\r\n 0.5"));
    Write("seed.txt", edited("keepseed\r\noff\r\nseedcol1\r\n 0.0",
                             "keepseed\r\non\r\nseedcol1\r\n 0.0"));
    Write("plain.txt", DocExample());
    const auto light = [](const Rgb& p) {
        long long sum = 0;
        for (std::uint8_t v : p.rgb)
            sum += v;
        return sum;
    };
    const auto reddish = [](const Rgb& p) {
        int n = 0;
        for (std::size_t i = 0; i < p.rgb.size(); i += 3)
            n += p.rgb[i] > p.rgb[i + 1] + 8;
        return n;
    };
    // Half the brightness loses the light altogether: the picture is written
    // and the run says so with its own status.
    const struct {
        const char* name;
        int exitCode;
    } runs[] = {{"plain", 0}, {"dim", 3}, {"seed", 0}};
    for (const auto& r : runs) {
        ASSERT_EQ(Run({QStringLiteral("%1.txt").arg(r.name), "-o", QStringLiteral("%1.png").arg(r.name)}).exitCode,
                  r.exitCode)
            << r.name;
    }
    const Rgb plain = LoadRgb(Path("plain.png"));
    const Rgb dim = LoadRgb(Path("dim.png"));
    const Rgb seed = LoadRgb(Path("seed.png"));
    EXPECT_LT(light(dim), light(plain) / 2);
    EXPECT_EQ(reddish(plain), 0);
    EXPECT_GT(reddish(seed), 1000);
}

// In the style "Julia set" the walk's picture starts at the centre: its
// lower-left quarter fills the upper-right quarter, the rest is black. The
// walk itself is the one of the linear style, point for point.
TEST_F(IfsRender, JuliaStyleWalkStartsAtTheCentre)
{
    Write("linear.txt", DocExample());
    ASSERT_EQ(Run({"linear.txt", "--method", "walk", "-o", "linear.png"}).exitCode, 0);
    ASSERT_EQ(Run({"julia.txt", "--method", "walk", "-o", "julia.png"}).exitCode, 0);
    const Rgb linear = LoadRgb(Path("linear.png"));
    const Rgb julia = LoadRgb(Path("julia.png"));
    ASSERT_EQ(julia.size, 512);
    int differ = 0, lit = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const int v = julia.rgb[3 * (std::size_t(y) * 512 + x)];
            const int expected =
                x >= 256 && y >= 256 ? linear.rgb[3 * (std::size_t(y - 256) * 512 + (x - 256))] : 0;
            differ += v != expected;
            lit += v > 0;
        }
    }
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(differ, 0);
}

// The lit part of a grey picture: how many pixels, their box, and the
// centre of the light.
struct Lit {
    int count = 0;
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    double cx = 0.0, cy = 0.0;
};

Lit LitPixels(const Rgb& p, int threshold)
{
    Lit l;
    double light = 0.0;
    for (int y = 0; y < p.size; ++y) {
        for (int x = 0; x < p.size; ++x) {
            const int v = p.rgb[3 * (std::size_t(y) * p.size + x)];
            light += v;
            l.cx += double(v) * x;
            l.cy += double(v) * y;
            if (v <= threshold)
                continue;
            ++l.count;
            l.x0 = std::min(l.x0, x);
            l.x1 = std::max(l.x1, x);
            l.y0 = std::min(l.y0, y);
            l.y1 = std::max(l.y1, y);
        }
    }
    l.cx /= light;
    l.cy /= light;
    return l;
}

// The share of the pixels brighter than `lit` in `a` that are brighter than
// `seen` in `b`.
double Covered(const Rgb& a, int lit, const Rgb& b, int seen)
{
    int n = 0, covered = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        if (a.rgb[i] > lit) {
            ++n;
            covered += b.rgb[i] > seen;
        }
    }
    return n ? double(covered) / n : 0.0;
}

// Each set-up of the gallery renders in both methods; the two pictures show
// the attractor in the same place, and the classic sets fill the unit square
// up to a margin.
TEST_F(IfsRender, EveryExampleRendersInBothMethods)
{
    const QStringList names{"default", "fern", "sierpinski", "dragon", "koch", "maple", "spiral"};
    const QStringList files = QDir(SourcePath(QStringLiteral("examples"))).entryList({"*.txt"}, QDir::Files);
    for (const QString& name : names)
        EXPECT_TRUE(files.contains(name + ".txt")) << name.toStdString();
    constexpr int size = 256;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = SourcePath(QStringLiteral("examples/") + file);
        const QString side = QString::number(size);
        ASSERT_EQ(Run({path, "--size", side, "-o", "image.png"}).exitCode, 0);
        ASSERT_EQ(Run({path, "--method", "walk", "--size", side, "-o", "walk.png"}).exitCode, 0);
        const Rgb imagePicture = LoadRgb(Path("image.png"));
        const Rgb walkPicture = LoadRgb(Path("walk.png"));
        const Lit image = LitPixels(imagePicture, 64);
        const Lit walk = LitPixels(walkPicture, 64);
        EXPECT_GT(image.count, size * size / 100);
        EXPECT_GT(walk.count, size * size / 100);
        EXPECT_NEAR(image.cx, walk.cx, size / 20);
        EXPECT_NEAR(image.cy, walk.cy, size / 20);
        EXPECT_GT(Covered(imagePicture, 64, walkPicture, 0), 0.6) << "image-based light where the walk is not";
        EXPECT_GT(Covered(walkPicture, 64, imagePicture, 16), 0.6) << "the walk's attractor missing in the image";
        if (file == "default.txt")
            continue;
        EXPECT_GT(std::max(walk.x1 - walk.x0, walk.y1 - walk.y0), size * 8 / 10);
        EXPECT_GE(std::min(walk.x0, walk.y0), size / 40);
        EXPECT_LE(std::max(walk.x1, walk.y1), size - size / 40);
    }
}

// --save-setup writes the set-up as loaded: with no file the program's set-up
// after the splash's "OK", which is the format document's example; the
// gallery's files come back byte for byte.
TEST_F(IfsRender, SaveSetupWritesTheSetupAsLoaded)
{
    ASSERT_EQ(Run({"--save-setup", "saved.txt", "-o", "out.png"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(Path("saved.txt")), DocExample());

    for (const char* name : {"default", "fern", "spiral"}) {
        SCOPED_TRACE(name);
        const QString file = SourcePath(QStringLiteral("examples/%1.txt").arg(name));
        ASSERT_EQ(Run({file, "--save-setup", "saved.txt", "--steps", "0", "-o", "out.png"}).exitCode, 0);
        EXPECT_EQ(ReadBytes(Path("saved.txt")), ReadBytes(file));
    }
}

// Outlines only with --frames, whatever "Show frames" says (on in the
// default set). The maps are white, so any colour but grey is an outline.
TEST_F(IfsRender, OutlinesOnlyWithTheFramesOption)
{
    const auto coloured = [](const Rgb& p) {
        int n = 0;
        for (std::size_t i = 0; i < p.rgb.size(); i += 3)
            n += p.rgb[i] != p.rgb[i + 2];
        return n;
    };
    for (const char* method : {"image", "walk"}) {
        SCOPED_TRACE(method);
        ASSERT_EQ(Run({"--method", method, "-o", "plain.png"}).exitCode, 0);
        ASSERT_EQ(Run({"--method", method, "--frames", "-o", "framed.png"}).exitCode, 0);
        EXPECT_EQ(coloured(LoadRgb(Path("plain.png"))), 0);
        EXPECT_GT(coloured(LoadRgb(Path("framed.png"))), 200);
    }
}

// A large picture's outlines are those of the 512 picture, only sharper: as
// wide in proportion, so they cover the same share of the picture (16 times
// the pixels at 4 times the side; outlines of unscaled width would cover 4
// times). The maps are white, so any colour but grey is an outline.
TEST_F(IfsRender, OutlinesScaleWithTheSize)
{
    const auto coloured = [](const Rgb& p) {
        long long n = 0;
        for (std::size_t i = 0; i < p.rgb.size(); i += 3)
            n += p.rgb[i] != p.rgb[i + 2];
        return n;
    };
    for (const char* method : {"image", "walk"}) {
        SCOPED_TRACE(method);
        // A few steps are enough for the outlines, which each step draws anew.
        ASSERT_EQ(Run({"--method", method, "--frames", "--steps", "5", "-o", "small.png"}).exitCode, 0);
        ASSERT_EQ(
            Run({"--method", method, "--frames", "--steps", "5", "--size", "2048", "-o", "large.png"}).exitCode, 0);
        const double ratio =
            double(coloured(LoadRgb(Path("large.png")))) / double(coloured(LoadRgb(Path("small.png"))));
        EXPECT_GT(ratio, 13.0);
        EXPECT_LT(ratio, 19.0);
    }
}

// On a full disk every file the run would replace stays as it was, the run
// fails with one line naming the file and the cause, and no temporary file
// is left on the disk.
TEST_F(IfsRender, FullDiskKeepsTheFilesItWouldReplace)
{
    SmallDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const QString full = QString::fromStdString(disk.Path());
    struct Case {
        const char* what;
        QStringList args; // names on the full disk start with "full/"
        const char* target;
        QString message;
    } cases[] = {
        {"set-up", {"--save-setup", "FULL/old.txt", "-o", "out.png"}, "old.txt", "Cannot save \"FULL/old.txt\""},
        {"small PNG", {"--size", "16", "-o", "FULL/old.png"}, "old.png", "Cannot write file \"FULL/old.png\""},
        {"small BMP", {"--size", "16", "-o", "FULL/old.bmp"}, "old.bmp", "Cannot write file \"FULL/old.bmp\""},
        {"large PNG", {"--size", "512", "-o", "FULL/old.png"}, "old.png", "Cannot write file \"FULL/old.png\""},
    };
    const std::string old = "the user's file, which must survive";
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.args.replaceInStrings(QStringLiteral("FULL"), full);
        c.message.replace(QStringLiteral("FULL"), full);
        const QString target = QString::fromStdString(disk.File(c.target));
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old.data(), qint64(old.size()));
        }
        ASSERT_TRUE(disk.Fill());
        QFile::remove(Path("out.png"));

        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(OneLineMessage(run, c.message + ": No space left on device"));
        EXPECT_EQ(ReadBytes(target), old);
        std::vector<std::string> expected{"filler", c.target};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(disk.Names(), expected);
        EXPECT_FALSE(Exists("out.png"));
        disk.Empty();
        QFile::remove(target);
    }
}

// Names that would make a run destroy or hang on something: outputs over
// the input or over each other (also through links), an empty or repeated
// name, a folder that is missing for one of two outputs, FIFOs and devices.
// Each is refused with one line, and every file and node stays as it was.
TEST_F(IfsRender, HostileNamesAreRefusedAndLeaveEverythingAsItWas)
{
    const std::string fern = DocExample();
    Write("fern.png", fern); // a set-up saved under a picture's name
    Write("fern.txt", fern);
    ASSERT_TRUE(QFile::link(Path("fern.txt"), Path("alias.png")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("null.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.txt")).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.png")).constData(), 0644), 0);
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {"picture over its own set-up", {"fern.png", "-o", "fern.png"}, 2, "is the set-up file being rendered"},
        {"set-up saved over its own input", {"fern.txt", "--save-setup", "fern.txt", "-o", "out.png"}, 2,
         "is the set-up file being rendered"},
        {"picture over a link to the input", {"fern.txt", "-o", "alias.png"}, 2,
         "is the set-up file being rendered"},
        {"both outputs one file", {"--save-setup", "x.png", "-o", "x.png"}, 2, "name the same file \"x.png\""},
        {"empty set-up name", {"", "-o", "out.png"}, 2, "the set-up file name is empty"},
        {"size given twice", {"--size", "16", "--size", "32", "-o", "out.png"}, 2, "--size is given 2 times"},
        {"output given twice", {"-o", "out.png", "--output", "out2.png"}, 2, "--output is given 2 times"},
        {"picture folder missing after a set-up", {"fern.txt", "--save-setup", "s.txt", "-o", "nowhere/x.png"}, 1,
         "Cannot create file \"nowhere/x.png\": No such file or directory."},
        {"a FIFO to read", {"pipe.txt", "-o", "out.png"}, 1, "Cannot load \"pipe.txt\": Not a regular file"},
        {"a FIFO to write", {"--size", "16", "-o", "pipe.png"}, 1,
         "Cannot create file \"pipe.png\": Not a regular file."},
        {"a link to a device to write", {"--size", "16", "-o", "null.png"}, 1,
         "Cannot create file \"null.png\": Not a regular file."},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(OneLineMessage(run, c.message));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    }
    EXPECT_EQ(ReadBytes(Path("fern.png")), fern);
    EXPECT_EQ(ReadBytes(Path("fern.txt")), fern);
    EXPECT_EQ(QFileInfo(Path("null.png")).symLinkTarget(), QStringLiteral("/dev/null"));
    for (const char* fifo : {"pipe.txt", "pipe.png"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(Path(fifo)).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << fifo;
    }
}

// ifs-render starts itself again with glibc's huge pages asked for (its large
// buffers fault far less): the restart keeps every argument and the tunables
// the user set, and a user's own value of the tunable is left alone. Each
// run draws the same picture as a run that asks for nothing.
TEST_F(IfsRender, RestartForHugePagesKeepsArgumentsAndTunables)
{
    const QByteArray saved = qgetenv("GLIBC_TUNABLES");
    const bool wasSet = qEnvironmentVariableIsSet("GLIBC_TUNABLES");
    const char* const environments[] = {nullptr, "glibc.malloc.hugetlb=0", "glibc.malloc.perturb=0"};
    std::string first;
    int n = 0;
    for (const char* tunables : environments) {
        SCOPED_TRACE(tunables ? tunables : "(not set)");
        if (tunables)
            qputenv("GLIBC_TUNABLES", tunables);
        else
            qunsetenv("GLIBC_TUNABLES");
        const QString name = QStringLiteral("restart%1.bmp").arg(n++);
        const ToolRun run = Run({"--size", "96", "--steps", "7", "--frames", "-o", name});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::string bytes = ReadBytes(Path(name));
        EXPECT_GT(bytes.size(), 96u * 96u * 3u);
        if (first.empty())
            first = bytes;
        EXPECT_TRUE(bytes == first);
    }
    if (wasSet)
        qputenv("GLIBC_TUNABLES", saved);
    else
        qunsetenv("GLIBC_TUNABLES");
}

} // namespace

// The walk's own options: the bound of --points, --threads, which never
// changes the picture, and --quiet.
TEST_F(IfsRender, WalkThreadsAndBounds)
{
    struct Refused {
        QStringList args;
        QString message;
    } refused[] = {
        {{"--method", "walk", "--points", "100000000001"}, "--points: 100000000001 is above 100000000000"},
        {{"--method", "walk", "--threads", "0"}, "--threads: 0 is below 1"},
        {{"--method", "walk", "--threads", "many"}, "--threads: 'many' is not a whole number"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        const ToolRun run = Run(r.args + QStringList{"-o", "out.png"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneLineMessage(run, r.message));
        EXPECT_FALSE(Exists("out.png"));
    }

    // Several chunk groups: one thread and three give the same picture.
    const QString fern = SourcePath(QStringLiteral("examples/fern.txt"));
    const QStringList walk{fern, "--method", "walk", "--points", "5000000", "--white", "255"};
    const ToolRun one = Run(walk + QStringList{"--threads", "1", "-o", "one.png"});
    const ToolRun three = Run(walk + QStringList{"--threads", "3", "--quiet", "-o", "three.png"});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    ASSERT_EQ(three.exitCode, 0) << three.err.toStdString();
    EXPECT_TRUE(one.err.isEmpty()) << "no progress line when stderr is not a terminal";
    EXPECT_TRUE(three.err.isEmpty());
    EXPECT_EQ(ReadBytes(Path("one.png")), ReadBytes(Path("three.png")));
}

namespace {

// The default set with its maps red, green and blue, and `tail` after the
// last line (the walk's look lines).
std::string ColouredDefault(const std::string& tail = {})
{
    std::string text = DocExample();
    const std::string white = " 1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000 \r\n";
    const std::string colours[] = {
        " 1.00000000000000E+0000  0.00000000000000E+0000  0.00000000000000E+0000 \r\n",
        " 0.00000000000000E+0000  1.00000000000000E+0000  0.00000000000000E+0000 \r\n",
        " 0.00000000000000E+0000  0.00000000000000E+0000  1.00000000000000E+0000 \r\n"};
    std::size_t at = 0;
    for (const std::string& c : colours) {
        at = text.find(white, at);
        text.replace(at, white.size(), c);
    }
    return text + tail;
}

} // namespace

TEST_F(IfsRender, WalkLookOptionsAndTheirRefusals)
{
    Write("huge.txt", ColouredDefault("walkcolour\r\nframes\r\nwalksupersample\r\n4\r\n"));
    Write("badlook.txt", ColouredDefault("walkgamma\r\n 9\r\n"));
    const QStringList walk{"--method", "walk", "-o", "out.png"};
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {"colour", QStringList{"--colour", "red"} + walk, 2, "--colour: 'red' is not a colour; use grey or frames"},
        {"tone", QStringList{"--tone", "Log"} + walk, 2, "--tone: 'Log' is not a tone; use linear or log"},
        {"gamma below", QStringList{"--gamma", "0.5"} + walk, 2, "--gamma: 0.5 is below 1"},
        {"gamma above", QStringList{"--gamma", "4.5"} + walk, 2, "--gamma: 4.5 is above 4"},
        {"gamma not a number", QStringList{"--gamma", "nan"} + walk, 2, "--gamma: 'nan' is not a number"},
        {"supersample", QStringList{"--supersample", "5"} + walk, 2, "--supersample: 5 is above 4"},
        {"not the walk", {"--colour", "frames", "-o", "out.png"}, 2,
         "--colour, --tone, --gamma and --supersample are for --method walk"},
        {"above the memory bound", QStringList{"--colour", "frames", "--supersample", "4", "--size", "8192"} + walk, 2,
         "--supersample 4 at --size 8192 in frame colours needs 15.1 GiB of walk sums, above the bound of 4 GiB"},
        {"the file's look above the bound", QStringList{"huge.txt", "--size", "8192"} + walk, 2,
         "the set-up file's supersampling 4 at --size 8192 in frame colours needs 15.1 GiB"},
        // Just above the bound: the figure says so, and names no option not given.
        {"just above the bound", QStringList{SourcePath("examples/maple.txt"), "--colour", "frames", "--size",
                                             "14609"} + walk, 2,
         "--size 14609 in frame colours needs 4.0002 GiB of walk sums, above the bound of 4 GiB"},
        {"a look out of range in the file", QStringList{"badlook.txt"} + walk, 1,
         "Cannot load \"badlook.txt\": The walk gamma must be 1 to 4, not 9 (line 54)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Path("out.png"));
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(OneLineMessage(run, c.message));
        EXPECT_FALSE(Exists("out.png"));
    }
    // The bound is in the help, beside the option.
    const ToolRun help = Run({"--help"});
    EXPECT_TRUE(help.out.contains(QStringLiteral("4 GiB"))) << help.out.toStdString();
    // The same file and size in grey fit, and the file's look gives way to
    // the command line's.
    ASSERT_EQ(Run(QStringList{"huge.txt", "--size", "1024", "--colour", "grey", "--points", "1000"} + walk).exitCode, 0);
}

// The tool's colour walk is the program's walk in that look, pixel for
// pixel; the look comes from the file, the options override it, and
// --save-setup keeps what was drawn.
TEST_F(IfsRender, ColourWalkIsTheModelsWalkInThatLook)
{
    Write("coloured.txt", ColouredDefault("walktone\r\nlog\r\n"));
    WalkLook look;
    look.colour = WalkColour::Frames;
    look.tone = WalkTone::Logarithmic;
    look.gamma = 2.0;
    look.supersample = 2;
    ASSERT_EQ(Run({"coloured.txt", "--method", "walk", "--colour", "frames", "--gamma", "2", "--supersample", "2",
                   "--size", "256", "--save-setup", "saved.txt", "-o", "walk.png"})
                  .exitCode,
              0);
    const Rgb tool = LoadRgb(Path("walk.png"));
    const SetupReadResult saved = ReadSetup(ReadBytes(Path("saved.txt")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.setup->walk, look);

    Generator gen;
    Model model;
    {
        HeadlessContext context;
        std::string error;
        ASSERT_TRUE(context.Create(256, &error)) << error;
        GLInitState(gen, 256);
    }
    InitDefaultSet(model, gen);
    ApplySetupFrames(*saved.setup, model);
    RandomWalk walk(256);
    walk.SetLook(look);
    walk.Run(model, gen, 1000000);
    walk.ToPicture(100);
    ASSERT_EQ(tool.size, 256);
    int differ = 0, coloured = 0;
    for (std::size_t i = 0; i < tool.rgb.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c)
            differ += tool.rgb[i + c] != walk.Pixels()[i + c];
        coloured += tool.rgb[i] != tool.rgb[i + 1] || tool.rgb[i + 1] != tool.rgb[i + 2];
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(coloured, 1000) << "the maps' colours show";
}
