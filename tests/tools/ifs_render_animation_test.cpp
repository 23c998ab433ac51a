// ifs-render --animation as a user runs it: videos and picture series of the
// default set read back (video frames with libavformat), pictures one redraw
// apart, the stored rotation animation run, and refused command lines and
// folders that leave no file behind.
#include "tool_runner.h"
#include "video_file_reader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IfsRenderAnimation : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    ToolRun Run(const QStringList& arguments) const { return RunTool(arguments, dir.path()); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The default set as a set-up file with "Rotate animation" on and every
    // frame turning.
    void WriteRotatingSetup(const QString& name) const
    {
        std::string text = ReadBytes(SourcePath(QStringLiteral("docs/SETUP_FORMAT.md")));
        const std::size_t begin = text.find("```\n", text.find("## Example")) + 4;
        text = text.substr(begin, text.find("```", begin) - begin);
        text.replace(text.find("rotate\noff"), 10, "rotate\non");
        std::string crlf; // set-up files end their lines in CR LF
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(crlf.data(), qint64(crlf.size()));
    }

    QTemporaryDir dir;
};

TEST_F(IfsRenderAnimation, SeriesIsOneRedrawApartFromTheSinglePicture)
{
    ASSERT_EQ(Run({"--animation", "4", "-o", "frame.png"}).exitCode, 0);
    EXPECT_EQ(Files(), (QStringList{"frame0000.png", "frame0001.png", "frame0002.png", "frame0003.png"}));
    // The default set does not rotate: picture k is the single picture of
    // 50 + k steps, to the byte.
    for (int k : {0, 3}) {
        SCOPED_TRACE(k);
        const QString single = QStringLiteral("single%1.png").arg(k);
        ASSERT_EQ(Run({"--steps", QString::number(50 + k), "-o", single}).exitCode, 0);
        EXPECT_EQ(LoadRgb(Path(QStringLiteral("frame%1.png").arg(k, 4, 10, QLatin1Char('0')))).rgb,
                  LoadRgb(Path(single)).rgb);
    }
}

TEST_F(IfsRenderAnimation, StoredRotationAnimationRuns)
{
    WriteRotatingSetup("spin.txt");
    ASSERT_EQ(Run({"spin.txt", "--animation", "2", "-o", "spin.bmp"}).exitCode, 0);
    // A single picture shows the set as stored; the animation turns it from
    // the first step on.
    ASSERT_EQ(Run({"spin.txt", "--steps", "51", "-o", "still.bmp"}).exitCode, 0);
    ASSERT_EQ(Run({"--steps", "51", "-o", "default.bmp"}).exitCode, 0);
    EXPECT_EQ(LoadRgb(Path("still.bmp")).rgb, LoadRgb(Path("default.bmp")).rgb);
    EXPECT_NE(LoadRgb(Path("spin0001.bmp")).rgb, LoadRgb(Path("still.bmp")).rgb);
}

// Ten frames of each kind, against the first picture of the series.
TEST_F(IfsRenderAnimation, VideosOfTheDefaultSetReadBack)
{
    ASSERT_EQ(Run({"--animation", "10", "-o", "x.png"}).exitCode, 0);
    const QImage first(Path("x0000.png"));
    ASSERT_FALSE(first.isNull());
    for (const char* name : {"x.mp4", "x.webm", "x.gif"}) {
        SCOPED_TRACE(name);
        const ToolRun run = Run({"--animation", "10", "-o", name});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QString()); // no progress line when stderr is no terminal
        const DecodedVideo video = DecodeVideoFile(Path(name));
        ASSERT_EQ(video.error, QString());
        EXPECT_EQ(video.width, 512);
        EXPECT_EQ(video.height, 512);
        // GIF counts time in hundredths of a second: 30 frames a second
        // alternate delays of 3 and 4.
        if (QLatin1String(name) == QLatin1String("x.gif"))
            EXPECT_NEAR(video.fps, 30.0, 3.5);
        else
            EXPECT_EQ(video.fps, 30.0);
        ASSERT_EQ(video.frames.size(), 10u);
        EXPECT_LT(BlockDifference(video.frames[0], first), 4.0);
    }
    EXPECT_EQ(Files().filter(QStringLiteral("x.")).size(), 3); // no temporary left
}

TEST_F(IfsRenderAnimation, RefusalsLeaveNoFile)
{
    struct {
        const char* what;
        QStringList args;
        int exitCode;
        const char* message;
    } const cases[] = {
        {"video without a count", {"-o", "v.mp4"}, 2, "\"v.mp4\" is a video: give the number of pictures"},
        {"no pictures", {"--animation", "0", "-o", "v.mp4"}, 2, "--animation: 0 is below 1"},
        {"too many pictures", {"--animation", "100001", "-o", "v.mp4"}, 2, "--animation: 100001 is above 100000"},
        {"fps zero", {"--animation", "2", "--fps", "0", "-o", "v.webm"}, 2, "--fps: 0 is below 1"},
        {"fps too high", {"--animation", "2", "--fps", "121", "-o", "v.gif"}, 2, "--fps: 121 is above 120"},
        {"fps too high for a GIF", {"--animation", "2", "--fps", "101", "-o", "v.gif"}, 2,
         "--fps: a GIF keeps frame times in hundredths of a second, so it has at most 100 frames a second, not 101"},
        {"unknown type", {"--animation", "2", "-o", "v.avi"}, 2, "Unknown picture file extension (.avi)"},
        {"odd size for MP4", {"--animation", "2", "--size", "17", "-o", "v.mp4"}, 1, "even width and height"},
        {"folder missing", {"--animation", "2", "-o", "nowhere/v.mp4"}, 1, "Cannot create file \"nowhere/v.mp4\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.startsWith("ifs-render: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_EQ(Files(), QStringList());
    }
}

// A series writes frame0000.png, frame0001.png, ...: one of those names may
// be the set-up being rendered (saved under a picture's name), and
// --save-setup keeps the set-up as loaded, not as the animation turned it.
TEST_F(IfsRenderAnimation, SeriesSparesTheInputAndSavesTheSetupAsLoaded)
{
    WriteRotatingSetup("f0001.png");
    const std::string before = ReadBytes(Path("f0001.png"));
    const ToolRun clash = Run({"f0001.png", "--animation", "3", "-o", "f.png"});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_TRUE(clash.err.contains(QLatin1String("\"f0001.png\" is the set-up file being rendered")))
        << clash.err.toStdString();
    EXPECT_EQ(ReadBytes(Path("f0001.png")), before);
    EXPECT_EQ(Files(), QStringList{"f0001.png"});

    ASSERT_EQ(Run({"f0001.png", "--animation", "2", "-o", "spin.bmp", "--save-setup", "animated.txt"}).exitCode, 0);
    ASSERT_EQ(Run({"f0001.png", "--steps", "1", "-o", "one.bmp", "--save-setup", "single.txt"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(Path("animated.txt")), ReadBytes(Path("single.txt")));
}

} // namespace
