// .ifs files on disk: how "file.ifs:entry" is split when names and folders
// hold colons and ".ifs" themselves, and which entry an import takes.
#include "io/IfsFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class IfsFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    QTemporaryDir dir_;
};

TEST_F(IfsFilesTest, SplitsAtTheIfsNameThatExists)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("d.ifs:e")));
    for (const char* file : {"colon.ifs", "d.ifs:e/f.ifs", "both.ifs", "both.ifs:x.ifs"})
        Put(QString::fromUtf8(file), "a { .5 0 0 .5 0 0 1 }\n");

    enum class Entry { None, Empty, Named };
    const struct {
        const char* argument; // inside the temporary folder
        bool ifs;
        const char* file;
        Entry kind;
        const char* entry;
    } cases[] = {
        {"colon.ifs", true, "colon.ifs", Entry::None, ""},
        {"COLON.IFS:Leaf", true, "COLON.IFS", Entry::Named, "Leaf"},
        {"colon.ifs:a:b", true, "colon.ifs", Entry::Named, "a:b"},
        {"colon.ifs:fern.ifs", true, "colon.ifs", Entry::Named, "fern.ifs"},
        {"colon.ifs:", true, "colon.ifs", Entry::Empty, ""},
        // A folder whose name holds ".ifs:": the file part is the file that exists.
        {"d.ifs:e/f.ifs", true, "d.ifs:e/f.ifs", Entry::None, ""},
        {"d.ifs:e/f.ifs:leaf", true, "d.ifs:e/f.ifs", Entry::Named, "leaf"},
        // Both splits name files: the first wins.
        {"both.ifs:x.ifs", true, "both.ifs", Entry::Named, "x.ifs"},
        // None exists: the first split, so the message names that file.
        {"none.ifs:a.ifs:b", true, "none.ifs", Entry::Named, "a.ifs:b"},
        {"spiral.txt", false, "", Entry::None, ""},
        {"notes.ifsx", false, "", Entry::None, ""},
        {"old.ifs.txt", false, "", Entry::None, ""},
        {"a.ifs/b.txt", false, "", Entry::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QString file, entry;
        ASSERT_EQ(SplitIfsArgument(Path(QString::fromUtf8(c.argument)), file, entry), c.ifs);
        if (!c.ifs)
            continue;
        EXPECT_EQ(file, Path(QString::fromUtf8(c.file)));
        EXPECT_EQ(entry.isNull(), c.kind == Entry::None);
        EXPECT_EQ(entry, QString::fromUtf8(c.entry));
    }
}

TEST_F(IfsFilesTest, ImportsTheEntryTheArgumentNames)
{
    // Names with a colon and with ".ifs" in them, a byte order mark, CR line ends.
    Put(QStringLiteral("set.ifs"), "\xEF\xBB\xBF; three sets\r"
                                   "first { .5 0 0 .5 0 0 1 }\r"
                                   "a:b { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1 }\r"
                                   "fern.ifs { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1  .5 0 0 .5 0 .5 1 }\r");
    const struct {
        const char* argument;
        std::size_t frames; // 0: refused
        const char* error;
    } cases[] = {
        {"set.ifs", 2, ""},
        {"set.ifs:FIRST", 2, ""},
        {"set.ifs:a:b", 3, ""},
        {"set.ifs:fern.ifs", 4, ""},
        {"set.ifs:", 0,
         "Cannot import \"%1\": no entry name after the \":\"; write file.ifs:name, or the file's name alone for its "
         "first entry"},
        {"set.ifs:a", 0, "Cannot import \"%1\": the file has no entry \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QString file, entry, error;
        ASSERT_TRUE(SplitIfsArgument(Path(QString::fromUtf8(c.argument)), file, entry));
        const std::optional<::Setup> setup = ImportIfsFile(file, entry, error);
        if (c.frames == 0) {
            EXPECT_FALSE(setup);
            EXPECT_EQ(error, QString::fromUtf8(c.error).arg(QDir::toNativeSeparators(Path("set.ifs"))));
        } else {
            ASSERT_TRUE(setup) << error.toStdString();
            EXPECT_EQ(setup->frames.size(), c.frames);
        }
    }
}

} // namespace
