// --checkpoint: a long walk stopped (SIGTERM, as a batch system stops a job)
// and run again with the same command line goes on from its last save and
// writes the uninterrupted run's picture, byte for byte; checkpoints that
// belong to no render or to another one are refused and left as they were.
#include "tool_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
