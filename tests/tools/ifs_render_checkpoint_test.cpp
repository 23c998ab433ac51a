// --checkpoint: a long walk stopped (SIGTERM, as a batch system stops a job)
// and run again with the same command line goes on from its last save and
// writes the uninterrupted run's picture, byte for byte; checkpoints that
// belong to no render or to another one are refused and left as they were.
#include "tool_runner.h"
#include "tools/Checksum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

class IfsRenderCheckpoint : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
    ToolRun Run(const QStringList& arguments) const { return RunTool(arguments, dir.path()); }

    // A walk of many short segments, each saved: stopped as soon as its
    // first checkpoint is on the disk, long before it could end.
    ToolRun RunStoppedAfterASave(const QStringList& walk, const QString& checkpoint)
    {
        bool stopped = false;
        const ToolRun run = RunAndStop(QStringLiteral(IFS_RENDER_PATH),
                                       walk + QStringList{"--checkpoint", checkpoint, "--checkpoint-every", "0",
                                                          "--segment-points", "1000000", "-o", "part.png"},
                                       dir.path(), {}, [&] { return Exists(checkpoint); }, &stopped);
        EXPECT_TRUE(stopped) << "the run ended before its first checkpoint was seen";
        return run;
    }

    QTemporaryDir dir;
    const QStringList walk{SourcePath(QStringLiteral("examples/fern.txt")), "--method", "walk", "--points",
                           "400000000", "--white", "400", "--size", "256"};
};

} // namespace

TEST_F(IfsRenderCheckpoint, AStoppedRunGoesOnToTheUninterruptedPicture)
{
    const ToolRun whole = Run(walk + QStringList{"-o", "whole.png"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();

    const ToolRun first = RunStoppedAfterASave(walk, "run.ckpt");
    EXPECT_EQ(first.exitCode, 143) << first.err.toStdString();
    EXPECT_FALSE(Exists("part.png"));
    ASSERT_TRUE(Exists("run.ckpt"));

    // Other threads, and the default interval: the same picture.
    const ToolRun second = Run(walk + QStringList{"--checkpoint", "run.ckpt", "--threads", "1", "-o", "part.png"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("going on from --checkpoint \"run.ckpt\" after")))
        << second.err.toStdString();
    EXPECT_EQ(ReadBytes(Path("part.png")), ReadBytes(Path("whole.png")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"part.png", "whole.png"}))
        << "the checkpoint has served and is gone, and no staging file is left";
}

TEST_F(IfsRenderCheckpoint, ACheckpointOfNoRenderOrAnotherIsRefusedAndKept)
{
    RunStoppedAfterASave(walk, "run.ckpt");
    ASSERT_TRUE(Exists("run.ckpt"));
    const std::string saved = ReadBytes(Path("run.ckpt"));
    {
        QFile cut(Path("cut.ckpt"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(saved.data(), qint64(saved.size() - 1));
        QFile notes(Path("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("my notes, not a checkpoint");
    }
    QStringList otherWalk = walk;
    otherWalk[otherWalk.indexOf("400000000")] = "399999999";
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {"a file that is no checkpoint", walk + QStringList{"--checkpoint", "notes.txt"}, 1,
         "--checkpoint \"notes.txt\" is not a checkpoint of ifs-render; it would be overwritten"},
        {"another render's checkpoint", otherWalk + QStringList{"--checkpoint", "run.ckpt"}, 1,
         "--checkpoint \"run.ckpt\" is the checkpoint of another render"},
        {"a checkpoint cut short", walk + QStringList{"--checkpoint", "cut.ckpt"}, 1,
         "--checkpoint \"cut.ckpt\" is cut short"},
        {"a folder that is not there", walk + QStringList{"--checkpoint", "nowhere/run.ckpt"}, 1,
         "--checkpoint \"nowhere/run.ckpt\": "},
        {"the image-based method", QStringList{"--checkpoint", "run.ckpt"}, 2,
         "--checkpoint is for one picture of --method walk"},
        {"an empty name", walk + QStringList{"--checkpoint", ""}, 2, "--checkpoint: the file name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Run(c.args + QStringList{"-o", "out.png"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("ifs-render: ") + c.message)) << run.err.toStdString();
        EXPECT_FALSE(Exists("out.png"));
    }
    EXPECT_EQ(ReadBytes(Path("run.ckpt")), saved);
    EXPECT_EQ(ReadBytes(Path("notes.txt")), "my notes, not a checkpoint");
}

namespace {

// A checkpoint's header (tools/Checkpoint.h): the fields a forged file
// changes, and where its checksum lies.
constexpr int kDoneAt = 16, kXAt = 24, kYAt = 32, kSeedAt = 40, kChecksumAt = 56, kHeaderBytes = 64;

template <class T>
void Poke(std::string& bytes, int at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The bytes with their checksum made to hold again: a file that passes the
// sum and must be caught by its fields.
std::string Resummed(std::string bytes)
{
    Poke<std::uint64_t>(bytes, kChecksumAt, 0);
    Checksum sum;
    sum.Add(std::as_bytes(std::span(bytes.data(), bytes.size())));
    Poke(bytes, kChecksumAt, sum.Value());
    return bytes;
}

} // namespace

// Damaged checkpoints, and forged ones whose sum holds but whose fields do
// not: each refused with one line and a status of 1, before anything is
// walked; the file stays byte for byte and no picture is written.
TEST_F(IfsRenderCheckpoint, ADamagedOrForgedCheckpointIsRefusedAndKept)
{
    RunStoppedAfterASave(walk, "run.ckpt");
    const std::string saved = ReadBytes(Path("run.ckpt"));
    ASSERT_GT(saved.size(), std::size_t(kHeaderBytes + 4096));
    const auto changed = [&saved](const std::function<void(std::string&)>& change) {
        std::string bytes = saved;
        change(bytes);
        return bytes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::uint64_t done = 0;
    std::memcpy(&done, saved.data() + kDoneAt, sizeof done);
    struct Case {
        const char* what;
        std::string bytes;
        QString message;
    } cases[] = {
        {"a count flipped", changed([](std::string& b) { b[kHeaderBytes + 1000] ^= 1; }), "is damaged"},
        {"a block of counts zeroed",
         changed([](std::string& b) {
             // From the first lit count on: the corners of the picture are dark anyway.
             const auto lit = std::find_if(b.begin() + kHeaderBytes, b.end(), [](char c) { return c != 0; });
             std::fill(lit, lit + std::min<std::ptrdiff_t>(4096, b.end() - lit), 0);
         }),
         "is damaged"},
        {"more points done than asked for",
         Resummed(changed([](std::string& b) { Poke<std::uint64_t>(b, kDoneAt, 400000001); })),
         "claims 400000001 points done of a walk of 400000000"},
        {"no points done", Resummed(changed([](std::string& b) { Poke<std::uint64_t>(b, kDoneAt, 0); })),
         "claims 0 points done"},
        {"a position that is not a number", Resummed(changed([&](std::string& b) { Poke(b, kXAt, nan); })),
         "holds a position that is not a finite number"},
        {"an infinite position", Resummed(changed([&](std::string& b) { Poke(b, kYAt, -inf); })),
         "holds a position that is not a finite number"},
        {"another generator state",
         Resummed(changed([](std::string& b) { b[kSeedAt] ^= 1; })),
         QStringLiteral("holds a generator state that is not the walk's after %1 points").arg(done)},
        {"a byte more", changed([](std::string& b) { b.push_back('\0'); }), "is too long"},
        {"the first layout, without a sum", changed([](std::string& b) { b[7] = '1'; }),
         "was saved by an older ifs-render, without a checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(Path("bad.ckpt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes.data(), qint64(c.bytes.size()));
        }
        const ToolRun run = Run(walk + QStringList{"--checkpoint", "bad.ckpt", "-o", "out.png"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(OneLineMessage(run, QStringLiteral("--checkpoint \"bad.ckpt\" ") + c.message));
        EXPECT_FALSE(Exists("out.png"));
        EXPECT_TRUE(ReadBytes(Path("bad.ckpt")) == c.bytes) << "the checkpoint was changed";
        QFile::remove(Path("out.png"));
    }
    // Not files at all: the cause in the system's words, never "Unknown error".
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ckpt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.ckpt")).constData(), 0644), 0);
    for (const char* special : {"folder.ckpt", "pipe.ckpt"}) {
        SCOPED_TRACE(special);
        const ToolRun run = Run(walk + QStringList{"--checkpoint", special, "-o", "out.png"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(OneLineMessage(run, QStringLiteral("--checkpoint \"%1\": cannot read it: ").arg(special)));
        EXPECT_FALSE(run.err.contains("Unknown error")) << run.err.toStdString();
    }
    EXPECT_EQ(ReadBytes(Path("run.ckpt")), saved);
}

// A checkpoint's name is part of the run's plan: it may be neither an
// input nor another output (it is removed once the picture is written),
// nor a symbolic link (the saves would go to the target, the removal to
// the link). Each refused with status 2 before any work; every file and
// link stays as it was.
TEST_F(IfsRenderCheckpoint, ACheckpointNamingAnotherFileIsRefused)
{
    const QString fern = SourcePath(QStringLiteral("examples/fern.txt"));
    ASSERT_TRUE(QFile::copy(fern, Path("fern.txt")));
    {
        QFile picture(Path("p.bmp"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("an older picture");
    }
    ASSERT_TRUE(QFile::link("gone.ckpt", Path("dangling.ckpt")));
    ASSERT_TRUE(QFile::link("p.bmp", Path("link.ckpt")));
    ASSERT_EQ(::link(QFile::encodeName(Path("p.bmp")).constData(), QFile::encodeName(Path("hard.ckpt")).constData()), 0);
    const QStringList quick{"fern.txt", "--method", "walk", "--points", "100000", "--size", "64"};
    struct Case {
        const char* what;
        QStringList args;
        QString message;
    } cases[] = {
        {"the picture", {"--checkpoint", "p.bmp", "-o", "p.bmp"},
         "the picture and --checkpoint name the same file \"p.bmp\""},
        {"the picture as a new file", {"--checkpoint", "./new.bmp", "-o", "new.bmp"},
         "the picture and --checkpoint name the same file"},
        {"--save-setup", {"--checkpoint", "s.txt", "--save-setup", "s.txt", "-o", "q.png"},
         "--save-setup and --checkpoint name the same file \"s.txt\""},
        {"the set-up rendered", {"--checkpoint", "fern.txt", "-o", "q.png"},
         "--checkpoint \"fern.txt\" is the set-up file being rendered; it would be overwritten"},
        {"a hard link of the picture", {"--checkpoint", "hard.ckpt", "-o", "p.bmp"},
         "the picture and --checkpoint name the same file \"hard.ckpt\""},
        {"a dangling link", {"--checkpoint", "dangling.ckpt", "-o", "q.png"},
         "--checkpoint \"dangling.ckpt\" is a symbolic link"},
        {"a link to a file", {"--checkpoint", "link.ckpt", "-o", "q.png"},
         "--checkpoint \"link.ckpt\" is a symbolic link"},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Run(quick + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(OneLineMessage(run, c.message));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    }
    EXPECT_EQ(ReadBytes(Path("p.bmp")), "an older picture");
    EXPECT_EQ(QFileInfo(Path("dangling.ckpt")).symLinkTarget(), Path("gone.ckpt"));
    EXPECT_EQ(QFileInfo(Path("link.ckpt")).symLinkTarget(), Path("p.bmp"));
    // A walk too short to save leaves no checkpoint, and takes nothing away.
    const ToolRun done = Run(quick + QStringList{"--checkpoint", "unsaved.ckpt", "-o", "q.png"});
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_FALSE(Exists("unsaved.ckpt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before + QStringList{"q.png"});
}
