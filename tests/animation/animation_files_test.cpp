// Animation files on disk: saved through the guarded save and read back,
// the messages that name the file, a refused save that leaves the old file
// as it was, and the example animation of the gallery.
#include "animation/AnimationFiles.h"
#include "animation/AnimationFormat.h"
#include "io/SetupWriter.h"

#include "animation_test_util.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture gives each test a temporary directory of its own, because googletest builds a new
// fixture object for each one. The tests can therefore reuse the name a.ifsanim without meeting
// each other's files, and QTemporaryDir removes the directory when the object goes.
class AnimationFiles : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Both set-ups come from OneMap, so the keys have two frames each, as they must to be saved
    // together. No length is set.
    KeyedAnimation TwoKeys() const
    {
        ::Setup a = OneMap(Parallelogram({0.3, 0.3}, {0.2, 0.0}, {0.0, 0.2}));
        ::Setup b = OneMap(Parallelogram({0.6, 0.5}, {0.0, 0.3}, {-0.1, 0.0}));
        KeyedAnimation anim = Keys({{0.0, a}, {1.25, b}}, LoopMode::Cycle, CentrePath::Smooth);
        anim.fps = 12;
        return anim;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray Bytes(const char* name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(AnimationFiles, SavedAndReadBack)
{
    const KeyedAnimation anim = TwoKeys();
    // The writer returns its error message, so an empty string means the file was saved.
    ASSERT_EQ(WriteAnimationFile(Path("a.ifsanim"), anim), QString());
    EXPECT_TRUE(IsAnimationFile(Path("a.ifsanim")));
    QString error;
    const std::optional<KeyedAnimation> back = ReadAnimationFile(Path("a.ifsanim"), error);
    ASSERT_TRUE(back) << error.toStdString();
    // Comparing the written text checks the keys and the settings at once, without a
    // field-by-field comparison.
    EXPECT_EQ(WriteAnimation(*back), WriteAnimation(anim));
}

TEST_F(AnimationFiles, RefusalsNameTheFileAndKeepTheOldOne)
{
    ASSERT_EQ(WriteAnimationFile(Path("a.ifsanim"), TwoKeys()), QString());
    const QByteArray before = Bytes("a.ifsanim");
    KeyedAnimation bad = TwoKeys();
    // A copy of the last frame gives key 2 three frames against key 1's two, which is what the
    // refusal names.
    bad.keys[1].setup.frames.push_back(bad.keys[1].setup.frames.back());
    const QString refused = WriteAnimationFile(Path("a.ifsanim"), bad);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Cannot save \"%1\": The animation cannot be saved: Key 2 has 3 "
                                                  "frames")
                                       .arg(Path("a.ifsanim"))))
        << refused.toStdString();
    EXPECT_EQ(Bytes("a.ifsanim"), before);
    // The directory "nowhere" was never created. The comparison stops after seven characters, so
    // the reason that follows is left open.
    EXPECT_EQ(WriteAnimationFile(Path("nowhere/a.ifsanim"), TwoKeys()).left(7), QStringLiteral("Cannot "));

    QString error;
    EXPECT_FALSE(ReadAnimationFile(Path("missing.ifsanim"), error));
    EXPECT_EQ(error, QStringLiteral("Cannot load \"%1\": No such file or directory").arg(Path("missing.ifsanim")));
    EXPECT_FALSE(IsAnimationFile(Path("missing.ifsanim")));
    QFile setup(Path("setup.txt"));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write(QByteArray::fromStdString(WriteSetup(TwoKeys().keys[0].setup)));
    setup.close();
    EXPECT_FALSE(IsAnimationFile(Path("setup.txt")));
    EXPECT_FALSE(ReadAnimationFile(Path("setup.txt"), error));
    EXPECT_EQ(error, QStringLiteral("Cannot load \"%1\": Not an animation file: the first line is not "
                                    "\"ifs-animation\" (line 1)")
                         .arg(Path("setup.txt")));
}

TEST_F(AnimationFiles, GalleryExampleReads)
{
    QString error;
    // IFS_SOURCE_DIR must be defined as a string literal by the build, since it is joined to the
    // path at compile time.
    const auto anim = ReadAnimationFile(QStringLiteral(IFS_SOURCE_DIR "/examples/keyed-loop.ifsanim"), error);
    ASSERT_TRUE(anim) << error.toStdString();
    EXPECT_EQ(anim->keys.size(), 3u);
    EXPECT_EQ(anim->loop, LoopMode::Cycle);
    EXPECT_EQ(anim->path, CentrePath::Smooth);
}

} // namespace
