// SetupDocument without a display: every example set-up goes in and comes
// out byte for byte; a file without the optional parts keeps what the
// document held; and the file name and the clean state follow open, edit,
// undo, save and failed saves as the title and "Save changes?" need them.
#include "document/SetupDocument.h"
#include "document/UndoHistory.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// A document as the program starts: the GL set-up's two draws, then the
// default set.
void StartUp(SetupDocument& document)
{
    Generator gen;
    gen.Random(10000);
    gen.Random(10000);
    document.StartUp(gen);
}

QString Example(const char* name)
{
    return QStringLiteral(IFS_SOURCE_DIR "/examples/") + QLatin1String(name);
}

} // namespace

// Apply, then ToSetup: the same bytes as the file, for every example.
TEST(SetupDocument, EveryExampleComesBackByteForByte)
{
    const QStringList examples = QDir(QStringLiteral(IFS_SOURCE_DIR "/examples")).entryList({"*.txt"}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        SCOPED_TRACE(name.toStdString());
        const std::string bytes = ReadBytes(Example(name.toUtf8().constData()));
        const SetupReadResult read = ReadSetup(bytes);
        ASSERT_TRUE(read) << read.error->Message();
        SetupDocument document;
        StartUp(document);
        document.Apply(*read.setup);
        EXPECT_EQ(WriteSetup(document.ToSetup()), bytes);
    }
}

// A file may end before the weight mode, or before the condensation set:
// what it lacks keeps the value the document held (here another example's),
// and what it has replaces the rest.
TEST(SetupDocument, MissingOptionalPartsKeepTheEarlierValues)
{
    const std::string held = ReadBytes(Example("spiral.txt"));
    const SetupReadResult heldRead = ReadSetup(held);
    ASSERT_TRUE(heldRead);
    const ::Setup before = *heldRead.setup;
    const std::string full = ReadBytes(Example("fern.txt"));
    const struct {
        const char* what;
        const char* cutAt; // the file ends just before this keyword
        bool keepsWeights;
        bool keepsSeed;
    } cases[] = {
        {"no weight mode, no condensation set", "equiprob\r\n", true, true},
        {"no condensation set", "keepseed\r\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t cut = full.find(c.cutAt);
        ASSERT_NE(cut, std::string::npos);
        const SetupReadResult read = ReadSetup(full.substr(0, cut));
        ASSERT_TRUE(read) << read.error->Message();
        const SetupReadResult whole = ReadSetup(full);
        ASSERT_TRUE(whole);

        SetupDocument document;
        StartUp(document);
        document.Apply(before);
        document.controls().equiprob = !*before.equiprob; // held values that differ from both files
        document.controls().keepseed = !before.seed->keepseed;
        const SetupControls held = document.controls();
        const auto heldColours = document.model().seedcol;
        document.Apply(*read.setup);
        const ::Setup after = document.ToSetup();
        EXPECT_EQ(after.frames.size(), whole.setup->frames.size());
        EXPECT_EQ(after.brightness, whole.setup->brightness);
        EXPECT_EQ(*after.equiprob, c.keepsWeights ? held.equiprob : *whole.setup->equiprob);
        EXPECT_EQ(after.seed->keepseed, c.keepsSeed ? held.keepseed : whole.setup->seed->keepseed);
        EXPECT_EQ(document.model().seedcol, c.keepsSeed ? heldColours : whole.setup->seed->seedcol);
    }
}

// The file name, the name shown and the clean state through the steps a
// user takes; a failed open or save changes none of them.
TEST(SetupDocument, NameAndCleanStateFollowOpenEditUndoAndSave)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a.txt"), ReadBytes(Example("fern.txt")));
    WriteBytes(dir.filePath("bad.txt"), "frames\r\n1\r\nbeginframe\r\n x\r\n");
    QDir(dir.path()).mkdir("folder.txt");

    SetupDocument document;
    StartUp(document);
    int cleanSignals = 0;
    QObject::connect(&document, &SetupDocument::CleanChanged, [&] { ++cleanSignals; });
    const auto edit = [&] {
        document.history().Record(QStringLiteral("Brighter"), {}, -1, [&] { document.model().brightness *= 2; });
    };
    const struct Step {
        const char* what;
        std::function<QString()> run;
        bool fails;
        QString fileName; // relative to the folder; empty: none
        const char* shown;
        bool clean;
    } steps[] = {
        {"a new document", [] { return QString(); }, false, {}, "Untitled", true},
        {"an edit", [&] { edit(); return QString(); }, false, {}, "Untitled", false},
        {"a refused open", [&] { return document.Open(dir.filePath("bad.txt")); }, true, {}, "Untitled", false},
        {"an open", [&] { return document.Open(dir.filePath("a.txt")); }, false, "a.txt", "a.txt", true},
        {"an edit after it", [&] { edit(); return QString(); }, false, "a.txt", "a.txt", false},
        {"its undo", [&] { document.history().Undo(); return QString(); }, false, "a.txt", "a.txt", true},
        {"its redo", [&] { document.history().Redo(); return QString(); }, false, "a.txt", "a.txt", false},
        {"a failed save as", [&] { return document.SaveAs(dir.filePath("folder.txt")); }, true, "a.txt", "a.txt", false},
        {"a save as", [&] { return document.SaveAs(dir.filePath("b.txt")); }, false, "b.txt", "b.txt", true},
        {"undo past the save", [&] { document.history().Undo(); return QString(); }, false, "b.txt", "b.txt", false},
        {"a save", [&] { return document.Save(); }, false, "b.txt", "b.txt", true},
        {"a failed save", [&] {
             edit();
             QFile::remove(dir.filePath("b.txt"));
             QDir(dir.path()).mkdir("b.txt");
             return document.Save();
         }, true, "b.txt", "b.txt", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const QString error = step.run();
        EXPECT_EQ(error.isEmpty(), !step.fails) << error.toStdString();
        EXPECT_EQ(document.FileName(), step.fileName.isEmpty() ? QString() : dir.filePath(step.fileName));
        EXPECT_EQ(document.DisplayName(), QLatin1String(step.shown));
        EXPECT_EQ(document.IsClean(), step.clean);
    }
    EXPECT_GT(cleanSignals, 0);
}

// Undoing an open brings back the file the earlier set belongs to, with its
// saved state: a "Save" then writes that set to its own file, never over
// the file just opened. Redo, "Save as" and a replacement without a file
// (an import, "New") follow the same rule.
TEST(SetupDocument, UndoingAnOpenBringsBackTheFileBefore)
{
    QTemporaryDir dir;
    const std::string fern = ReadBytes(Example("fern.txt"));
    const std::string spiral = ReadBytes(Example("spiral.txt"));
    WriteBytes(dir.filePath("a.txt"), fern);
    WriteBytes(dir.filePath("b.txt"), spiral);

    SetupDocument document;
    StartUp(document);
    document.SetClean();
    const auto edit = [&] {
        document.history().Record(QStringLiteral("Brighter"), {}, -1, [&] { document.model().brightness *= 2; });
    };
    const auto replace = [&](const char* text) {
        document.history().Record(QString::fromLatin1(text), {}, -1, [&] {
            document.model().brightness = 0.25;
            document.ReplaceFile({});
        });
    };
    const auto undo = [&] { document.history().Undo(); };
    const auto redo = [&] { document.history().Redo(); };
    const struct Step {
        const char* what;
        std::function<void()> run;
        const char* fileName; // in the folder; empty: none
        bool clean;
    } steps[] = {
        {"open a", [&] { ASSERT_TRUE(document.Open(dir.filePath("a.txt")).isEmpty()); }, "a.txt", true},
        {"open b", [&] { ASSERT_TRUE(document.Open(dir.filePath("b.txt")).isEmpty()); }, "b.txt", true},
        {"undo open b: a's set, a's name, clean", undo, "a.txt", true},
        {"redo open b", redo, "b.txt", true},
        {"undo again, then edit a", [&] { undo(); edit(); }, "a.txt", false},
        {"save writes a", [&] { ASSERT_TRUE(document.Save().isEmpty()); }, "a.txt", true},
        {"undo the edit", undo, "a.txt", false},
        {"undo open a: the start set, no file", undo, "", true},
        {"redo both", [&] { redo(); redo(); }, "a.txt", true},
        {"save as c", [&] { ASSERT_TRUE(document.SaveAs(dir.filePath("c.txt")).isEmpty()); }, "c.txt", true},
        {"undo the edit under c", undo, "c.txt", false},
        {"redo comes back to c", redo, "c.txt", true},
        {"an import-like replacement", [&] { replace("Import"); }, "", false},
        {"its undo", undo, "c.txt", true},
        {"New-like replacement, then undo twice and redo", [&] { replace("New"); undo(); undo(); redo(); }, "c.txt", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(document.FileName(), *step.fileName ? dir.filePath(step.fileName) : QString());
        EXPECT_EQ(document.IsClean(), step.clean);
    }
    // b.txt was never written: only the file a set belongs to is saved to.
    EXPECT_EQ(ReadBytes(dir.filePath("b.txt")), spiral);
    // a.txt holds fern with the edit; c.txt the same set.
    const SetupReadResult a = ReadSetup(ReadBytes(dir.filePath("a.txt")));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.setup->brightness, 2 * ReadSetup(fern).setup->brightness);
    EXPECT_EQ(ReadBytes(dir.filePath("c.txt")), ReadBytes(dir.filePath("a.txt")));
}

// The timeline lives beside the set-up: setting keys is an undo step of its
// own, undone and redone with the rest of the history in order, never a
// change to the set-up file; its saved state follows its own file, and a
// step that changed the timeline never merges with the next.
TEST(SetupDocument, TimelineStepsUndoInOrderAndKeepTheirOwnSavedState)
{
    QTemporaryDir dir;
    SetupDocument document;
    StartUp(document);
    document.SetClean();
    int timelineSignals = 0;
    QObject::connect(&document, &SetupDocument::TimelineChanged, [&] { ++timelineSignals; });
    TUndoHistory& history = document.history();
    const auto addKey = [&](double time) {
        history.Record(QStringLiteral("Add key"), QStringLiteral("brightness"), -1, [&] {
            KeyedAnimation a = document.Timeline();
            a.keys.push_back({time, document.ToSetup()});
            document.SetTimeline(std::move(a));
        });
    };
    const auto brighter = [&] {
        history.Record(QStringLiteral("Brighter"), QStringLiteral("brightness"), -1,
                       [&] { document.model().brightness *= 2; });
    };
    const auto times = [&] {
        std::vector<double> t;
        for (const Keyframe& k : document.Timeline().keys)
            t.push_back(k.time);
        return t;
    };

    EXPECT_TRUE(document.TimelineIsSaved()); // empty and never saved
    addKey(0.0);
    brighter();
    addKey(2.0);
    brighter(); // shares the merge key, yet must not join the key step
    EXPECT_EQ(history.stack()->count(), 4);
    EXPECT_TRUE(history.Bytes() > 0);
    EXPECT_FALSE(document.TimelineIsSaved());
    // Keys change no set-up: undoing the two brightness steps makes it clean.
    history.Undo();
    EXPECT_EQ(times(), (std::vector<double>{0.0, 2.0}));
    history.Undo();
    EXPECT_EQ(times(), (std::vector<double>{0.0}));
    EXPECT_EQ(document.model().brightness, 2.0);
    history.Undo();
    EXPECT_EQ(document.model().brightness, 1.0);
    EXPECT_TRUE(document.IsClean());
    EXPECT_EQ(times(), (std::vector<double>{0.0}));
    history.Redo();
    history.Redo();
    EXPECT_EQ(times(), (std::vector<double>{0.0, 2.0}));
    EXPECT_GT(timelineSignals, 0);

    const QString file = dir.filePath("keys.ifsanim");
    ASSERT_EQ(document.SaveTimelineAs(file), QString());
    EXPECT_TRUE(document.TimelineIsSaved());
    EXPECT_EQ(document.TimelineFileName(), file);
    history.Undo();
    EXPECT_FALSE(document.TimelineIsSaved());
    history.Redo();
    EXPECT_TRUE(document.TimelineIsSaved());

    // Opening it in a fresh document is one step that undo takes back; a
    // file that cannot be read changes nothing.
    SetupDocument other;
    StartUp(other);
    EXPECT_FALSE(other.OpenTimeline(dir.filePath("missing.ifsanim")).isEmpty());
    EXPECT_TRUE(other.Timeline().keys.empty());
    EXPECT_EQ(other.history().stack()->count(), 0);
    ASSERT_EQ(other.OpenTimeline(file), QString());
    EXPECT_EQ(other.Timeline().keys.size(), 2u);
    EXPECT_TRUE(other.TimelineIsSaved());
    EXPECT_EQ(other.history().stack()->undoText(), QStringLiteral("Open animation keys.ifsanim"));
    other.history().Undo();
    EXPECT_TRUE(other.Timeline().keys.empty());
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
