// ifs-render on keyframed animations as a user runs it: keys given as
// --key TIME=SETUP_FILE or as an animation file, one moment (--at, with the
// interpolated set-up saved) and pictures across the timeline
// (--animation), and the command lines it refuses without writing anything.
#include "tool_runner.h"
#include "video_file_reader.h"

#include "animation/AnimationFormat.h"
#include "animation/Timeline.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// The format document's example, the default set, as a Setup.
::Setup DocumentedSetup()
{
    // The set-up is cut out of the document at run time, so an edit to the printed example changes
    // what these tests render as their first key.
    std::string text = ReadBytes(SourcePath(QStringLiteral("docs/SETUP_FORMAT.md")));
    // The inner search finds the example's heading and the outer one the first bare code fence
    // after it. The 4 skips the three backticks and the newline, so the text begins at the
    // example's first line.
    const std::size_t begin = text.find("```\n", text.find("## Example")) + 4;
    // Up to, and without, the closing fence; the newline before that fence stays in the text.
    text = text.substr(begin, text.find("```", begin) - begin);
    std::string crlf;
    // A lone LF grows to CR LF and other characters are copied. This counts on LF line ends in the
    // document, as the fence search above does.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return ReadSetup(crlf).setup.value();
}

// Google Test builds a new fixture for each test, so every test starts with its own folder holding
// a.txt, b.txt and five.txt. Expected results come from calling SetupAt, WriteSetup and
// WriteAnimation in the test itself, and the tool's files are compared with them byte for byte.
class IfsRenderKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = DocumentedSetup();
        second = first;
        // Map 1 turned a quarter about its origin corner and moved, map 2
        // mirrored, the brightness doubled.
        Matrix& m = second.frames[1].m;
        // A copy, because the lines below overwrite entries that later ones still need: m[1][0]
        // takes the old m[0][0], which is already replaced by then. A column (x, y) becomes (-y,
        // x), so (0.5, 0) turns into (0, 0.5). Column 2, the corner's position, takes no part in
        // the turn.
        const Matrix turned = m;
        m[0][0] = -turned[1][0];
        m[1][0] = turned[0][0];
        m[0][1] = -turned[1][1];
        m[1][1] = turned[0][1];
        m[0][2] += 0.1;
        // Negating column 1 alone flips that axis; column 2 is left, so the map's corner stays
        // where it was.
        second.frames[2].m[0][1] = -second.frames[2].m[0][1];
        second.frames[2].m[1][1] = -second.frames[2].m[1][1];
        second.brightness = 2.0;
        // Both files hold exactly what WriteSetup gives, which lets a saved set-up be compared
        // with a key file without parsing either.
        Write("a.txt", WriteSetup(first));
        Write("b.txt", WriteSetup(second));
        Write("five.txt", WriteSetup(WithFiveFrames()));
    }

    ::Setup WithFiveFrames() const
    {
        ::Setup s = first;
        // The documented set has 4 frames, so a copy of the last makes 5: a valid set-up by
        // itself, but one that cannot be a key beside a.txt.
        s.frames.push_back(s.frames.back());
        return s;
    }

    // A failed assertion here returns from this helper only: the test is marked failed but its
    // next lines still run.
    void Write(const QString& name, const std::string& bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The size is passed explicitly, so contents with NUL bytes reach the disk whole.
        f.write(bytes.data(), qint64(bytes.size()));
    }

    // The same animation as the options --key 0=a.txt --key 2=b.txt describe, with the keys in
    // time order. The length is left unset; under a cycle these two keys then last 4 s, 2 s there
    // and 2 s back to the first.
    KeyedAnimation Animation(LoopMode loop = LoopMode::Once) const
    {
        KeyedAnimation a;
        a.keys = {{0.0, first}, {2.0, second}};
        a.loop = loop;
        return a;
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    ToolRun Run(const QStringList& arguments) const { return RunTool(arguments, dir.path()); }
    // Hidden files are listed too, so that a leftover staging file shows up in a comparison.
    // Folders are not. Sorting by name lets two listings be compared directly.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Small and few steps: the tests are about which moment is drawn.
    const QStringList quick{"--size", "64", "--steps", "8"};
    ::Setup first, second;
    QTemporaryDir dir;
};

TEST_F(IfsRenderKeys, AtSavesTheInterpolatedSetup)
{
    // With keys at 0 and 2 s, the moment 0.5 s lies a quarter of the way from a.txt to b.txt.
    const ToolRun run = Run(QStringList{"--key", "0=a.txt", "--key", "2=b.txt", "--at", "0.5", "--save-setup",
                                        "moment.txt", "-o", "moment.png"} +
                            quick);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(Path("moment.txt")), WriteSetup(SetupAt(Animation(), 0.5)));
    EXPECT_TRUE(QFile::exists(Path("moment.png")));
    // At a key's time, the key's own file; the keys in any order.
    ASSERT_EQ(Run(QStringList{"--key", "2=b.txt", "--key", "0=a.txt", "--at", "2", "--save-setup", "key.txt",
                              "-o", "key.png"} +
                  quick)
                  .exitCode,
              0);
    // Byte equality means the interpolation must give back a key's numbers unchanged at its own
    // time, without rounding.
    EXPECT_EQ(ReadBytes(Path("key.txt")), ReadBytes(Path("b.txt")));
    // The key's picture is the set-up's own picture.
    ASSERT_EQ(Run(QStringList{"b.txt", "-o", "plain.png"} + quick).exitCode, 0);
    EXPECT_EQ(LoadRgb(Path("key.png")).rgb, LoadRgb(Path("plain.png")).rgb);
}

TEST_F(IfsRenderKeys, AnimationDrawsEachPictureAsItsMoment)
{
    const ToolRun run = Run(QStringList{"--key", "0=a.txt", "--key", "2=b.txt", "--loop", "cycle", "--animation",
                                        "4", "-o", "f.png"} +
                            quick);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Checked before the runs below add their own pictures to the folder. The numbers start at 0
    // and go before the extension, and nothing but the four pictures may have been added.
    EXPECT_EQ(Files(), (QStringList{"a.txt", "b.txt", "f0000.png", "f0001.png", "f0002.png", "f0003.png",
                                    "five.txt"}));
    // A cycle of 4 s in 4 pictures: picture 0 is the first key, 1 the moment
    // 1 s, 2 the second key, 3 halfway back, which on the straight path is
    // halfway there.
    ASSERT_EQ(Run(QStringList{"--key", "0=a.txt", "--key", "2=b.txt", "--loop", "cycle", "--at", "1", "-o",
                              "one.png"} +
                  quick)
                  .exitCode,
              0);
    ASSERT_EQ(Run(QStringList{"a.txt", "-o", "a.png"} + quick).exitCode, 0);
    ASSERT_EQ(Run(QStringList{"b.txt", "-o", "b.png"} + quick).exitCode, 0);
    EXPECT_EQ(LoadRgb(Path("f0000.png")).rgb, LoadRgb(Path("a.png")).rgb);
    EXPECT_EQ(LoadRgb(Path("f0001.png")).rgb, LoadRgb(Path("one.png")).rgb);
    EXPECT_EQ(LoadRgb(Path("f0002.png")).rgb, LoadRgb(Path("b.png")).rgb);
    // Picture 3 is the moment 3 s, 1 s into the 2 s way back, so it must match picture 1 at 1 s.
    EXPECT_EQ(LoadRgb(Path("f0003.png")).rgb, LoadRgb(Path("f0001.png")).rgb);
    // The picture between the keys must differ from both of them; otherwise a tool that merely
    // jumped from key to key could pass the comparisons above.
    EXPECT_NE(LoadRgb(Path("f0001.png")).rgb, LoadRgb(Path("a.png")).rgb);
    EXPECT_NE(LoadRgb(Path("f0001.png")).rgb, LoadRgb(Path("b.png")).rgb);
}

TEST_F(IfsRenderKeys, AnimationFileMakesAVideo)
{
    KeyedAnimation a = Animation(LoopMode::ThereAndBack);
    a.path = CentrePath::Smooth;
    // At 10 frames a second a frame lasts 10 hundredths of a second, a time a GIF can hold.
    a.fps = 10;
    Write("anim.txt", WriteAnimation(a));
    // Loop, path and rate are not on the command line, so they can only come from the file. Its
    // name ends in .txt like a set-up's, so the tool has to tell the two apart by content.
    const ToolRun run = Run(QStringList{"anim.txt", "--animation", "6", "-o", "anim.gif"} + quick);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const DecodedVideo video = DecodeVideoFile(Path("anim.gif"));
    ASSERT_EQ(video.error, QString());
    EXPECT_EQ(video.frames.size(), 6u);
    // The file's moment is the keys' moment.
    ASSERT_EQ(Run(QStringList{"anim.txt", "--at", "1.5", "--save-setup", "from-file.txt", "-o", "x.png"} + quick)
                  .exitCode,
              0);
    // 1.5 s is still on the way there, three quarters of the way to the second key.
    EXPECT_EQ(ReadBytes(Path("from-file.txt")), WriteSetup(SetupAt(a, 1.5)));
}

// The keys and the timeline as in effect, written as an animation file that
// draws the same moments.
TEST_F(IfsRenderKeys, SavesTheKeysAsAnAnimationFile)
{
    // The keys are given last first, while the expected file has them in time order, so the tool
    // must sort them before saving.
    ASSERT_EQ(Run(QStringList{"--key", "2=b.txt", "--key", "0=a.txt", "--loop", "cycle", "--interpolation", "smooth",
                              "--at", "1", "--save-animation", "keys.ifsanim", "--save-setup", "keys.txt", "-o",
                              "keys.png"} +
                  quick)
                  .exitCode,
              0);
    KeyedAnimation a = Animation(LoopMode::Cycle);
    a.path = CentrePath::Smooth;
    EXPECT_EQ(ReadBytes(Path("keys.ifsanim")), WriteAnimation(a));
    // No loop or interpolation is given this time: the saved file has to carry both for the moment
    // at 1 s to come out the same.
    ASSERT_EQ(Run(QStringList{"keys.ifsanim", "--at", "1", "--save-setup", "file.txt", "-o", "file.png"} + quick)
                  .exitCode,
              0);
    EXPECT_EQ(ReadBytes(Path("file.txt")), ReadBytes(Path("keys.txt")));
    EXPECT_EQ(LoadRgb(Path("file.png")).rgb, LoadRgb(Path("keys.png")).rgb);
}

// SIGTERM in the middle of the pictures: the run says so in one line and
// leaves the folder as it was, as the rotation animation's runs do.
TEST_F(IfsRenderKeys, AStoppedAnimationLeavesNothing)
{
    // A file already under the output's name, to show that a stopped run neither truncates nor
    // removes it.
    Write("old.gif", "an old file");
    const QStringList before = Files();
    // Started directly instead of through Run, because the test needs the process id while the
    // tool is still working.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The pictures are tiny but 100000 of them keep the tool busy until the signal comes. With
    // --quiet, standard error should hold the stop message alone, which is compared whole below.
    process.start(QStringLiteral(IFS_RENDER_PATH),
                  {"--key", "0=a.txt", "--key", "2=b.txt", "--loop", "cycle", "--animation", "100000", "--size",
                   "16", "--steps", "2", "--quiet", "-o", "old.gif"});
    ASSERT_TRUE(process.waitForStarted());
    // Stopped once it has certainly written something: the video's hidden
    // staging file has appeared.
    for (int waited = 0; waited < 300 && Files() == before; ++waited)
        QThread::msleep(100);
    // The loop above ends after 300 waits of 100 ms at the latest; this tells a run that wrote
    // nothing from one ready to be stopped.
    ASSERT_NE(Files(), before) << "the run wrote nothing in 30 s";
    QThread::msleep(300);
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    // 143 is 128 + 15, the usual status for SIGTERM. The tool must exit with it by itself, after
    // cleaning up, instead of being killed outright by the signal.
    EXPECT_EQ(process.exitCode(), 143);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              QStringLiteral("ifs-render: stopped by SIGTERM: no file was written\n"));
    // The staging file that ended the wait must be gone again.
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ReadBytes(Path("old.gif")), "an old file");
}

TEST_F(IfsRenderKeys, RefusesBadKeysWithoutWritingAnything)
{
    KeyedAnimation a = Animation();
    Write("anim.txt", WriteAnimation(a));
    Write("empty.ifsanim", "");
    QDir(dir.path()).mkdir("folder.ifsanim");
    // FF FE is the byte order mark of little-endian UTF-16. The length 8 is needed because the
    // text holds NULs: without it the string would end after three bytes.
    Write("utf16.ifsanim", std::string("\xFF\xFEi\0f\0s\0", 8));
    // The extra line comes where a third key would start, after the two that WriteAnimation wrote.
    // Its 5 bytes are x, NUL, y, CR and LF.
    Write("nul.ifsanim", WriteAnimation(a) + std::string("x\0y\r\n", 5));
    KeyedAnimation fast = Animation();
    // A frame at this rate would last 1/120 s, about 0.83 hundredths of a second, which a GIF
    // cannot express.
    fast.fps = 120;
    Write("fast.ifsanim", WriteAnimation(fast));
    KeyedAnimation endless = Animation(LoopMode::ThereAndBack);
    // The number itself fits a double, but there and back would take twice as long, and 2e308 is
    // beyond a double's largest value of about 1.8e308.
    endless.length = 1e308;
    Write("endless.txt", WriteAnimation(endless));
    KeyedAnimation far = Animation();
    far.keys.back().time = 1e308;
    Write("far.txt", WriteAnimation(far));
    // Valid keys, so that a case built on them is refused for what it adds or leaves out.
    const QStringList keys{"--key", "0=a.txt", "--key", "2=b.txt"};
    struct Case {
        const char* what;
        QStringList args;
        // 2 where the options, or their combination with the files, are refused; 1 where a file
        // cannot be loaded or its content is not accepted.
        int exitCode;
        // Not always the whole message: the folder case stops after the colon and the UTF-16 case
        // gives only the closing remark.
        QString message;
    } cases[] = {
        {"no equals sign", {"--key", "1", "--at", "0"}, 2, "--key: '1' is not TIME=SETUP_FILE"},
        {"a time that is no number", {"--key", "soon=a.txt", "--at", "0"}, 2,
         "--key: 'soon' in 'soon=a.txt' is not a time in seconds"},
        {"a negative time", {"--key", "-1=a.txt", "--at", "0"}, 2,
         "--key: '-1' in '-1=a.txt' is not a time in seconds"},
        {"no file", {"--key", "1=", "--at", "0"}, 2, "--key: the set-up file name in '1=' is empty"},
        {"two keys at one time", {"--key", "1=a.txt", "--key", "1.0=b.txt", "--at", "0"}, 2,
         "--key: two keys at 1 s: '1=a.txt' and '1.0=b.txt'"},
        {"neither --at nor --animation", keys, 2, "--key needs --animation N"},
        {"--at and --animation", keys + QStringList{"--at", "1", "--animation", "3"}, 2,
         "--at draws one moment; it does not go with --animation"},
        {"a negative moment", keys + QStringList{"--at", "-1"}, 2, "--at: '-1' is not a time in seconds"},
        {"keys and a file", keys + QStringList{"a.txt", "--at", "1"}, 2,
         "give the keys with --key or in an animation file, not both"},
        {"--save-setup of many pictures", keys + QStringList{"--animation", "3", "--save-setup", "s.txt"}, 2,
         "--save-setup with keys writes the set-up of one moment: give --at T"},
        {"an unknown loop", keys + QStringList{"--at", "1", "--loop", "forever"}, 2,
         "--loop: 'forever' is not a loop; use once, cycle or there-and-back"},
        {"an unknown interpolation", keys + QStringList{"--at", "1", "--interpolation", "cubic"}, 2,
         "--interpolation: 'cubic' is not an interpolation; use linear or smooth"},
        {"--at without keys", {"--at", "1"}, 2, "--at is for an animation: give --key TIME=SETUP_FILE"},
        {"--at with a set-up file", {"a.txt", "--at", "1"}, 2,
         "--at is for an animation: \"a.txt\" is a set-up file"},
        // A file named as an animation that cannot be one is refused for
        // what it is, never called a set-up file; a file's text is quoted
        // whole, NUL bytes too.
        {"--at with a missing file", {"nope.ifsanim", "--at", "1"}, 1,
         "Cannot load \"nope.ifsanim\": No such file or directory"},
        {"--at with an empty file", {"empty.ifsanim", "--at", "1"}, 1,
         "Cannot load \"empty.ifsanim\": Not a set-up file: the file is empty"},
        {"--at with a folder", {"folder.ifsanim", "--at", "1"}, 1, "Cannot load \"folder.ifsanim\": "},
        {"--at with a UTF-16 file", {"utf16.ifsanim", "--at", "1"}, 1, "(the file is UTF-16; save it as plain ASCII text)"},
        {"a NUL after the last key", {"nul.ifsanim", "--at", "1"}, 1, "Expected \"key\" to start key 3, not \"x\\x00y\""},
        {"an animation file's rate above a GIF's", {"fast.ifsanim", "--animation", "2", "-o", "out.gif"}, 2,
         "the frames a second of \"fast.ifsanim\" (give --fps to override them): a GIF keeps frame times in "
         "hundredths of a second"},
        {"an animation file alone", {"anim.txt"}, 2,
         "\"anim.txt\" is an animation: give --animation N or --at T"},
        {"another number of frames", {"--key", "0=a.txt", "--key", "1=five.txt", "--at", "0.5"}, 2,
         "--key 1=five.txt has 5 frames and --key 0=a.txt has 4: every key needs the same number of frames"},
        {"a cycle's length at the last key", keys + QStringList{"--at", "1", "--loop", "cycle", "--length", "2"}, 2,
         "A cycle's length must be after its last key (at 2 s)"},
        // Times whose period would overflow, read from options and files.
        {"a key beyond the longest time",
         {"--key", "0=a.txt", "--key", "1e308=b.txt", "--loop", "there-and-back", "--animation", "2"}, 2,
         "--key: '1e308' in '1e308=b.txt' is not a time in seconds (0 to 1000000000)"},
        {"a length beyond the longest time", keys + QStringList{"--animation", "2", "--length", "1e308"}, 2,
         "--length: '1e308' is not a time in seconds (0 to 1000000000)"},
        {"a moment beyond the longest time", keys + QStringList{"--at", "1e308"}, 2,
         "--at: '1e308' is not a time in seconds (0 to 1000000000)"},
        {"an animation file of an endless length", {"endless.txt", "--animation", "2"}, 1,
         "The length 1e+308 s is above the longest timeline, 1000000000 s (about 32 years)"},
        {"an animation file with a key beyond the longest time", {"far.txt", "--animation", "2"}, 1,
         "The time of key 2 must be at most 1000000000 s (about 32 years), not 1e+308 s"},
        {"a loop a hair long", {"--key", "0=a.txt", "--key", "1e-300=b.txt", "--loop", "cycle", "--animation", "2"},
         2, "A timeline that loops must last at least a microsecond, not 2e-300 s"},
        {"a missing key file", {"--key", "0=a.txt", "--key", "1=missing.txt", "--at", "0.5"}, 1,
         "Cannot load \"missing.txt\": No such file or directory"},
        {"a key file as the output", keys + QStringList{"--at", "1", "--save-setup", "b.txt"}, 2,
         "--save-setup \"b.txt\" is the set-up file being rendered"},
        {"a key file as the animation file", keys + QStringList{"--at", "1", "--save-animation", "a.txt"}, 2,
         "--save-animation \"a.txt\" is the set-up file being rendered"},
        {"an animation file without keys", {"--save-animation", "k.ifsanim"}, 2,
         "--save-animation is for an animation: give --key TIME=SETUP_FILE"},
        {"the animation file onto the set-up", keys + QStringList{"--at", "1", "--save-animation", "s.txt",
                                                                  "--save-setup", "s.txt"},
         2, "--save-animation and --save-setup name the same file \"s.txt\""},
    };
    const QStringList before = Files();
    // One case names b.txt as an output. The listing compares names only, so an overwritten file
    // would go unnoticed without its bytes.
    const std::string keptB = ReadBytes(Path("b.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that brings its own -o, like the GIF one, keeps it; the others get a picture name
        // that must not appear in the folder.
        const QStringList output = c.args.contains("-o") ? QStringList{} : QStringList{"-o", "out.png"};
        const ToolRun run = Run(c.args + output + quick);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(OneLineMessage(run, c.message));
        EXPECT_EQ(Files(), before);
    }
    EXPECT_EQ(ReadBytes(Path("b.txt")), keptB);
}

} // namespace
