// The video writer and the export loop: every kind of video read back with
// libavformat (frame count, size, the pictures in order), cancelled and
// failed exports that leave nothing behind and no existing file changed, and
// the picture series' cancel.
#include "io/AnimationExport.h"
#include "io/AnimationTarget.h"
#include "io/VideoWriter.h"
#include "video_file_reader.h"
#include "../support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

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

QStringList VisibleFilesIn(const QString& path)
{
    return QDir(path).entryList(QDir::Files | QDir::System, QDir::Name);
}

QStringList VisibleFilesIn(const QTemporaryDir& dir)
{
    return VisibleFilesIn(dir.path());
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

// A disk that fills while a long video is written stops the export at the
// frame where it happens, not after encoding every frame, and says why.
TEST(VideoWriter, ADiskThatFillsStopsTheVideoAtOnce)
{
    SmallDisk disk(256 << 10);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    // Noise does not compress: a few dozen frames fill the disk.
    std::vector<QImage> noise;
    quint32 state = 1;
    for (int n = 0; n < 4; ++n) {
        QImage image(128, 128, QImage::Format_RGB888);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128 * 3; ++x)
                image.scanLine(y)[x] = uchar((state = state * 1664525u + 1013904223u) >> 24);
        noise.push_back(image);
    }
    for (const char* name : {"long.webm", "long.gif"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(disk.File(name));
        VideoWriter writer;
        QString error = writer.Open(path, 128, 128, 30);
        ASSERT_EQ(error, QString());
        int frames = 0;
        for (; frames < 3000 && error.isEmpty(); ++frames)
            error = writer.Add(noise[std::size_t(frames) % noise.size()]);
        EXPECT_LT(frames, 200) << "the encoder went on after the disk was full";
        EXPECT_TRUE(error.contains(path) && error.contains("No space left on device")) << qPrintable(error);
        writer.Cancel();
        EXPECT_EQ(disk.Names(), std::vector<std::string>{});
    }
}

// What FFmpeg says about a refusal reaches the message, and nothing of its
// log reaches the terminal.
TEST(VideoWriter, FFmpegsReasonIsInTheMessage)
{
    QTemporaryDir dir;
    VideoWriter writer;
    testing::internal::CaptureStderr();
    const QString error = writer.Open(dir.filePath("huge.mp4"), 16384, 16384, 30);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(error.contains("huge.mp4") && error.contains("16384x16384")) << qPrintable(error);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(FilesIn(dir).isEmpty());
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
        auto writer = OpenAnimationWriter(video ? dir.filePath("v.webm") : name(0), 32, 32, 30, 5, name, &error);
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
                EXPECT_EQ(VisibleFilesIn(dir), QStringList{}) << "a series names its pictures only at the end";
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

// A series is all or nothing. Whatever stops it before its end (a cancel,
// a folder, a FIFO or a link to a device in the way of a later picture, a
// full disk), every old picture is back byte for byte and no new picture
// or hidden file is left; a finished series replaces them all. A file of
// the user's that looks like a backup or a staging file is never touched.
TEST(PictureSeries, AllOrNothing)
{
    enum class End { Finish, Cancel, Folder, Fifo, DeviceLink, FullDisk };
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"finished", End::Finish},        {"cancelled", End::Cancel},
        {"a folder in the way", End::Folder}, {"a FIFO in the way", End::Fifo},
        {"a link to /dev/null in the way", End::DeviceLink}, {"a full disk", End::FullDisk},
    };
    const QStringList users = {".s0.bmp.replaced", ".s1.bmp.part", "notes.txt"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        std::unique_ptr<SmallDisk> disk;
        QString path = temporary.path();
        if (c.end == End::FullDisk) {
            disk = std::make_unique<SmallDisk>(256 << 10);
            if (!disk->Mounted())
                GTEST_SKIP() << disk->Why();
            path = QString::fromStdString(disk->Path());
        }
        const auto name = [&](int i) { return QDir(path).filePath(QStringLiteral("s%1.bmp").arg(i)); };
        for (int i : {0, 1}) {
            QFile old(name(i));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old" + QByteArray::number(i));
        }
        for (const QString& user : users) {
            QFile file(QDir(path).filePath(user));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's");
        }
        const QByteArray third = QFile::encodeName(name(2));
        if (c.end == End::Folder) {
            ASSERT_TRUE(QDir(path).mkdir("s2.bmp"));
        } else if (c.end == End::Fifo) {
            ASSERT_EQ(::mkfifo(third.constData(), 0644), 0);
        } else if (c.end == End::DeviceLink) {
            ASSERT_EQ(::symlink("/dev/null", third.constData()), 0);
        }
        const QStringList before = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // A 170 x 170 BMP takes 88 KiB: two fit on the 256 KiB disk beside
        // the small files, the third does not.
        const int side = c.end == End::FullDisk ? 170 : 16;
        {
            auto series = MakePictureSeries(name);
            for (int i : {0, 1})
                ASSERT_EQ(series->Add(TestPicture(side, side, i)), QString());
            if (c.end == End::Cancel) {
                series->Cancel();
            } else if (c.end == End::Finish) {
                EXPECT_EQ(series->Finish(), QString());
            } else {
                const QString error = series->Add(TestPicture(side, side, 2));
                EXPECT_TRUE(error.contains("s2.bmp")) << qPrintable(error);
                EXPECT_EQ(series->Finish(), error) << "a failed series takes nothing more";
            }
        }
        const QStringList after = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (c.end == End::Finish) {
            EXPECT_EQ(after, before);
            for (int i : {0, 1})
                EXPECT_EQ(QImage(name(i)).convertToFormat(QImage::Format_RGB888), TestPicture(side, side, i));
        } else {
            EXPECT_EQ(after, before);
            for (int i : {0, 1})
                EXPECT_EQ(Contents(name(i)), "old" + QByteArray::number(i));
        }
        for (const QString& user : users)
            EXPECT_EQ(Contents(QDir(path).filePath(user)), "the user's") << qPrintable(user);
    }
}

// Every name of a series is looked at before anything is drawn: a name in
// the way is refused, named, and nothing is created.
TEST(PictureSeries, EveryNameIsCheckedBeforeTheFirstPicture)
{
    QTemporaryDir dir;
    const auto name = [&](int i) { return dir.filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0'))); };
    const QByteArray fifo = QFile::encodeName(name(1));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    QString error;
    EXPECT_FALSE(OpenAnimationWriter(name(0), 16, 16, 30, 3, name, &error));
    EXPECT_TRUE(error.contains("f0001.png") && error.contains("Not a regular file")) << qPrintable(error);

    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        const char* cause;
    } cases[] = {
        {"a folder", [](const QString& n) { QDir().mkdir(n); }, "Is a directory"},
        {"a link to /dev/null", [](const QString& n) { QFile::link("/dev/null", n); }, "Not a regular file"},
        {"a link to a folder", [&](const QString& n) { QFile::link(dir.path(), n); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir d;
        const auto late = [&](int i) { return d.filePath(QStringLiteral("g%1.bmp").arg(i)); };
        c.make(late(99));
        const QStringList before = QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QString problem = SeriesTargetsProblem(late, 100);
        EXPECT_TRUE(problem.contains("g99.bmp") && problem.contains(c.cause)) << qPrintable(problem);
        EXPECT_EQ(SeriesTargetsProblem(late, 99), QString()) << "only the names the series writes count";
        EXPECT_EQ(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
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
