// FilePlan: names that reach one file, as the kernel would resolve them when
// the run writes, are refused before anything is written, whatever the
// spelling; inputs named twice are fine; the check stays linear.
#include "io/FilePlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The arguments of one FilePlan::Add call; role is the wording that the clash message uses for the
// file.
struct Use {
    const char* role;
    const char* name;
    FileUse use;
};

// Files are added in the order listed, and that order shows in the message. The clash text is
// matched as a part of the message, so some cases give only its common ending.
struct PlanCase {
    const char* what;
    std::vector<Use> files;
    const char* clash; // empty: no clash
};

// The tests use relative names, so each one runs with a fresh temporary folder as the working
// directory. That directory belongs to the whole process and has to be put back afterwards.
class FilePlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must be read before setCurrent, or TearDown would return to the temporary folder.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        // The fixture: one file, a hard link and a link to it, a dangling
        // link, a chain of two dangling links, a folder and a link to ".".
        Write("old.txt");
        // A hard link is a second name for the same inode, so no link resolution can reveal it;
        // only the inode can.
        ASSERT_EQ(::link("old.txt", "hard.txt"), 0);
        ASSERT_TRUE(QFile::link("old.txt", "soft.txt"));
        // gone.png is not created by the fixture: a write through this link would create it.
        ASSERT_TRUE(QFile::link("gone.png", "dangling.png"));
        ASSERT_TRUE(QFile::link("dangling.png", "twice.png"));
        ASSERT_TRUE(QDir().mkdir("sub"));
        // A relative link is resolved from the folder that holds it, so this reaches gone.png
        // beside sub, not one above the temporary folder.
        ASSERT_TRUE(QFile::link("../gone.png", "sub/up.png"));
        // Any number of L/ steps stays in the same folder: L/L/x.png is x.png.
        ASSERT_TRUE(QFile::link(".", "L"));
        Write("f0000.png");
        ASSERT_TRUE(QFile::link("f0000.png", "f0002.png"));
    }
    // Runs before the members are destroyed, so the process has left the folder by the time
    // QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous); }
    static void Write(const char* name)
    {
        QFile f(QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    QTemporaryDir dir;
    QString previous;
};

TEST_F(FilePlanTest, NamesThatReachOneWrittenFileClash)
{
    // State files count as written: the cases expect a State name to clash with an input and with
    // a picture, while two Read names of one inode pass.
    const FileUse R = FileUse::Read, W = FileUse::Write, S = FileUse::State;
    // Two roles that write one file are both named, followed by the later spelling; two files of
    // one role are told apart by their names instead. A written file that is also an input gets
    // its own wording. In the series case f0002.png links to f0000.png, so the first and third
    // files clash although f0001.png lies between them.
    const PlanCase cases[] = {
        {"distinct new names", {{"--save-setup", "s.txt", W}, {"the picture", "p.png", W}}, ""},
        {"one input named twice", {{"the set-up file being rendered", "old.txt", R},
                                   {"the set-up file being rendered", "./hard.txt", R}}, ""},
        {"the same new name", {{"--save-setup", "x.png", W}, {"the picture", "x.png", W}},
         "--save-setup and the picture name the same file \"x.png\""},
        {"./x and dir/../x", {{"--save-setup", "./x.png", W}, {"the picture", "sub/../x.png", W}},
         "name the same file"},
        {"through a link to the folder", {{"--save-setup", "L/L/x.png", W}, {"the picture", "x.png", W}},
         "name the same file"},
        {"a hard link of the input", {{"the set-up file being rendered", "old.txt", R}, {"the picture", "hard.txt", W}},
         "the picture \"hard.txt\" is the set-up file being rendered; it would be overwritten"},
        {"a link to the input", {{"the set-up file being rendered", "old.txt", R}, {"--checkpoint", "soft.txt", S}},
         "--checkpoint \"soft.txt\" is the set-up file being rendered"},
        {"a dangling link and its target", {{"--save-setup", "gone.png", W}, {"the picture", "dangling.png", W}},
         "--save-setup and the picture name the same file \"dangling.png\""},
        {"two dangling links in a chain", {{"--save-animation", "twice.png", W}, {"the picture", "./gone.png", W}},
         "name the same file"},
        {"a relative dangling link in a folder", {{"the picture", "gone.png", W}, {"--save-setup", "sub/up.png", W}},
         "name the same file"},
        {"a series member linked to another", {{"the picture", "f0000.png", W}, {"the picture", "f0001.png", W},
                                               {"the picture", "f0002.png", W}},
         "the picture \"f0000.png\" and \"f0002.png\" name the same file"},
        {"a checkpoint named as the picture", {{"the picture", "p.bmp", W}, {"--checkpoint", "p.bmp", S}},
         "the picture and --checkpoint name the same file \"p.bmp\""},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        FilePlan plan;
        for (const Use& u : c.files)
            plan.Add(QString::fromLatin1(u.role), QString::fromLatin1(u.name), u.use);
        // Asked once, after every file of the case has been added.
        const QString clash = plan.Clash();
        if (*c.clash == '\0')
            EXPECT_EQ(clash, QString());
        else
            EXPECT_TRUE(clash.contains(QString::fromLatin1(c.clash))) << clash.toStdString();
    }
}

// The same new file through a dangling link and its target is one identity;
// an existing file is its inode whatever the spelling.
TEST_F(FilePlanTest, IdentityFollowsTheKernelsResolution)
{
    EXPECT_EQ(FileIdentity("dangling.png"), FileIdentity("gone.png"));
    // twice.png goes through dangling.png to gone.png, and L/ adds nothing, so both end at the
    // same missing file.
    EXPECT_EQ(FileIdentity("twice.png"), FileIdentity("L/gone.png"));
    EXPECT_EQ(FileIdentity("old.txt"), FileIdentity("hard.txt"));
    EXPECT_EQ(FileIdentity("old.txt"), FileIdentity("sub/../soft.txt"));
    EXPECT_NE(FileIdentity("old.txt"), FileIdentity("gone.png"));
    // rfind with position 0 tests for a prefix. An existing file's identity starts with "i:" and a
    // missing one's with "p:", so the two kinds cannot be equal by chance.
    EXPECT_EQ(FileIdentity("old.txt").rfind("i:", 0), 0u);
    EXPECT_EQ(FileIdentity("gone.png").rfind("p:", 0), 0u);
}
} // namespace
