// The video writer and the export loop: every kind of video read back with
// libavformat (frame count, size, the pictures in order), cancelled and
// failed exports that leave nothing behind and no existing file changed, and
// the picture series' cancel.
#include "io/AnimationExport.h"
#include "io/AnimationWriter.h"
#include "io/VideoWriter.h"
#include "video_file_reader.h"
#include "../support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A soft colour gradient with a white disc that moves across the picture:
// frames differ clearly, and a mirrored or upside-down frame does not match.
QImage TestPicture(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 60));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const int r = height / 5;
    painter.drawEllipse(QPoint(r + (width - 2 * r) * index / 9, r + (height - 2 * r) * index / 9), r, r);
    return image;
}

QStringList FilesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray Contents(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct VideoCase {
    const char* name;
    int width, height;
    const char* container; // part of libavformat's name
    const char* codec;
    double tolerance;      // block difference allowed for the lossy coding
};

class VideoKinds : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoKinds, TenFramesReadBackInOrderAtTheirSize)
{
    const VideoCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    VideoWriter writer;
    ASSERT_EQ(writer.Open(path, c.width, c.height, 30), QString());
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(writer.Add(TestPicture(c.width, c.height, i)), QString()) << i;
    ASSERT_EQ(writer.Finish(), QString());
    EXPECT_EQ(FilesIn(dir), QStringList{QString::fromLatin1(c.name)}); // no temporary left

    const DecodedVideo video = DecodeVideoFile(path);
    ASSERT_EQ(video.error, QString());
    EXPECT_TRUE(video.container.contains(QLatin1String(c.container))) << qPrintable(video.container);
    EXPECT_TRUE(video.codec.contains(QLatin1String(c.codec))) << qPrintable(video.codec);
    EXPECT_EQ(video.width, c.width);
    EXPECT_EQ(video.height, c.height);
    ASSERT_EQ(video.frames.size(), 10u);
    for (int i : {0, 4, 9}) {
        SCOPED_TRACE(i);
        EXPECT_LT(BlockDifference(video.frames[i], TestPicture(c.width, c.height, i)), c.tolerance);
    }
    // The disc has moved: a frame out of order would match the wrong picture.
    EXPECT_GT(BlockDifference(video.frames[0], TestPicture(c.width, c.height, 9)), 4 * c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoKinds,
                         testing::Values(VideoCase{"spin.mp4", 128, 96, "mp4", "h264", 3.0},
                                         VideoCase{"spin.WEBM", 96, 64, "webm", "vp9", 3.0},
                                         // GIF takes odd sizes; its palette keeps colours close.
                                         VideoCase{"spin.gif", 99, 75, "gif", "gif", 3.0}),
                         [](const auto& info) { return std::string(info.param.codec); });

TEST(VideoWriter, KindFollowsTheExtension)
{
    struct {
        const char* name;
        bool video;
    } const cases[] = {{"a.mp4", true}, {"a.MP4", true}, {"dir.x/a.webm", true}, {"a.gif", true},
                       {"a.png", false}, {"a.bmp", false}, {"spiral", false},  {"mp4", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsVideoFileName(QString::fromLatin1(c.name)), c.video) << c.name;
}

// Cancelled by the user, or dropped after a failure: nothing of the export
// stays and the file that was there keeps its bytes.
TEST(VideoWriter, UnfinishedVideoLeavesTheOldFileAndNoTemporary)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "destroyed unfinished");
        QTemporaryDir dir;
        const QString path = dir.filePath("old.mp4");
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the user's video");
        }
        {
            VideoWriter writer;
            ASSERT_EQ(writer.Open(path, 64, 64, 30), QString());
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(writer.Add(TestPicture(64, 64, i)), QString());
            if (cancel)
                writer.Cancel();
        }
        EXPECT_EQ(FilesIn(dir), QStringList{"old.mp4"});
        EXPECT_EQ(Contents(path), QByteArray("the user's video"));
    }
}

// A full disk: every kind of video fails at the end with the disk's reason,
// and the video the user had keeps its bytes.
TEST(VideoWriter, FullDiskKeepsTheOldVideo)
{
    SmallDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    for (const char* name : {"old.mp4", "old.webm", "old.gif"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(disk.File(name));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the user's video");
        }
        ASSERT_TRUE(disk.Fill());
        VideoWriter writer;
        QString error = writer.Open(path, 64, 64, 30);
        for (int i = 0; i < 5 && error.isEmpty(); ++i)
            error = writer.Add(TestPicture(64, 64, i));
        if (error.isEmpty())
            error = writer.Finish();
        EXPECT_TRUE(error.contains(path)) << qPrintable(error);
        EXPECT_TRUE(error.contains("No space left on device")) << qPrintable(error);
        EXPECT_EQ(Contents(path), QByteArray("the user's video"));
        EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", name}));
        disk.Empty();
        QFile::remove(path);
    }
}

TEST(VideoWriter, RefusalsGiveOneMessageNamingTheFile)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct {
        const char* what;
        QString path;
        int width, height, fps;
        const char* cause;
    } const cases[] = {
        {"missing folder", dir.filePath("missing/spin.mp4"), 64, 64, 30, "Cannot create file"},
        {"folder is a file", dir.filePath("plain/spin.webm"), 64, 64, 30, "Cannot create file"},
        {"odd size", dir.filePath("odd.mp4"), 65, 64, 30, "even width and height"},
        {"no frame rate", dir.filePath("slow.gif"), 64, 64, 0, "frames a second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VideoWriter writer;
        const QString error = writer.Open(c.path, c.width, c.height, c.fps);
        EXPECT_TRUE(error.contains(c.path)) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.cause))) << qPrintable(error);
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << qPrintable(error);
        EXPECT_EQ(writer.Add(TestPicture(c.width, c.height, 0)), error); // takes nothing more
    }
    EXPECT_EQ(FilesIn(dir), QStringList{"plain"});
}

TEST(VideoWriter, PictureOfAnotherSizeIsRefused)
{
    QTemporaryDir dir;
    VideoWriter writer;
    ASSERT_EQ(writer.Open(dir.filePath("a.gif"), 64, 64, 30), QString());
    const QString error = writer.Add(TestPicture(32, 64, 0));
    EXPECT_TRUE(error.contains("32 x 64")) << qPrintable(error);
    EXPECT_EQ(writer.Finish(), error);
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

// The loop: grab, write, redraw, then ask; a stop after picture 2 keeps the
// two redraws and removes the two pictures.
TEST(ExportAnimation, StopAfterAPictureCancelsTheWriter)
{
    QTemporaryDir dir;
    const auto name = [&](int i) { return dir.filePath(QStringLiteral("pic%1.png").arg(i)); };
    for (const char* target : {"series", "video"}) {
        SCOPED_TRACE(target);
        const bool video = QLatin1String(target) == QLatin1String("video");
        QString error;
        auto writer = OpenAnimationWriter(video ? dir.filePath("v.webm") : name(0), 32, 32, 30, name, &error);
        ASSERT_TRUE(writer) << qPrintable(error);
        int shown = 0, redraws = 0;
        QList<int> asked;
        AnimationFrames frames;
        frames.count = 5;
        frames.grab = [&] { return TestPicture(32, 32, shown); };
        frames.redraw = [&] { ++shown, ++redraws; };
        frames.progress = [&](int done, int total) {
            asked << done;
            EXPECT_EQ(total, 5);
            if (!video && done == 1) {
                EXPECT_EQ(FilesIn(dir), QStringList{"pic0.png"}) << "a series writes as it goes";
            }
            return done < 2;
        };
        const ExportResult result = ExportAnimation(*writer, frames);
        EXPECT_EQ(result.end, ExportEnd::Cancelled);
        EXPECT_EQ(redraws, 2);
        EXPECT_EQ(asked, (QList<int>{1, 2}));
        EXPECT_TRUE(FilesIn(dir).isEmpty()) << qPrintable(FilesIn(dir).join(' '));
    }
}

// Pictures that replace files: a cancel puts the old files back, the end of
// the series (finished, or stopped by a failed write) leaves the new
// pictures and nothing moved aside.
TEST(PictureSeries, ReplacedFilesComeBackOnlyOnCancel)
{
    enum class End { Cancel, Finish, Failure };
    for (End end : {End::Cancel, End::Finish, End::Failure}) {
        SCOPED_TRACE(int(end));
        QTemporaryDir dir;
        const auto name = [&](int i) { return dir.filePath(QStringLiteral("s%1.bmp").arg(i)); };
        for (int i : {0, 1}) {
            QFile old(name(i));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QDir(dir.path()).mkdir("s2.bmp"); // the third picture cannot be written
        {
            auto series = MakePictureSeries(name);
            for (int i : {0, 1})
                ASSERT_EQ(series->Add(TestPicture(16, 16, i)), QString());
            if (end == End::Cancel)
                series->Cancel();
            else if (end == End::Finish)
                EXPECT_EQ(series->Finish(), QString());
            else
                EXPECT_TRUE(series->Add(TestPicture(16, 16, 2)).contains("s2.bmp"));
        }
        EXPECT_EQ(FilesIn(dir), (QStringList{"s0.bmp", "s1.bmp"}));
        for (int i : {0, 1}) {
            if (end == End::Cancel)
                EXPECT_EQ(Contents(name(i)), QByteArray("old"));
            else
                EXPECT_EQ(QImage(name(i)).convertToFormat(QImage::Format_RGB888), TestPicture(16, 16, i));
        }
    }
}

TEST(ExportAnimation, WholeSeriesOneRedrawAfterEachPicture)
{
    QTemporaryDir dir;
    const auto name = [&](int i) { return dir.filePath(QStringLiteral("f%1.bmp").arg(i)); };
    auto writer = MakePictureSeries(name);
    int shown = 0;
    AnimationFrames frames;
    frames.count = 3;
    frames.grab = [&] { return TestPicture(16, 16, shown); };
    frames.redraw = [&] { ++shown; };
    const ExportResult result = ExportAnimation(*writer, frames);
    EXPECT_EQ(result.end, ExportEnd::Written);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(FilesIn(dir), (QStringList{"f0.bmp", "f1.bmp", "f2.bmp"}));
    EXPECT_EQ(QImage(name(2)).convertToFormat(QImage::Format_RGB888), TestPicture(16, 16, 2));
}

} // namespace
