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
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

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
    EXPECT_EQ(Everything(dir.path()).size(), 5) << "a.txt, three staged files and the journal";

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

// A process killed outright leaves a journal of what it staged or replaced;
// the next run finds it by its exact name and marker and says what it lists
// and how to restore or remove it. Files that only look like one are not
// taken for it.
TEST(OutputBatch, AKilledRunsJournalIsFoundAndExplained)
{
    QTemporaryDir dir;
    EXPECT_EQ(KilledRunLeftovers(dir.path()), QString());
    // A child that stages three files and is killed (ends at once) before
    // its commit: the journal and the staged files stay.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputBatch batch;
        QString cause;
        for (const char* name : {"a.png", "b.png", "c.png"})
            if (batch.Stage(dir.filePath(name), &cause).isEmpty())
                std::_Exit(1);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QStringList left = Everything(dir.path());
    ASSERT_EQ(left.size(), 4) << left.join(' ').toStdString();
    const QString found = KilledRunLeftovers(dir.path());
    EXPECT_TRUE(found.contains("is the journal of a run killed before it replaced any file: it lists 3 hidden "
                               "staging files"))
        << found.toStdString();

    // One killed in the middle of its commit: what it gave and what it kept.
    QTemporaryDir mid;
    const QString journal = mid.filePath(".ifs-commit.0123456789abcdef.journal");
    WriteAll(journal, QByteArray(kJournalMarker) + "\npart\t/x/.a.part\t/x/a.png\npart\t/x/.b.part\t/x/b.png\n"
                                                   "old\t/x/.a.old\t/x/a.png\nnew\t/x/a.png\n");
    const QString midway = KilledRunLeftovers(mid.path());
    EXPECT_TRUE(midway.contains("is the journal of a run killed while it replaced files: 1 of 2 got their new "
                                "content, 1 old ones are kept under the \".old\" names it lists; to go back"))
        << midway.toStdString();

    // Names and contents that are not quite a journal's.
    QTemporaryDir lookalikes;
    WriteAll(lookalikes.filePath(".ifs-commit.0123456789ABCDEF.journal"), QByteArray(kJournalMarker) + "\n");
    WriteAll(lookalikes.filePath(".ifs-commit.0123456789abcde.journal"), QByteArray(kJournalMarker) + "\n");
    WriteAll(lookalikes.filePath(".ifs-commit.0123456789abcdef.journal"), "my own notes\n");
    EXPECT_EQ(KilledRunLeftovers(lookalikes.path()), QString());
}

// A batch that is committed, discarded or fails leaves no journal behind.
TEST(OutputBatch, NoJournalOutlivesTheBatch)
{
    QTemporaryDir dir;
    {
        OutputBatch batch;
        StageThree(batch, dir);
        EXPECT_EQ(Everything(dir.path()).filter(".ifs-commit.").size(), 1) << "the journal while staged";
        ASSERT_EQ(batch.Commit(), QString());
    }
    EXPECT_EQ(Everything(dir.path()), (QStringList{"a.txt", "b.txt", "c.png"}));
    {
        OutputBatch batch;
        StageThree(batch, dir);
    } // discarded
    EXPECT_EQ(Everything(dir.path()), (QStringList{"a.txt", "b.txt", "c.png"}));
}
