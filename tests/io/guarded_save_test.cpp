// GuardedSave and every save built on it (set-ups, BMP and PNG pictures):
// a failed save, on a full disk above all, leaves the old file byte for byte
// and no temporary file, and says which file and why in one line; targets
// that are not regular files are refused and stay as they were.
#include "io/GuardedSave.h"
#include "io/PictureExport.h"
#include "io/Setup.h"
#include "io/SetupFiles.h"

#include "../support/SmallDisk.h"
#include "setup_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace {

const QByteArray kOld = "the user's file, which must survive\r\n";

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A picture that compresses badly, so a PNG of it is larger than any buffer.
QImage Noise(int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    quint32 state = 12345;
    for (int y = 0; y < size; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < size * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = uchar(state >> 24);
        }
    }
    return image;
}

// One kind of save, returning its message ("" on success).
struct SaveKind {
    const char* what;
    const char* name;
    std::function<QString(const QString&)> save;
};

std::vector<SaveKind> AllSaves()
{
    return {
        {"set-up", "set.txt", [](const QString& n) { return WriteSetupFile(n, DefaultSetup()); }},
        {"small BMP", "pic.bmp", [](const QString& n) { return WritePicture(Noise(16), n); }},
        {"small PNG", "pic.png", [](const QString& n) { return WritePicture(Noise(16), n); }},
        {"large BMP", "big.bmp", [](const QString& n) { return WritePicture(Noise(300), n); }},
        {"large PNG", "big.png", [](const QString& n) { return WritePicture(Noise(300), n); }},
    };
}

::testing::AssertionResult NamesFileAndCause(const QString& message, const QString& file, const QString& cause)
{
    if (message.contains(QLatin1Char('\n')))
        return ::testing::AssertionFailure() << "more than one line: " << message.toStdString();
    if (!message.contains("\"" + QDir::toNativeSeparators(file) + "\"") || !message.contains(cause))
        return ::testing::AssertionFailure() << "message " << message.toStdString() << " lacks the file or "
                                             << cause.toStdString();
    return ::testing::AssertionSuccess();
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The fault this module exists for: on a full disk the write of the new
// content fails, and the old file must neither be emptied nor replaced.
TEST(GuardedSave, FullDiskKeepsTheOldFileForEveryKindOfSave)
{
    SmallDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    for (const SaveKind& kind : AllSaves()) {
        SCOPED_TRACE(kind.what);
        const QString target = QString::fromStdString(disk.File(kind.name));
        WriteAll(target, kOld);
        ASSERT_TRUE(disk.Fill());

        const QString message = kind.save(target);
        EXPECT_TRUE(NamesFileAndCause(message, target, QStringLiteral("No space left on device")));
        EXPECT_EQ(ReadAll(target), kOld);
        EXPECT_EQ(disk.Names(), Sorted({"filler", kind.name}));

        // With room again the same save goes through: the failure was the disk.
        disk.Empty();
        EXPECT_EQ(kind.save(target), QString());
        EXPECT_NE(ReadAll(target), kOld);
        EXPECT_EQ(disk.Names(), std::vector<std::string>{kind.name});
        QFile::remove(target);
    }
}

// A disk with some room left, which fills in the middle of the content:
// the write that runs out stores part of its data without an error, and
// the cause must still be the disk's, not "Unknown error".
TEST(GuardedSave, ADiskThatFillsDuringTheSaveNamesTheCause)
{
    SmallDisk disk(256 << 10);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    for (const SaveKind& kind : AllSaves()) {
        if (QByteArray(kind.what).startsWith("large")) {
            SCOPED_TRACE(kind.what);
            const QString target = QString::fromStdString(disk.File(kind.name));
            WriteAll(target, kOld);
            EXPECT_TRUE(NamesFileAndCause(kind.save(target), target, QStringLiteral("No space left on device")));
            EXPECT_EQ(ReadAll(target), kOld);
            EXPECT_EQ(disk.Names(), std::vector<std::string>{kind.name});
            QFile::remove(target);
        }
    }
}

// A save that is not committed, or whose content did not all reach the
// disk, never takes the target's name.
TEST(GuardedSave, OnlyACommittedCompleteSaveReplacesTheFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("a.bin");
    WriteAll(target, kOld);
    {
        GuardedSave abandoned(target);
        ASSERT_TRUE(abandoned.Open());
        abandoned.Device().write("half of it");
    }
    EXPECT_EQ(ReadAll(target), kOld);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});

    // Writers that seek back to fill in a header (the way video containers
    // do) get exactly what they wrote.
    GuardedSave save(target);
    ASSERT_TRUE(save.Open());
    EXPECT_EQ(save.Device().write("xxxx body"), 9);
    ASSERT_TRUE(save.Device().seek(0));
    EXPECT_EQ(save.Device().write("head"), 4);
    ASSERT_TRUE(save.Commit()) << save.Cause().toStdString();
    EXPECT_EQ(ReadAll(target), "head body");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
}

// Targets that are not regular files, or names that cannot be written: the
// save is refused before anything is written, with the cause, and the node
// that was there stays what it was.
TEST(GuardedSave, RefusesWhatCannotBeReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString device = dir.filePath("null.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    WriteAll(dir.filePath("plain"), kOld);
    struct Case {
        const char* what;
        QString target;
        QString cause;
    } cases[] = {
        {"a FIFO", fifo, "Not a regular file"},
        {"a link to a device", device, "Not a regular file"},
        {"a folder", dir.filePath("folder.png"), "Is a directory"},
        {"a folder that does not exist", dir.filePath("nowhere/a.png"), "No such file or directory"},
        {"a file taken for a folder", dir.filePath("plain/a.png"), "Not a directory"},
        {"a name too long", dir.filePath(QString(300, QLatin1Char('n')) + ".png"), "File name too long"},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(NamesFileAndCause(WritePicture(Noise(16), c.target), c.target, c.cause));
        EXPECT_TRUE(NamesFileAndCause(WriteSetupFile(c.target, DefaultSetup()), c.target, c.cause));
        EXPECT_EQ(SaveBytes(c.target, "x", 1), c.cause);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/null"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(ReadAll(dir.filePath("plain")), kOld);
}
