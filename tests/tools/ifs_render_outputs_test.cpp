// Every file a run of ifs-render writes, all or nothing: series and videos
// with --save-setup that fail halfway (a FIFO, a folder or a link to a
// device among the names, a full disk), runs stopped by Ctrl+C or SIGTERM,
// names that reach one file through a linked folder, and the two outcomes
// that are not plain success (a black picture, a GIF rate it cannot hold).
// After a failure every old file is back byte for byte and nothing of the
// run is left, not even a hidden file.
#include "tool_runner.h"

#include "../support/SmallDisk.h"
#include "io/Setup.h"
#include "io/SetupWriter.h"
#include "model/Generator.h"
#include "model/Model.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Old(int i)
{
    return "the user's old file " + QByteArray::number(i);
}

// A folder with the user's files in it, to be run in and then compared.
struct Folder {
    QString path;
    QStringList names;

    QString File(const QString& name) const { return QDir(path).filePath(name); }
    void Put(const QStringList& files)
    {
        for (int i = 0; i < files.size(); ++i)
            WriteText(File(files[i]), Old(i));
        names = files;
    }
    ::testing::AssertionResult Unchanged(const QStringList& listing) const
    {
        if (Everything(path) != listing)
            return ::testing::AssertionFailure() << "the folder now holds " << Everything(path).join(' ').toStdString();
        for (int i = 0; i < names.size(); ++i)
            if (ReadBytes(File(names[i])) != Old(i).toStdString())
                return ::testing::AssertionFailure() << names[i].toStdString() << " was changed";
        return ::testing::AssertionSuccess();
    }
};

QStringList Frames(const char* stem, const char* extension, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1%2.%3").arg(QLatin1String(stem)).arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(extension));
    return names;
}

// Runs that fail after some of their outputs could have been written: each
// leaves both folders (the one it runs in, and a small tmpfs named FULL in
// its arguments) exactly as they were. The full-disk cases need root to
// mount the tmpfs and are skipped elsewhere.
TEST(IfsRenderOutputs, AFailedRunLeavesEveryFileAsItWas)
{
    struct Case {
        const char* what;
        QStringList old;                             // the user's files where the run runs
        QStringList oldOnDisk;                       // and on the small disk
        bool fillDisk;                               // no byte more fits on it
        std::function<void(const Folder&)> obstruct; // what is in the way where the run runs
        QStringList args;
        const char* message;
    } cases[] = {
        {"a FIFO as the third picture", {"frame0000.png", "frame0001.png"}, {}, false,
         [](const Folder& f) { ::mkfifo(QFile::encodeName(f.File("frame0002.png")).constData(), 0644); },
         {"--animation", "3", "--size", "64", "-o", "frame.png"}, "frame0002.png\": Not a regular file"},
        {"a folder as a late picture", {"frame0000.png"}, {}, false,
         [](const Folder& f) { QDir(f.path).mkdir("frame0040.png"); },
         {"--animation", "50", "--size", "16", "-o", "frame.png"}, "frame0040.png\": Is a directory"},
        {"a link to /dev/null as a late picture", {"frame0000.png"}, {}, false,
         [](const Folder& f) { QFile::link("/dev/null", f.File("frame0007.png")); },
         {"--animation", "8", "--size", "16", "-o", "frame.png"}, "frame0007.png\": Not a regular file"},
        // 40 pictures of 12 KiB: about half of them fit.
        {"a series that fills the disk halfway", {}, Frames("fr", "bmp", 10), false, nullptr,
         {"--animation", "40", "--size", "64", "-o", "FULL/fr.bmp"}, "No space left on device"},
        {"a video whose set-up does not fit", {"v.gif"}, {"s.txt"}, true, nullptr,
         {"--animation", "3", "--size", "64", "-o", "v.gif", "--save-setup", "FULL/s.txt"},
         "s.txt\": No space left on device"},
        {"a picture that does not fit after its set-up", {"s.txt"}, {"a.png"}, true, nullptr,
         {"--size", "64", "-o", "FULL/a.png", "--save-setup", "s.txt"}, "a.png\": No space left on device"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        Folder folder{temporary.path(), {}};
        Folder onDisk;
        std::unique_ptr<SmallDisk> disk;
        if (!c.oldOnDisk.isEmpty()) {
            disk = std::make_unique<SmallDisk>(256 << 10);
            if (!disk->Mounted())
                GTEST_SKIP() << disk->Why();
            onDisk.path = QString::fromStdString(disk->Path());
            onDisk.Put(c.oldOnDisk);
            c.args.replaceInStrings(QStringLiteral("FULL"), onDisk.path);
            if (c.fillDisk) {
                ASSERT_TRUE(disk->Fill());
            }
        }
        folder.Put(c.old);
        if (c.obstruct)
            c.obstruct(folder);
        const QStringList before = Everything(folder.path);
        const QStringList beforeOnDisk = disk ? Everything(onDisk.path) : QStringList();

        const ToolRun run = RunTool(c.args, folder.path);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_TRUE(folder.Unchanged(before));
        if (disk) {
            EXPECT_TRUE(onDisk.Unchanged(beforeOnDisk));
        }
    }
}

// Ctrl+C or SIGTERM in the middle of a series or a video: the run stops
// after the frame it is drawing, says so in one line, exits 130 or 143, and
// leaves the folder as it was.
TEST(IfsRenderOutputs, AStoppedRunLeavesEveryFileAsItWas)
{
    const struct {
        const char* what;
        int signal;
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        // --quiet: a slow build (the sanitizers) would also say the run takes over an hour.
        {"Ctrl+C in a series", SIGINT, {"--animation", "100000", "--size", "16", "--quiet", "-o", "fr.png"}, 130,
         "interrupted (Ctrl+C): no file was written"},
        {"SIGTERM in a video", SIGTERM, {"--animation", "100000", "--size", "16", "--quiet", "-o", "fr.gif"}, 143,
         "stopped by SIGTERM: no file was written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        Folder folder{temporary.path(), {}};
        QStringList old = Frames("fr", "png", 10);
        old << "fr.gif";
        folder.Put(old);
        const QStringList before = Everything(folder.path);

        QProcess process;
        process.setWorkingDirectory(folder.path);
        process.start(QStringLiteral(IFS_RENDER_PATH), c.args);
        ASSERT_TRUE(process.waitForStarted());
        // Stopped once it has certainly written something: a hidden
        // staging file has appeared.
        for (int waited = 0; waited < 300 && Everything(folder.path) == before; ++waited)
            QThread::msleep(100);
        ASSERT_NE(Everything(folder.path), before) << "the run wrote nothing in 30 s";
        QThread::msleep(300);
        ASSERT_EQ(::kill(pid_t(process.processId()), c.signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_EQ(err, QStringLiteral("ifs-render: %1\n").arg(QLatin1String(c.message)));
        EXPECT_TRUE(folder.Unchanged(before));
    }
}

// An image-based step over a thousand maps of a large picture takes tens of
// seconds (36 s for the first at 16384 x 16384); a stop in its middle ends
// the run at once, with the stop's line and nothing written, rather than
// after the step (measured in docs/RELIABILITY.md: 0.2 s).
TEST(IfsRenderOutputs, AStopInTheMiddleOfALongImageStepEndsTheRun)
{
    Model model;
    Generator gen;
    InitDefaultSet(model, gen);
    model.nframes = kMaxFrames;
    for (int i = 1; i < kMaxFrames; ++i) {
        model.frames[i] = model.frames[1 + (i - 1) % 3];
        TransTranslate(model.frames[i].trans, 0.0001 * i, 0.0);
    }
    DeriveMaps(model);
    QTemporaryDir temporary;
    const std::string setup = WriteSetup(MakeSetup(model, SetupControls{}));
    WriteText(QDir(temporary.path()).filePath("thousand.txt"), QByteArray::fromStdString(setup));
    const QStringList before = Everything(temporary.path());
    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    const ToolRun run = RunAndStop(QStringLiteral(IFS_RENDER_PATH),
                                   {"thousand.txt", "--size", "2048", "--steps", "100000", "--quiet", "-o", "big.png"},
                                   temporary.path(), {}, [&] { return clock.elapsed() > 1500; }, &stopped);
    ASSERT_TRUE(stopped) << "the run ended before it was stopped";
    EXPECT_EQ(run.exitCode, 143);
    EXPECT_TRUE(OneLineMessage(run, "stopped by SIGTERM: no file was written"));
    EXPECT_EQ(Everything(temporary.path()), before);
}

// A run killed outright (SIGKILL) while it stages a series leaves its
// hidden staging files and their journal; the next run that writes into
// that folder is refused with one line naming the journal and saying what
// to do, and changes nothing.
TEST(IfsRenderOutputs, AKilledRunsLeftoversAreReportedByTheNextRun)
{
    QTemporaryDir temporary;
    Folder folder{temporary.path(), {}};
    folder.Put(Frames("fr", "png", 3));
    const QStringList before = Everything(folder.path);
    QProcess process;
    process.setWorkingDirectory(folder.path);
    process.start(QStringLiteral(IFS_RENDER_PATH), {"--animation", "100000", "--size", "16", "--quiet", "-o", "fr.png"});
    ASSERT_TRUE(process.waitForStarted());
    for (int waited = 0; waited < 300 && Everything(folder.path).size() < before.size() + 3; ++waited)
        QThread::msleep(100);
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGKILL), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList left = Everything(folder.path);
    ASSERT_EQ(left.filter(QRegularExpression("^\\.ifs-commit\\.[0-9a-f]{16}\\.journal$")).size(), 1)
        << left.join(' ').toStdString();

    const ToolRun next = RunTool({"--animation", "3", "--size", "16", "--steps", "1", "-o", "fr.png"}, folder.path);
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_TRUE(OneLineMessage(next, "is the journal of a run killed before it replaced any file"));
    EXPECT_EQ(Everything(folder.path), left);
    EXPECT_TRUE(folder.Unchanged(left));
}

// Names that reach the same new file through a linked folder, "//" or ".."
// are one file, refused as two outputs would be.
TEST(IfsRenderOutputs, OneFileUnderTwoSpellingsIsRefused)
{
    QTemporaryDir temporary;
    const QString here = QDir(temporary.path()).dirName();
    ASSERT_TRUE(QFile::link(".", QDir(temporary.path()).filePath("L")));
    const QStringList spellings = {"L/a.png", ".//a.png", "L/L/a.png", "L/../" + here + "/a.png"};
    for (const QString& other : spellings) {
        SCOPED_TRACE(other.toStdString());
        const ToolRun run = RunTool({"--size", "16", "-o", "a.png", "--save-setup", other}, temporary.path());
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("name the same file")) << run.err.toStdString();
        EXPECT_EQ(Everything(temporary.path()), QStringList{"L"});
    }
    // A set-up beside the picture under another name is fine.
    EXPECT_EQ(RunTool({"--size", "16", "-o", "a.png", "--save-setup", "L/a.txt"}, temporary.path()).exitCode, 0);
    EXPECT_EQ(Everything(temporary.path()), (QStringList{"L", "a.png", "a.txt"}));
}

// Names that become one file only when the run writes: a dangling link and
// its target, a hard link, a series member that links to another member.
// Each is refused with one line and status 2 before anything is drawn, and
// every file and link stays as it was.
TEST(IfsRenderOutputs, NamesThatBecomeOneFileAreRefusedBeforeAnyWork)
{
    QTemporaryDir temporary;
    Folder folder{temporary.path(), {}};
    folder.Put({"f0000.png", "old.png", "s.txt"});
    ASSERT_TRUE(QFile::link("gone.png", folder.File("dangling.png")));
    ASSERT_TRUE(QFile::link("dangling.png", folder.File("twice.png")));
    ASSERT_TRUE(QFile::link("f0000.png", folder.File("f0002.png")));
    ASSERT_EQ(::link(QFile::encodeName(folder.File("old.png")).constData(),
                     QFile::encodeName(folder.File("hard.txt")).constData()), 0);
    struct Case {
        const char* what;
        QStringList args;
        QString message;
    } cases[] = {
        {"--save-setup to a dangling link's target", {"--save-setup", "gone.png", "-o", "dangling.png"},
         "--save-setup and the picture name the same file \"dangling.png\""},
        {"a chain of dangling links", {"--save-setup", "twice.png", "-o", "./gone.png"},
         "name the same file"},
        {"a hard link of the picture", {"--save-setup", "hard.txt", "-o", "old.png"},
         "--save-setup and the picture name the same file \"old.png\""},
        {"a series member linked to another", {"--animation", "3", "-o", "f.png"},
         "the picture \"f0000.png\" and \"f0002.png\" name the same file"},
        {"a series member over --save-setup", {"--animation", "3", "--save-setup", "f0001.png", "-o", "f.png"},
         "--save-setup and the picture name the same file \"f0001.png\""},
    };
    const QStringList before = Everything(folder.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool(QStringList{"--size", "16", "--steps", "1"} + c.args, folder.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneLineMessage(run, c.message));
        EXPECT_TRUE(folder.Unchanged(before));
    }
}

// A hundred maps of a tenth of the size each: the image-based picture loses
// its light step by step and ends black, which is written but said, with a
// status of its own; the walk draws the attractor.
TEST(IfsRenderOutputs, ABlackPictureIsNotReportedAsSuccess)
{
    QTemporaryDir temporary;
    QByteArray grid = "grid {\n";
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            grid += QByteArray("0.1 0 0 0.1 ") + QByteArray::number(i / 10.0) + ' ' + QByteArray::number(j / 10.0) +
                    " 0.01\n";
    WriteText(QDir(temporary.path()).filePath("grid.ifs"), grid + "}\n");

    const ToolRun image = RunTool({"grid.ifs", "--size", "64", "-o", "image.png"}, temporary.path());
    EXPECT_EQ(image.exitCode, 3);
    EXPECT_EQ(image.err, QStringLiteral("ifs-render: the picture died out to black: try --method walk or a higher "
                                        "brightness\n"));
    EXPECT_TRUE(QFile::exists(QDir(temporary.path()).filePath("image.png")));

    const ToolRun walk = RunTool({"grid.ifs", "--size", "64", "--method", "walk", "-o", "walk.png"}, temporary.path());
    EXPECT_EQ(walk.exitCode, 0) << walk.err.toStdString();
    EXPECT_TRUE(walk.err.isEmpty()) << walk.err.toStdString();
}

} // namespace
