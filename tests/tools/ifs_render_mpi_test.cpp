// ifs-render-mpi as a user runs it under mpirun, on this machine only: for
// 1, 2 and 3 ranks the file is the one ifs-render writes, byte for byte, in
// grey, in frame colours with supersampling and for 1000 maps, with chunk
// counts that do not divide among the ranks and reductions in tiny slices;
// every refusal and failure ends every rank at once with one message and
// no file; a checkpointed run stopped and taken up again on another number
// of ranks writes the uninterrupted picture.
#include "tool_runner.h"

#include "../support/SmallDisk.h"
#include "io/Setup.h"
#include "io/SetupWriter.h"
#include "model/Generator.h"
#include "model/Model.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Open MPI refuses root unless told twice. The ranks talk over shared
// memory only (no network is probed or used), without the single-copy
// mechanism, which needs ptrace rights a container may lack, and without
// Open MPI's patching of malloc, which only network transports need and
// which fights AddressSanitizer's. Open MPI's own allocations at exit are
// no leaks of ours.
QStringList MpiEnvironment()
{
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    asan += asan.isEmpty() ? QStringLiteral("detect_leaks=0") : QStringLiteral(":detect_leaks=0");
    return {"OMPI_ALLOW_RUN_AS_ROOT=1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1",
            "OMPI_MCA_pml=ob1", "OMPI_MCA_btl=self,vader", "OMPI_MCA_memory=^patcher",
            "OMPI_MCA_btl_vader_single_copy_mechanism=none", "ASAN_OPTIONS=" + asan};
}

QStringList MpiRun(int ranks, const QStringList& arguments)
{
    return QStringList{"--oversubscribe", "--bind-to", "none", "-np", QString::number(ranks),
                       QStringLiteral(IFS_RENDER_MPI_PATH)} +
           arguments;
}

// Two ranks, each with a command line of its own (mpirun's "A : B").
QStringList MpiTwo(const QStringList& first, const QStringList& second)
{
    const QString program = QStringLiteral(IFS_RENDER_MPI_PATH);
    return QStringList{"--oversubscribe", "--bind-to", "none", "-np", "1", program} + first +
           QStringList{":", "-np", "1", program} + second;
}

// The default set with its maps in three colours.
Setup ColouredDefault()
{
    Model model;
    Generator gen;
    InitDefaultSet(model, gen);
    model.frames[1].col = {1.0, 0.0, 0.0};
    model.frames[2].col = {0.0, 1.0, 0.0};
    model.frames[3].col = {0.0, 0.0, 1.0};
    return MakeSetup(model, SetupControls{});
}

// 1000 maps, copies of the default ones moved a little, each in a colour
// of its own: the walk's colour sums and its scalar chains.
Setup ThousandMaps()
{
    Model model;
    Generator gen;
    InitDefaultSet(model, gen);
    model.nframes = kMaxFrames;
    for (int i = 1; i < kMaxFrames; ++i) {
        TFrame& f = model.frames[i];
        f = model.frames[1 + (i - 1) % 3];
        TransTranslate(f.trans, 0.0001 * i, 0.0);
        f.col = {(i % 7) / 6.0, (i % 5) / 4.0, (i % 3) / 2.0};
    }
    DeriveMaps(model);
    return MakeSetup(model, SetupControls{});
}

class IfsRenderMpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QString(QStringLiteral(IFS_RENDER_MPI_PATH)).isEmpty())
            GTEST_SKIP() << "ifs-render-mpi was not built (no MPI found by CMake)";
        mpirun = QStandardPaths::findExecutable(QStringLiteral("mpirun"));
        if (mpirun.isEmpty())
            GTEST_SKIP() << "mpirun is not installed (scripts/install-deps.sh installs Open MPI)";
        ASSERT_TRUE(dir.isValid());
        Write("coloured.txt", WriteSetup(ColouredDefault()));
        Write("thousand.txt", WriteSetup(ThousandMaps()));
    }

    void Write(const QString& name, const std::string& bytes)
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
    ToolRun Solo(const QStringList& arguments) const { return RunTool(arguments, dir.path()); }
    ToolRun Mpi(int ranks, const QStringList& arguments) const
    {
        return RunProgram(mpirun, MpiRun(ranks, arguments), dir.path(), MpiEnvironment());
    }

    QString mpirun;
    QTemporaryDir dir;
};

struct SameCase {
    const char* name;
    QStringList args;
};

// The case's name in test names and messages, not its bytes.
void PrintTo(const SameCase& c, std::ostream* os)
{
    *os << c.name;
}

class IfsRenderMpiSame : public IfsRenderMpi, public ::testing::WithParamInterface<SameCase> {};

} // namespace

TEST_P(IfsRenderMpiSame, AnyNumberOfRanksWritesTheFileOfOneProcess)
{
    const QStringList args = GetParam().args + QStringList{"--method", "walk", "--quiet"};
    const ToolRun solo = Solo(args + QStringList{"-o", "solo.png"});
    ASSERT_EQ(solo.exitCode, 0) << solo.err.toStdString();
    const std::string expected = ReadBytes(Path("solo.png"));
    ASSERT_GT(expected.size(), 1000u);
    for (const int ranks : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << ranks << " ranks");
        const QString out = QStringLiteral("ranks%1.png").arg(ranks);
        // One thread a rank with two ranks, every core's worth with the others.
        const QStringList threads = ranks == 2 ? QStringList{"--threads", "1"} : QStringList{};
        const ToolRun run = Mpi(ranks, args + threads + QStringList{"-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_EQ(ReadBytes(Path(out)), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, IfsRenderMpiSame,
    ::testing::Values(
        SameCase{"Grey", {SourcePath("examples/fern.txt"), "--points", "3000000", "--white", "60"}},
        // 100 chunks in groups of 16 (or single chains): 7 groups or 100
        // chunks, neither a multiple of 2 or 3; the sums go in slices of 7.
        SameCase{"GreySupersampledInOddChunksAndTinySlices",
                 {"--colour", "grey", "--supersample", "2", "--points", "1000000", "--chunk-points", "10000",
                  "--reduce-slice", "7", "--size", "128"}},
        SameCase{"FrameColoursSupersampled",
                 {"coloured.txt", "--colour", "frames", "--supersample", "2", "--points", "2000000"}},
        // Seven chunks of the scalar walk among the ranks.
        SameCase{"ThousandMapsInFrameColours",
                 {"thousand.txt", "--colour", "frames", "--points", "350000", "--chunk-points", "50000"}}),
    [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

// Every refusal reaches every rank: one message, from rank 0, the status
// of the refusal, no file, and no rank left waiting (a hang would be a
// crash after a minute).
TEST_F(IfsRenderMpi, ARefusalOnAnyRankEndsEveryRank)
{
    Write("notes.txt", "my notes");
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {"a bad option", {"--method", "walk", "--points", "x"}, 2, "--points: 'x' is not a whole number"},
        {"the image-based method", {}, 2, "the image-based method runs on one machine"},
        {"an animation", {"--method", "walk", "--animation", "3"}, 2, "--animation runs on one machine"},
        {"a set-up file that is not there", {"missing.txt", "--method", "walk"}, 1, "Cannot load \"missing.txt\""},
        {"an output folder that is not there", {"--method", "walk", "-o", "nowhere/out.png"}, 1,
         "Cannot create file \"nowhere/out.png\""},
        {"a checkpoint that is no checkpoint", {"--method", "walk", "--checkpoint", "notes.txt"}, 1,
         "--checkpoint \"notes.txt\" is not a checkpoint of ifs-render"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList output = c.args.contains("-o") ? QStringList{} : QStringList{"-o", "out.png"};
        const ToolRun run = Mpi(3, c.args + output);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QStringLiteral("ifs-render-mpi: ")), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("ifs-render-mpi: ") + c.message)) << run.err.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"coloured.txt", "notes.txt", "thousand.txt"}));
    }
    EXPECT_EQ(ReadBytes(Path("notes.txt")), "my notes");
}

// Rank 0 fails to write the picture after every rank walked: the others,
// waiting for its word, end with its status, and the full disk holds no
// part of the picture.
TEST_F(IfsRenderMpi, AWriteFailureOnRankZeroEndsEveryRank)
{
    SmallDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    ASSERT_TRUE(disk.Fill());
    const QString out = QString::fromStdString(disk.Path()) + QStringLiteral("/out.png");
    const ToolRun run = Mpi(2, {"--method", "walk", "--points", "100000", "-o", out});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("ifs-render-mpi: Cannot write file \"%1\": No space left on device")
                                     .arg(out)))
        << run.err.toStdString();
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"filler"});
}

// Stopped by SIGTERM to mpirun (as Slurm ends a job at its time limit)
// once a checkpoint is saved, then run again on three ranks: the picture
// of one process that never stopped.
TEST_F(IfsRenderMpi, ACheckpointedRunStoppedAndTakenUpAgainIsTheUninterruptedRun)
{
    const QStringList walk{SourcePath("examples/fern.txt"), "--method", "walk", "--points", "400000000",
                           "--white", "400", "--size", "256"};
    const ToolRun whole = Solo(walk + QStringList{"-o", "whole.png"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();

    bool stopped = false;
    const ToolRun first = RunAndStop(
        mpirun,
        MpiRun(2, walk + QStringList{"--checkpoint", "run.ckpt", "--checkpoint-every", "0", "--segment-points",
                                     "1000000", "-o", "part.png"}),
        dir.path(), MpiEnvironment(), [&] { return Exists("run.ckpt"); }, &stopped);
    ASSERT_TRUE(stopped) << "the run ended before its first checkpoint was seen";
    EXPECT_NE(first.exitCode, 0);
    EXPECT_NE(first.exitCode, -1) << "every rank ended, none was left waiting";
    EXPECT_FALSE(Exists("part.png"));
    ASSERT_TRUE(Exists("run.ckpt"));

    const ToolRun second = Mpi(3, walk + QStringList{"--checkpoint", "run.ckpt", "-o", "part.png"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("going on from"))) << second.err.toStdString();
    EXPECT_EQ(ReadBytes(Path("part.png")), ReadBytes(Path("whole.png")));
    EXPECT_FALSE(Exists("run.ckpt"));
}

namespace {

// The process of rank `rank` among mpirun's children (it starts the ranks
// of one machine itself), known by the rank Open MPI puts in its
// environment; 0 while there is none.
qint64 RankProcess(qint64 mpirun, int rank)
{
    const QByteArray wanted = "OMPI_COMM_WORLD_RANK=" + QByteArray::number(rank);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() < 2 || after[1].toLongLong() != mpirun)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
            return pid;
    }
    return 0;
}

} // namespace

// Ranks started with different inputs (a stale set-up on one machine, an
// option edited on one line of a job script): every rank ends before any
// walk, with one message naming what differs and the rank, status 2, and no
// file; never a mixed picture or memory overwritten by a message of the
// wrong length. Another number of threads a rank is no difference: the
// picture is the one process's.
TEST_F(IfsRenderMpi, RanksThatDisagreeStopBeforeWalking)
{
    const QString fern = SourcePath("examples/fern.txt");
    Write("fern.txt", ReadBytes(fern));
    std::string changed = ReadBytes(fern);
    changed[changed.find("0.")] = '1'; // one number of one map
    Write("stale.txt", changed);
    const QStringList walk{"--method", "walk", "--quiet", "-o", "out.png"};
    const QStringList base{"fern.txt", "--size", "64", "--points", "2000000"};
    struct Case {
        const char* what;
        QStringList second;
        QString message;
    } cases[] = {
        {"another number of points", {"fern.txt", "--size", "64", "--points", "1000000"},
         "ranks disagree: rank 1 has --points 1000000 where rank 0 has 2000000"},
        {"another size", {"fern.txt", "--size", "32", "--points", "2000000"},
         "ranks disagree: rank 1 has --size 32 where rank 0 has 64"},
        {"a stale set-up file", {"stale.txt", "--size", "64", "--points", "2000000"},
         "ranks disagree: rank 1 has another set-up file (its maps, probabilities or colours) than rank 0"},
        {"another look", base + QStringList{"--colour", "frames"}, "ranks disagree: rank 1 has another walk's look"},
        {"a checkpoint on one rank only", base + QStringList{"--checkpoint", "one.ckpt"},
         "ranks disagree: rank 1 has another --checkpoint than rank 0"},
        {"other slices", base + QStringList{"--reduce-slice", "7"},
         "ranks disagree: rank 1 has --reduce-slice 7 where rank 0 has 0"},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunProgram(mpirun, MpiTwo(base + walk, c.second + walk), dir.path(), MpiEnvironment());
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QStringLiteral("ifs-render-mpi: ")), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("ifs-render-mpi: ") + c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("MPI_ERR")) << run.err.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
}

// Ranks on machines with other core counts, or told other --threads, lay
// the walk's chunks out as rank 0 does: the picture of one process (before,
// the exchange's messages had other lengths and Open MPI stopped the job).
TEST_F(IfsRenderMpi, RanksWithOtherThreadCountsMakeTheOneProcessPicture)
{
    const QStringList same{SourcePath("examples/fern.txt"), "--method", "walk", "--size", "64", "--points",
                           "2000000", "--quiet"};
    ASSERT_EQ(Solo(same + QStringList{"-o", "solo.png"}).exitCode, 0);
    const ToolRun run = RunProgram(mpirun,
                                   MpiTwo(same + QStringList{"--threads", "1", "-o", "two.png"},
                                          same + QStringList{"--threads", "2", "-o", "two.png"}),
                                   dir.path(), MpiEnvironment());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(Path("two.png")), ReadBytes(Path("solo.png")));
}

// SIGTERM to rank 1 alone, as a node that shuts down sends it: the whole job
// stops with a non-zero status and one line naming the rank, writes no
// picture and keeps the last checkpoint, which the same command takes up.
TEST_F(IfsRenderMpi, ASignalToOneRankStopsTheWholeJob)
{
    const QStringList walk{SourcePath("examples/fern.txt"), "--method", "walk", "--points", "400000000",
                           "--white", "400", "--size", "256", "--threads", "1"};
    bool stopped = false;
    const ToolRun first = RunAndStop(
        mpirun,
        MpiRun(2, walk + QStringList{"--checkpoint", "run.ckpt", "--checkpoint-every", "0", "--segment-points",
                                     "1000000", "-o", "part.png"}),
        dir.path(), MpiEnvironment(), [&] { return Exists("run.ckpt"); }, &stopped,
        [](qint64 mpirunPid) { return RankProcess(mpirunPid, 1); });
    ASSERT_TRUE(stopped) << "rank 1 ended before its first checkpoint was seen";
    EXPECT_NE(first.exitCode, 0) << first.err.toStdString();
    EXPECT_NE(first.exitCode, -1) << "every rank ended, none was left waiting";
    EXPECT_TRUE(first.err.contains("ifs-render-mpi: rank 1 was stopped by SIGTERM: no file was written"))
        << first.err.toStdString();
    EXPECT_FALSE(Exists("part.png"));
    ASSERT_TRUE(Exists("run.ckpt"));
    const ToolRun second = Mpi(2, walk + QStringList{"--checkpoint", "run.ckpt", "-o", "part.png"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("going on from"))) << second.err.toStdString();
    EXPECT_FALSE(Exists("run.ckpt"));
}
