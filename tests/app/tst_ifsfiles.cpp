// The .ifs commands driven as a user drives them, with the file dialogs and
// the entry chooser answered from a script: "Import .ifs..." of a chosen
// entry (fitted, settings kept, the name cleared), refusals and a cancel that
// change nothing, "Export .ifs..." giving the imported coefficients back, and
// the "Examples" menu opening shipped set-ups and .ifs entries.
#include "ScriptedDialogs.h"
#include "document/UndoHistory.h"
#include "app/Form1.h"
#include "app/IfsMenu.h"
#include "io/IfsFormat.h"
#include "model/AttractorFit.h"

#include <QUndoStack>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Entry 0 is tri with three maps on one line, entry 1 is dragon with two maps on separate lines;
// each map is seven numbers, a to f and then p. Tests choose by this index.
const char* const kTwoEntries = "; two entries\n"
                                "tri { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1  .5 0 0 .5 .25 .5 1 }\n"
                                "dragon {\n"
                                "  0.5 -0.5 0.5  0.5 0 0 0.5\n"
                                " -0.5 -0.5 0.5 -0.5 1 0 0.5\n"
                                "}\n";

// The file is closed when f goes out of scope, so the text is on disk before a command reads it. A
// failed check returns only from this helper.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(text), text.size());
}

// Seventeen significant digits tell any two different doubles apart, so comparing these strings
// compares the values exactly, without a tolerance.
QString Number(double v)
{
    return QString::number(v, 'g', 17);
}

// Searches depth first in menu order and returns the first exact match, or null. An action that
// opens a submenu is compared by its own text before its contents are searched, which is how
// "classic.ifs" is found as well as the entries in it.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = FindAction(a->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

class TestIfsFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importOfAChosenEntryFitsItAndKeepsTheSettings();
    void importRefusalsChangeNothing_data();
    void importRefusalsChangeNothing();
    void exportGivesTheImportedCoefficientsBack();
    void examplesOpenSetupsAndIfsEntries();

private:
    QString Path(const QString& name) const { return dir->filePath(name); }
    // The frames and the names a refused import must leave alone.
    QStringList State() const
    {
        // The order matters to the callers: item 0 is the frame count, item 1 the file name, and
        // the numbers follow from item 2. The undo check splits the list at these places.
        QStringList s;
        const Model& m = form->model;
        s << QString::number(m.nframes) << form->document.FileName();
        for (int i = 0; i < m.nframes; ++i)
            for (const auto& row : m.frames[i].trans.m)
                for (double v : row)
                    s << Number(v);
        return s;
    }

    // Members are destroyed in reverse order, so the form, which was built on *dialogs, goes
    // before the dialogs it refers to.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    QStringList choosersAsked;
    // Index of the entry the scripted chooser picks, counted from 0; -1 stands for a cancelled
    // chooser.
    int chooserAnswer = 0;
};

void TestIfsFiles::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    choosersAsked.clear();
    chooserAnswer = 0;
    // Replaces the real chooser, which would wait for a user. Each call adds one string with the
    // entry names joined by commas, so the list shows both how often it was asked and what it was
    // offered.
    form->ifsMenu->SetEntryChooser([this](QWidget*, const IfsReadResult& file, const QString&) {
        QStringList names;
        for (const IfsEntry& e : file.entries)
            names << QString::fromStdString(e.name);
        choosersAsked << names.join(QLatin1Char(','));
        return chooserAnswer;
    });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Polls until the panel has its context, which exposure of the window does not by itself
    // prove.
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

void TestIfsFiles::cleanup()
{
    // A dialog that opened without a scripted answer is a failure, even when the test's own checks
    // passed.
    QVERIFY(dialogs->unanswered.isEmpty());
    // The form goes first because it holds on to the dialogs.
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestIfsFiles::importOfAChosenEntryFitsItAndKeepsTheSettings()
{
    const QString path = Path("two.ifs");
    WriteText(path, kTwoEntries);
    form->document.SetFileName(Path("earlier.txt"));
    // Set before the import, so that an import which reset the weighting would be noticed at the
    // end.
    form->ui.rbeqweight->setChecked(true);
    // Picks the second entry, dragon. A chooser answer that was ignored in favour of the first
    // entry would give tri with its three maps, and so four frames.
    chooserAnswer = 1;
    form->ui.cbanimate->setChecked(true);
    form->ui.Timer1->stop(); // as the opened menu leaves it
    // Taken after the file name is set, so the name is part of what is compared.
    const QStringList before = State();
    dialogs->openAnswers << path;
    form->ifsMenu->importifsitem->trigger();

    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(choosersAsked, QStringList{QStringLiteral("tri,dragon")});
    // The import is one undo step, and redo brings it back exactly.
    const QStringList imported = State();
    QCOMPARE(form->history->stack()->undoText(), QStringLiteral("Import dragon"));
    // (the frames, not the file name: a step never renames the set-up)
    form->history->stack()->undo();
    // mid(2) leaves out the frame count and the file name. The count is compared on the next line;
    // the name is not, because undo leaves it cleared.
    QCOMPARE(State().mid(2), before.mid(2));
    QCOMPARE(State().first(), before.first());
    form->history->stack()->redo();
    QCOMPARE(State(), imported);
    const Model& m = form->model;
    // Frame 0 is the base, and dragon's two maps follow as frames 1 and 2.
    QCOMPARE(m.nframes, 3);
    // The base frame is the fit's placement; each map the published one
    // moved by it: map = P · F · P⁻¹.
    const IfsEntry dragon = ReadIfs(kTwoEntries).entries[1];
    std::vector<Matrix> maps;
    for (const IfsMap& f : dragon.maps)
        maps.push_back(IfsMapMatrix(f));
    // The fit is worked out again here from the same text, apart from the form, and gives the
    // expected placement.
    std::string why;
    const std::optional<AttractorFit> fit = FitAttractor(maps, why);
    QVERIFY(fit);
    // Compared without a tolerance: the base frame must be the placement itself, not something
    // derived from it.
    QCOMPARE(m.frames[0].trans.m, fit->placement);
    for (int k = 1; k <= 2; ++k) {
        // Read from right to left: take a point back out of the placement, apply the published
        // map, put the result into the placement again. Frame k holds map k - 1 because frame 0 is
        // the base. The products may be rounded differently from the program's, hence the
        // tolerance.
        const Matrix expected = MatMul(MatMul(fit->placement, maps[k - 1]), MatInverse(fit->placement));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                QVERIFY2(std::fabs(m.frames[k].map[r][c] - expected[r][c]) < 1e-12, qPrintable(Number(m.frames[k].map[r][c])));
    }
    // Maps that share one colour could not be told apart in the drawing.
    QVERIFY(m.frames[1].col != m.frames[2].col);
    QVERIFY(form->ui.rbeqweight->isChecked()); // settings are the user's
    QVERIFY(form->document.FileName().isEmpty());      // a new, unnamed set-up
    QVERIFY(form->ui.Timer1->isActive()); // as after "Open...": "Animate" is ticked
}

void TestIfsFiles::importRefusalsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message"); // after `Cannot import "<file>": `; empty: no message

    QTest::newRow("missing close") << QByteArray("f {\n .5 0 0 .5 0 0 1\n") << 0
                                   << "entry \"f\": no \"}\" closes the \"{\" before the end of the file (line 1)";
    QTest::newRow("only a 3-D entry") << QByteArray("c (3D) {\n 1 2 3\n}\n") << 0
                                      << "entry \"c\": 3-D maps; the program draws plane maps only (line 1)";
    // Entry b is good, so the file as a whole is readable; the refusal comes only from choosing
    // entry 0.
    QTest::newRow("chose a refused entry") << QByteArray("a { 1 2 }\nb { .5 0 0 .5 0 0 1 }") << 0
                                           << "entry \"a\": 2 numbers is not a multiple of 7 (a b c d e f p per map) (line 1)";
    // The only map scales by 3 and has the whole weight, so no contracting map can bring the
    // average down.
    QTest::newRow("expanding maps") << QByteArray("x { 3 0 0 3 1 0 1 }") << 0
                                    << "entry \"x\": the maps do not contract on average, weighted by p, so there "
                                       "is no attractor to show (map 1 stretches lengths by up to 3)";
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. The length is given explicitly: one byte, three letters and two more bytes make
    // 6.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01", 6) << 0 << "not a text file: it holds the byte 0x7F (line 1)";
    // The text is valid and would import; only the answer -1 stops it, and a cancel must show no
    // message.
    QTest::newRow("chooser cancelled") << QByteArray(kTwoEntries) << -1 << QString();
}

void TestIfsFiles::importRefusalsChangeNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, answer);
    QFETCH(QString, message);
    const QString path = Path("bad.ifs");
    WriteText(path, text);
    // A name is needed here: an import that cleared it before failing would otherwise leave the
    // state looking unchanged.
    form->document.SetFileName(Path("kept.txt"));
    const QStringList before = State();
    chooserAnswer = answer;
    dialogs->openAnswers << path;
    form->ifsMenu->importifsitem->trigger();

    // The expected message puts the file's path, with the platform's separators, in front of the
    // reader's reason.
    if (message.isEmpty())
        QCOMPARE(dialogs->errors, QStringList());
    else
        QCOMPARE(dialogs->errors, QStringList{QStringLiteral("Cannot import \"%1\": %2").arg(QDir::toNativeSeparators(path), message)});
    QCOMPARE(State(), before);
}

void TestIfsFiles::exportGivesTheImportedCoefficientsBack()
{
    // The first map has determinant 0 · 0.16 - 0 · 0 = 0, so it flattens the plane onto a line.
    // The round trip must therefore work for a map that has no inverse.
    const QByteArray fern = "fern {\n"
                            "  0     0     0     0.16 0 0    0.01\n"
                            "  0.85  0.04 -0.04  0.85 0 1.6  0.85\n"
                            "  0.2  -0.26  0.23  0.22 0 1.6  0.07\n"
                            " -0.15  0.28  0.26  0.24 0 0.44 0.07\n"
                            "}\n";
    const QString in = Path("fern.ifs");
    WriteText(in, fern);
    dialogs->openAnswers << in;
    form->ifsMenu->importifsitem->trigger();
    QCOMPARE(dialogs->errors, QStringList());
    // The base frame and the four maps.
    QCOMPARE(form->model.nframes, 5);

    // Named after the imported entry while the set-up has no name; ".ifs" added.
    dialogs->saveAnswers << Path("out");
    form->ifsMenu->exportifsitem->trigger();
    QCOMPARE(dialogs->errors, QStringList());
    QFile f(Path("out.ifs"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // The length is passed along because the view does not look for a terminating zero. The view
    // points into written, which must stay alive while it is read.
    const IfsReadResult back = ReadIfs(std::string_view(written.constData(), std::size_t(written.size())));
    QVERIFY(back);
    QCOMPARE(back.entries.size(), std::size_t(1));
    QCOMPARE(back.entries[0].name, std::string("fern"));
    // The import moved the maps into the base frame's placement, so agreement with the published
    // numbers shows that the export took the placement out again.
    const IfsEntry original = ReadIfs(std::string_view(fern.constData(), std::size_t(fern.size()))).entries[0];
    QCOMPARE(back.entries[0].maps.size(), original.maps.size());
    for (std::size_t k = 0; k < original.maps.size(); ++k) {
        const IfsMap& a = original.maps[k];
        // Map k is compared with map k, so the order must survive as well. The weight p is not
        // compared.
        const IfsMap& b = back.entries[0].maps[k];
        for (auto [x, y] : {std::pair{a.a, b.a}, {a.b, b.b}, {a.c, b.c}, {a.d, b.d}, {a.e, b.e}, {a.f, b.f}})
            QVERIFY2(std::fabs(x - y) < 1e-12, qPrintable(Number(x) + " vs " + Number(y)));
    }

    // A named set-up gives its file's name to the entry.
    form->document.SetFileName(Path("my fern.txt"));
    dialogs->saveAnswers << Path("named.ifs");
    form->ifsMenu->exportifsitem->trigger();
    QFile g(Path("named.ifs"));
    QVERIFY(g.open(QIODevice::ReadOnly));
    QVERIFY(g.readAll().startsWith("my_fern {"));
}

void TestIfsFiles::examplesOpenSetupsAndIfsEntries()
{
    // The first folder does not exist and must not keep the second from being listed.
    form->ifsMenu->FillExamples({Path("none"), QStringLiteral(IFS_SOURCE_DIR "/examples")});
    QMenu* examples = form->ifsMenu->Examples1;

    QAction* koch = FindAction(examples, QStringLiteral("koch"));  // the set-up file
    QAction* classic = FindAction(examples, QStringLiteral("classic.ifs"));
    // classic must have a submenu, since the loop below searches inside it.
    QVERIFY(koch && classic && classic->menu());
    for (const char* name : {"fern", "sierpinski", "dragon", "levy", "koch", "tree", "crystal", "spiral", "maple",
                             "twindragon"}) {
        QAction* a = FindAction(classic->menu(), QString::fromLatin1(name));
        QVERIFY2(a && a->isEnabled(), name);
    }

    form->document.SetFileName(Path("mine.txt"));
    form->ui.cbanimate->setChecked(true);
    form->ui.Timer1->stop(); // as the opened menu leaves it
    // The search starts in the submenu, so a set-up file of the same name elsewhere in the menu
    // cannot be hit by mistake.
    FindAction(classic->menu(), QStringLiteral("maple"))->trigger();
    QCOMPARE(dialogs->errors, QStringList());
    // Maple has four maps, and the base frame makes five.
    QCOMPARE(form->model.nframes, 5);
    QVERIFY(form->document.FileName().isEmpty());
    QVERIFY(form->ui.Timer1->isActive());

    form->document.SetFileName(Path("mine.txt"));
    koch->trigger();
    QCOMPARE(dialogs->errors, QStringList());
    QVERIFY(form->document.FileName().isEmpty()); // "Save" will not write over the shipped file

    // Filling again replaces what was there, so koch and classic are not used after this. With no
    // folder to list, a single disabled item remains.
    form->ifsMenu->FillExamples({Path("none")});
    QCOMPARE(examples->actions().size(), 1);
    QVERIFY(!examples->actions().front()->isEnabled());
}

QTEST_MAIN(TestIfsFiles)
#include "tst_ifsfiles.moc"
