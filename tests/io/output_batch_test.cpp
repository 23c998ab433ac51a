// OutputBatch: the outputs of one command get their new contents together or
// not at all. A commit that fails on a later file puts back every file it
// already replaced; an abandoned batch touches nothing; links, permissions
// and the user's own hidden files are respected; nothing hidden is left.
#include "io/GuardedSave.h"
#include "io/OutputBatch.h"
#include "io/PictureExport.h"
#include "io/SetupFiles.h"

#include "setup_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList Everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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

// Each of the three files staged through a save that goes into the batch.
void StageThree(OutputBatch& batch, const QTemporaryDir& dir)
{
    ASSERT_EQ(SaveBytes(dir.filePath("a.txt"), "new a", 5, &batch), QString());
    ASSERT_EQ(WriteSetupFile(dir.filePath("b.txt"), DefaultSetup(), &batch), QString());
    QImage picture(8, 8, QImage::Format_RGB888);
    picture.fill(Qt::red);
    ASSERT_EQ(WritePicture(picture, dir.filePath("c.png"), PngCompression::Default, &batch), QString());
}

} // namespace

// Staged files wait hidden; the targets are untouched until the commit,
// which gives them all their new contents and leaves nothing hidden.
TEST(OutputBatch, TargetsChangeOnlyAtTheCommit)
{
    QTemporaryDir dir;
    WriteAll(dir.filePath("a.txt"), "old a");
    OutputBatch batch;
    StageThree(batch, dir);
    EXPECT_EQ(batch.Size(), 3);
    EXPECT_EQ(ReadAll(dir.filePath("a.txt")), "old a");
    EXPECT_FALSE(QFile::exists(dir.filePath("b.txt")));
    EXPECT_EQ(Everything(dir.path()).size(), 4) << "a.txt and three staged files";

    EXPECT_EQ(batch.Commit(), QString());
    EXPECT_EQ(Everything(dir.path()), (QStringList{"a.txt", "b.txt", "c.png"}));
    EXPECT_EQ(ReadAll(dir.filePath("a.txt")), "new a");
    EXPECT_FALSE(QImage(dir.filePath("c.png")).isNull());
}

// Whatever ends a batch before or during its commit, every target is what
// it was and no file of the batch is left.
TEST(OutputBatch, AFailureOrAnAbandonLeavesEveryTargetAsItWas)
{
    enum class End { Abandon, Discard, LastTargetBecameAFolder, AWriterDidNotFinish };
    for (End end : {End::Abandon, End::Discard, End::LastTargetBecameAFolder, End::AWriterDidNotFinish}) {
        SCOPED_TRACE(int(end));
        QTemporaryDir dir;
        WriteAll(dir.filePath("a.txt"), "old a");
        WriteAll(dir.filePath("b.txt"), "old b");
        const QStringList before = Everything(dir.path());
        {
            OutputBatch batch;
            StageThree(batch, dir);
            if (end == End::Discard) {
                batch.Discard();
                EXPECT_EQ(batch.Commit(), QString()) << "an empty batch commits nothing";
            } else if (end == End::LastTargetBecameAFolder) {
                // a.txt and b.txt are replaced first and must come back.
                ASSERT_TRUE(QDir(dir.path()).mkdir("c.png"));
                const QString error = batch.Commit();
                EXPECT_TRUE(error.contains("c.png") && error.contains("Is a directory")) << qPrintable(error);
                QDir(dir.path()).rmdir("c.png");
            } else if (end == End::AWriterDidNotFinish) {
                GuardedSave unfinished(dir.filePath("d.txt"), &batch);
                ASSERT_TRUE(unfinished.Open());
                unfinished.Device().write("half");
                const QString error = batch.Commit();
                EXPECT_TRUE(error.contains("d.txt")) << qPrintable(error);
            }
        }
        EXPECT_EQ(Everything(dir.path()), before);
        EXPECT_EQ(ReadAll(dir.filePath("a.txt")), "old a");
        EXPECT_EQ(ReadAll(dir.filePath("b.txt")), "old b");
    }
}

// A link keeps being a link and its file gets the content; a replaced file
// keeps its permissions; hidden files of the user's that look like the
// batch's own are never touched.
TEST(OutputBatch, LinksPermissionsAndTheUsersHiddenFilesAreKept)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    WriteAll(dir.filePath("real/linked.txt"), "old linked");
    ASSERT_TRUE(QFile::link(dir.filePath("real/linked.txt"), dir.filePath("link.txt")));
    WriteAll(dir.filePath("private.txt"), "old private");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("private.txt")).constData(), 0640), 0);
    for (const char* name : {".private.txt.replaced", ".private.txt.part", ".private.txt.0000000000000000.old"})
        WriteAll(dir.filePath(name), "the user's");

    OutputBatch batch;
    ASSERT_EQ(SaveBytes(dir.filePath("link.txt"), "new linked", 10, &batch), QString());
    ASSERT_EQ(SaveBytes(dir.filePath("private.txt"), "new private", 11, &batch), QString());
    ASSERT_EQ(SaveBytes(dir.filePath("fresh.txt"), "new fresh", 9, &batch), QString());
    ASSERT_EQ(batch.Commit(), QString());

    EXPECT_EQ(QFileInfo(dir.filePath("link.txt")).symLinkTarget(), dir.filePath("real/linked.txt"));
    EXPECT_EQ(ReadAll(dir.filePath("real/linked.txt")), "new linked");
    EXPECT_EQ(Everything(dir.filePath("real")), QStringList{"linked.txt"});
    EXPECT_EQ(ReadAll(dir.filePath("private.txt")), "new private");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("private.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    for (const char* name : {".private.txt.replaced", ".private.txt.part", ".private.txt.0000000000000000.old"})
        EXPECT_EQ(ReadAll(dir.filePath(name)), "the user's") << name;
    EXPECT_EQ(Everything(dir.path()), (QStringList{".private.txt.0000000000000000.old", ".private.txt.part",
                                                    ".private.txt.replaced", "fresh.txt", "link.txt", "private.txt",
                                                    "real"}));
}
