// Set-up files on disk: a save replaces the old file whole or not at all,
// and every refusal names the file and says why.
#include "io/SetupFiles.h"
#include "io/SetupWriter.h"

#include "setup_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <sys/stat.h>

namespace {

class SetupFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    static QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
};

TEST_F(SetupFilesTest, SaveReplacesTheOldFileAndLoadsBack)
{
    const QString file = Path("spiral.txt");
    Put(file, "an older file");
    ASSERT_EQ(WriteSetupFile(file, DefaultSetup()), QString());
    const std::string bytes = WriteSetup(DefaultSetup());
    EXPECT_EQ(Contents(file), QByteArray(bytes.data(), qsizetype(bytes.size())));
    QString error;
    const std::optional<::Setup> read = ReadSetupFile(file, error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(WriteSetup(*read), bytes);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1); // nothing left beside it
}

TEST_F(SetupFilesTest, ARefusedOrFailedSaveLeavesTheOldFile)
{
    const QString file = Path("keep.txt");
    Put(file, "an older file");
    ::Setup bad = DefaultSetup();
    bad.brightness = std::numeric_limits<double>::infinity();
    const QString refused = WriteSetupFile(file, bad);
    EXPECT_TRUE(refused.startsWith("Cannot save \"" + QDir::toNativeSeparators(file) + "\": ")) << refused.toStdString();
    EXPECT_EQ(Contents(file), "an older file");

    // A folder that is a plain file: the save cannot even start.
    Put(Path("plain"), "x");
    const QString failed = WriteSetupFile(Path("plain/a.txt"), DefaultSetup());
    EXPECT_TRUE(failed.startsWith("Cannot save ")) << failed.toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(SetupFilesTest, LoadRefusalsNameTheFileAndTheReason)
{
    QString error;
    EXPECT_FALSE(ReadSetupFile(Path("absent.txt"), error));
    EXPECT_TRUE(error.startsWith("Cannot load \"")) << error.toStdString();
    EXPECT_TRUE(error.contains("absent.txt"));

    Put(Path("bad.txt"), "frames\r\n1\r\nbeginframe\r\n word \r\n");
    error.clear();
    EXPECT_FALSE(ReadSetupFile(Path("bad.txt"), error));
    EXPECT_TRUE(error.contains("Invalid numeric input")) << error.toStdString();
    EXPECT_TRUE(error.contains("(line 4)")) << error.toStdString();
}

// "Open..." and ifs-render read only regular files: a FIFO would block
// open() until some writer came, a device could be endless. Each is refused
// at once and left as it was.
TEST_F(SetupFilesTest, SpecialFilesAreRefusedWithoutWaiting)
{
    const QString fifo = Path("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    struct {
        QString path;
        QString cause;
    } cases[] = {
        {fifo, "Not a regular file"},
        {QStringLiteral("/dev/zero"), "Not a regular file"},
        {dir_.path(), "file to open is a directory"},
        {QString(), "No file name given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(ReadSetupFile(c.path, error));
        EXPECT_EQ(error, "Cannot load \"" + QDir::toNativeSeparators(c.path) + "\": " + c.cause);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
