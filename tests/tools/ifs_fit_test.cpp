// ifs-fit as a user runs it, in a child process with no display: bad
// pictures and options refused in one line with nothing written, a short
// fit whose set-up ifs-render draws over the picture at any size, the same
// file for the same seed, and a stop that leaves no file.
#include "tool_runner.h"

#include "io/Setup.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

namespace {

ToolRun RunFit(const QStringList& arguments, const QString& dir)
{
    return RunProgram(QStringLiteral(IFS_FIT_PATH), arguments, dir);
}

// The shape of the test picture in model coordinates (the unit square, y
// up): a solid triangle.
bool InShape(double x, double y)
{
    return x > 0.1 && y > 0.15 && x + y < 1.0;
}

// A 200 x 100 picture of the shape: not square, so the program stretches
// it over the panel, and the fit must follow.
void WriteShapePicture(const QString& path)
{
    const int w = 200, h = 100;
    QImage image(w, h, QImage::Format_RGB32);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            image.setPixel(px, py, InShape((px + 0.5) / w, 1.0 - (py + 0.5) / h) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(path));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The picture ifs-render draws of `setup` at `size` against the shape at
// that size: IoU, a pixel shared within one pixel of the other picture.
double RenderedOverlap(const QString& dir, const QString& setup, int size)
{
    const QString png = dir + QStringLiteral("/drawn%1.png").arg(size);
    const ToolRun r = RunTool({setup, QStringLiteral("--method"), QStringLiteral("walk"), QStringLiteral("--points"),
                               QStringLiteral("3000000"), QStringLiteral("--white"), QStringLiteral("1"),
                               QStringLiteral("--size"), QString::number(size), QStringLiteral("-o"), png},
                              dir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Rgb drawn = LoadRgb(png);
    if (drawn.size != size)
        return 0.0;
    // The walk's pixel j holds the points that round to j (x in [j - 1/2, j + 1/2] / size).
    long long shared = 0, either = 0;
    const auto lit = [&](int row, int col) { return drawn.rgb[std::size_t(row * size + col) * 3] > 0; };
    const auto shape = [&](int row, int col) { return InShape(double(col) / size, double(row) / size); };
    const auto near = [&](auto&& in, int row, int col) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (std::abs(dr) + std::abs(dc) <= 1 && row + dr >= 0 && col + dc >= 0 && row + dr < size &&
                    col + dc < size && in(row + dr, col + dc))
                    return true;
        return false;
    };
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            const bool a = lit(row, col), b = shape(row, col);
            if (!a && !b)
                continue;
            ++either;
            if ((a && near(shape, row, col)) || (b && near(lit, row, col)))
                ++shared;
        }
    return either ? double(shared) / double(either) : 0.0;
}

TEST(IfsFit, RefusesBadPicturesAndOptionsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteShapePicture(d + QStringLiteral("/shape.png"));
    QImage black(64, 64, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(d + QStringLiteral("/black.png")));
    const std::string png = ReadBytes(d + QStringLiteral("/shape.png"));
    WriteFile(d + QStringLiteral("/damaged.png"), QByteArray::fromStdString(png.substr(0, 60)));
    WriteFile(d + QStringLiteral("/empty.png"), QByteArray());
    ASSERT_EQ(::link(QFile::encodeName(d + QStringLiteral("/shape.png")).constData(),
                     QFile::encodeName(d + QStringLiteral("/hard.png")).constData()),
              0);
    ASSERT_TRUE(QFile::link(QStringLiteral("one.txt"), d + QStringLiteral("/link.txt")));
    ::Setup oneMap;
    oneMap.frames.resize(2);
    oneMap.frames[1].m = Matrix{{{0.5, 0.0, 0.1}, {0.0, 0.5, 0.1}, {0.0, 0.0, 1.0}}};
    WriteFile(d + QStringLiteral("/one.txt"), QByteArray::fromStdString(WriteSetup(oneMap)));
    const QByteArray kept("an older file the user had\n");
    const QString out = d + QStringLiteral("/out.txt");

    struct Case {
        const char* name;
        QStringList arguments;
        const char* says;
    };
    const QString shape = QStringLiteral("shape.png");
    const QString o = QStringLiteral("-o"), outName = QStringLiteral("out.txt"), maps = QStringLiteral("--maps");
    const Case cases[] = {
        {"no picture", {o, outName}, "give the picture"},
        {"a missing picture", {QStringLiteral("nosuch.png"), o, outName}, "Cannot load the picture"},
        {"a black picture", {QStringLiteral("black.png"), o, outName},
         "has no light pixel (grey level 50 % or more): there is nothing to fit"},
        {"an empty picture", {QStringLiteral("empty.png"), o, outName},
         "Cannot load the picture \"empty.png\": the file is empty"},
        {"a damaged picture", {QStringLiteral("damaged.png"), o, outName}, "Cannot load the picture"},
        {"--maps 0", {shape, o, outName, maps, QStringLiteral("0")}, "--maps: 0 is below 2"},
        {"--maps 1", {shape, o, outName, maps, QStringLiteral("1")}, "--maps: 1 is below 2"},
        {"--maps 1001", {shape, o, outName, maps, QStringLiteral("1001")}, "--maps: 1001 is above 1000"},
        {"--maps three", {shape, o, outName, maps, QStringLiteral("three")}, "not a whole number"},
        {"--seconds 0", {shape, o, outName, QStringLiteral("--seconds"), QStringLiteral("0")}, "--seconds"},
        {"--size 8", {shape, o, outName, QStringLiteral("--size"), QStringLiteral("8")}, "--size: 8 is below 16"},
        {"two pictures", {shape, shape, o, outName}, "one picture"},
        {"a missing start", {shape, o, outName, QStringLiteral("--start"), QStringLiteral("nosuch.txt")}, "Cannot load"},
        {"a start of one map", {shape, o, outName, QStringLiteral("--start"), QStringLiteral("one.txt")}, "refining needs"},
        {"the output is the picture", {shape, o, shape}, "is the picture to fit"},
        {"the output a hard link of the picture", {shape, o, QStringLiteral("hard.png")},
         "the output \"hard.png\" is the picture to fit; it would be overwritten"},
        {"the output a link to the start", {shape, o, QStringLiteral("link.txt"), QStringLiteral("--start"),
                                            QStringLiteral("one.txt")},
         "the output \"link.txt\" is the --start set-up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(out, kept);
        const ToolRun run = RunFit(c.arguments, d);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneLineMessage(run, QString::fromUtf8(c.says), QStringLiteral("ifs-fit")));
        EXPECT_EQ(ReadBytes(out), kept.toStdString()) << "the output was touched";
    }
    EXPECT_EQ(ReadBytes(d + QStringLiteral("/shape.png")), png) << "the picture was touched";
}

TEST(IfsFit, WritesASetupThatIfsRenderDrawsOverThePictureAtAnySize)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteShapePicture(d + QStringLiteral("/shape.png"));
    // A budget in evaluations: the same fit on a slow build as on a fast one.
    const QStringList fit = {QStringLiteral("shape.png"), QStringLiteral("--maps"),        QStringLiteral("4"),
                             QStringLiteral("--size"),    QStringLiteral("64"),            QStringLiteral("--evaluations"),
                             QStringLiteral("4000"),      QStringLiteral("--seed"),        QStringLiteral("3")};
    const ToolRun run = RunFit(fit + QStringList{QStringLiteral("-o"), QStringLiteral("fit.txt")}, d);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << "stderr is no terminal: no progress line";
    EXPECT_TRUE(run.out.contains(QStringLiteral("4 maps, score"))) << run.out.toStdString();
    for (int size : {64, 160}) {
        SCOPED_TRACE(size);
        EXPECT_GT(RenderedOverlap(d, d + QStringLiteral("/fit.txt"), size), 0.8);
    }
    // The same seed and budget on one thread: the same file, byte for byte.
    const ToolRun again = RunFit(fit + QStringList{QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("-o"),
                                                   QStringLiteral("again.txt")},
                                 d);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(ReadBytes(d + QStringLiteral("/again.txt")), ReadBytes(d + QStringLiteral("/fit.txt")));
}

TEST(IfsFit, AStoppedFitWritesNothing)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteShapePicture(d + QStringLiteral("/shape.png"));
    // ifs-fit shows no sign of life off a terminal; 1.5 s is long past its
    // start (and its signal handler) and far from the end of its 120 s.
    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    const ToolRun run = RunAndStop(QStringLiteral(IFS_FIT_PATH),
                                   {QStringLiteral("shape.png"), QStringLiteral("--seconds"), QStringLiteral("120"),
                                    QStringLiteral("-o"), QStringLiteral("fit.txt")},
                                   d, {}, [&] { return clock.elapsed() > 1500; }, &stopped);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(run.exitCode, 143);
    EXPECT_TRUE(OneLineMessage(run, QStringLiteral("no file was written"), QStringLiteral("ifs-fit")));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("/fit.txt")));
}

// At 1000 maps one generation of the search takes minutes; the budget and
// a stop are still honoured, at the latest a second after they are due. A
// budget spent inside a generation writes the best set reported so far, all
// of its maps; a stop writes nothing. (Before, the stop was seen only after
// the generation, past the runner's minute.)
TEST(IfsFit, AThousandMapsHonourTheBudgetAndAStop)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteShapePicture(d + QStringLiteral("/shape.png"));
    const QStringList thousand{QStringLiteral("shape.png"), QStringLiteral("--maps"), QStringLiteral("1000")};

    const ToolRun spent =
        RunFit(thousand + QStringList{QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("-o"),
                                      QStringLiteral("fit.txt")},
               d);
    ASSERT_EQ(spent.exitCode, 0) << spent.err.toStdString();
    const SetupReadResult read = ReadSetup(ReadBytes(d + QStringLiteral("/fit.txt")));
    ASSERT_TRUE(read.setup.has_value());
    EXPECT_EQ(read.setup->frames.size(), std::size_t(1001)) << "the base frame and 1000 maps";

    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    const ToolRun run = RunAndStop(QStringLiteral(IFS_FIT_PATH),
                                   thousand + QStringList{QStringLiteral("--seconds"), QStringLiteral("600"),
                                                          QStringLiteral("-o"), QStringLiteral("stop.txt")},
                                   d, {}, [&] { return clock.elapsed() > 1500; }, &stopped);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(run.exitCode, 143) << "-1: the stop was not seen within the runner's minute";
    EXPECT_TRUE(OneLineMessage(run, QStringLiteral("stopped by SIGTERM: no file was written"), QStringLiteral("ifs-fit")));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("/stop.txt")));
}

} // namespace
