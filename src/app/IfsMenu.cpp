/*
 * Carries out the .ifs and example commands on the window's document. A command returns its
 * message as a string, empty for success or a cancel, and BindAction passes the handler to
 * RunHandler together with the window's reportError. The import routes all end in ImportEntry,
 * which fits the entry first and then changes the document inside one undo step. Export only reads
 * the model. The callbacks in window_ are called without a test, so the window must have filled
 * them in before a command runs.
 */
#include "app/IfsMenu.h"

#include "app/ErrorGuard.h"
#include "app/Dialogs.h"
#include "app/IfsEntryDialog.h"
#include "app/TimerPause.h"
#include "document/SetupDocument.h"
#include "document/UndoHistory.h"
#include "io/IfsFiles.h"
#include "io/IfsImport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include <cmath>

namespace {

const QString kIfsFilter = QStringLiteral("IFS file (*.ifs *.IFS);;All files (*)");

// Infinity and NaN both count as not finite, and one such number in one map is enough. An empty
// list passes.
bool AllFinite(const std::vector<IfsMap>& maps)
{
    for (const IfsMap& m : maps)
        for (double v : {m.a, m.b, m.c, m.d, m.e, m.f, m.p})
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace

// The base class is initialised before the members, so window.widget is read before window is
// moved into window_.
IfsMenu::IfsMenu(IfsMenuWindow window, QMenu* menu, QAction* before)
    : QObject(window.widget), window_(std::move(window)), chooser_(&IfsEntryDialog::Choose)
{
    importifsitem = new QAction(QStringLiteral("Import .ifs..."), menu);
    importifsitem->setObjectName(QStringLiteral("importifsitem"));
    exportifsitem = new QAction(QStringLiteral("Export .ifs..."), menu);
    exportifsitem->setObjectName(QStringLiteral("exportifsitem"));
    Examples1 = new QMenu(QStringLiteral("Examples"), menu);
    Examples1->setObjectName(QStringLiteral("Examples1"));
    // Each insertion lands directly in front of `before`, so the menu shows these items in the
    // order of the calls.
    menu->insertAction(before, importifsitem);
    menu->insertAction(before, exportifsitem);
    menu->insertMenu(before, Examples1);
    menu->insertSeparator(before);
    BindAction(importifsitem, [this] { return ImportIfsClick(); });
    BindAction(exportifsitem, [this] { return ExportIfsClick(); });
    FillExamples(ExampleFolders());
}

template <class Handler>
void IfsMenu::BindAction(QAction* action, Handler handler)
{
    // The handler is copied into the connection and runs much later, so it must capture by value
    // whatever is local to its maker. With `this` as the context, the connection ends with this
    // object.
    connect(action, &QAction::triggered, this, [this, handler] {
        RunHandler(handler, [this](const QString& m) { window_.reportError(m); });
    });
}

QString IfsMenu::ImportIfsClick()
{
    window_.timer->stop();
    QString error;
    if (window_.maybeSaveChanges()) {
        const QString name = window_.dialogs->OpenFileName(window_.widget, QStringLiteral("Import .ifs file"), kIfsFilter);
        if (!name.isEmpty())
            error = ImportFrom(name);
    }
    // As after "Open...": imported, refused or cancelled, the animation
    // follows "Animate".
    window_.followAnimate();
    return error;
}

// Neither stops the timer nor asks about unsaved changes: ImportIfsClick and ImportNamed do both
// before they call it. A file with one entry goes on without the chooser.
QString IfsMenu::ImportFrom(const QString& name)
{
    QString error;
    const std::optional<IfsReadResult> file = ReadIfsFile(name, error);
    if (!file)
        return error;
    int index = 0;
    if (file->entries.size() > 1) {
        index = chooser_(window_.widget, *file, name);
        // The chooser can be replaced through SetEntryChooser, so its answer is checked at both
        // ends. An index outside the list counts as a cancel and gives no message.
        if (index < 0 || index >= static_cast<int>(file->entries.size()))
            return {};
    }
    return ImportEntry(name, file->entries[static_cast<std::size_t>(index)]);
}

QString IfsMenu::ImportNamed(const QString& file, const QString& entry)
{
    window_.timer->stop();
    QString error;
    if (window_.maybeSaveChanges()) {
        // Null and empty differ here: only a null entry leaves the choice to ImportFrom, while an
        // empty one is looked up by ChooseIfsEntry.
        if (entry.isNull()) {
            error = ImportFrom(file);
        } else if (const std::optional<IfsReadResult> read = ReadIfsFile(file, error)) {
            if (const IfsEntry* chosen = ChooseIfsEntry(file, *read, entry, error))
                error = ImportEntry(file, *chosen);
        }
    }
    // As after "Import .ifs...": imported or refused, the animation follows
    // "Animate".
    window_.followAnimate();
    return error;
}

// The entry is converted before anything is changed, so a refusal leaves the document, its history
// and entryName_ as they were.
QString IfsMenu::ImportEntry(const QString& name, const IfsEntry& entry)
{
    QString error;
    const std::optional<Setup> imported = ImportIfsEntry(name, entry, error);
    if (!imported)
        return error;
    // The settings stay the user's: only the frames are new.
    Setup setup = window_.document->ToSetup();
    setup.frames = imported->frames;
    // One undo step takes the import back; the imported set is on no disk,
    // so it starts unsaved.
    window_.document->history().Record(QStringLiteral("Import %1").arg(QString::fromStdString(entry.name)), {}, -1, [&] {
        window_.applySetup(setup);
        window_.document->ReplaceFile({});
    });
    // Remembered for ExportIfsClick, which proposes it while the document has no file name.
    entryName_ = QString::fromStdString(entry.name);
    window_.dialogs->FileUsed(name, kIfsFilter);
    return {};
}

QString IfsMenu::ExportIfsClick()
{
    // Lives until the function returns, so it covers every early return below as well as the
    // dialog.
    const TimerPause pause(window_.timer);
    // The base frame is counted in nframes, so a set with a single map has two frames.
    if (window_.document->model().nframes < 2)
        return QStringLiteral("Cannot export: the set has no maps");
    // The first name available wins: the set-up file's, then that of the last import, then "ifs".
    // Only the last suffix is dropped, so "fern.v2.txt" proposes "fern.v2" to IfsEntryName.
    const QString base = !window_.document->FileName().isEmpty() ? QFileInfo(window_.document->FileName()).completeBaseName()
                         : !entryName_.isEmpty()     ? entryName_
                                                     : QStringLiteral("ifs");
    const std::string entry = IfsEntryName(base.toStdString());
    QString name = window_.dialogs->SaveFileName(window_.widget, QStringLiteral("Export .ifs file"), kIfsFilter,
                                                QString::fromStdString(entry) + QStringLiteral(".ifs"));
    if (name.isEmpty())
        return {};
    // "fern" becomes "fern.ifs", while "fern.txt" keeps the suffix the user typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".ifs");
    const std::vector<IfsMap> maps = IfsMapsFromModel(window_.document->model());
    // Tested before the file is written, so a refused export leaves an existing file of that name
    // untouched.
    if (!AllFinite(maps))
        return QStringLiteral("Cannot export \"%1\": the base frame is flat, so the maps have no coordinates")
            .arg(QDir::toNativeSeparators(name));
    QString error = WriteIfsFile(name, WriteIfsEntry(entry, maps));
    if (error.isEmpty())
        window_.dialogs->FileUsed(name, kIfsFilter);
    return error;
}

QString IfsMenu::OpenExample(const QString& path)
{
    window_.timer->stop();
    QString error;
    if (window_.maybeSaveChanges()) {
        // One undo step takes the example back, as after "Open...".
        window_.document->history().Record(QStringLiteral("Open %1").arg(QFileInfo(path).fileName()), {}, -1, [&] {
            // The file name is cleared only after a successful load. The message leaves the
            // recorded step through the captured `error`.
            error = window_.loadSetup(path);
            if (error.isEmpty())
                window_.document->ReplaceFile({});
        });
    }
    window_.followAnimate();
    return error;
}

QStringList IfsMenu::ExampleFolders()
{
    const QString exe = QCoreApplication::applicationDirPath();
    return {exe + QStringLiteral("/examples"), exe + QStringLiteral("/../share/ifs/examples")};
}

// The first folder that exists ends the search, whatever it holds. Set-up files come first, sorted
// by name, then one submenu for each .ifs file that can be read.
void IfsMenu::FillExamples(const QStringList& folders)
{
    Examples1->clear();
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QAction* a = Examples1->addAction(f.completeBaseName());
            const QString path = f.absoluteFilePath();
            BindAction(a, [this, path] { return OpenExample(path); });
        }
        const QFileInfoList ifs = dir.entryInfoList({QStringLiteral("*.ifs")}, QDir::Files, QDir::Name);
        if (!ifs.isEmpty())
            Examples1->addSeparator();
        for (const QFileInfo& f : ifs)
            AddIfsExamples(f.absoluteFilePath());
        return;
    }
    Examples1->addAction(QStringLiteral("(no examples found)"))->setEnabled(false);
}

void IfsMenu::AddIfsExamples(const QString& path)
{
    QString error;
    const std::optional<IfsReadResult> file = ReadIfsFile(path, error);
    if (!file)
        return; // a broken shipped file lists nothing rather than stopping the program
    QMenu* sub = Examples1->addMenu(QFileInfo(path).fileName());
    for (std::size_t k = 0; k < file->entries.size(); ++k) {
        const IfsEntry& e = file->entries[k];
        QAction* a = sub->addAction(QString::fromStdString(e.name));
        a->setEnabled(!e.problem);
        // The entries read here are gone when this function returns, so the action keeps only the
        // path and the name, and ImportExample reads the file again.
        const std::string name = e.name;
        BindAction(a, [this, path, name] {
            window_.timer->stop();
            const QString error = ImportExample(path, name);
            window_.followAnimate();
            return error;
        });
    }
}

QString IfsMenu::ImportExample(const QString& path, const std::string& name)
{
    QString error;
    const std::optional<IfsReadResult> file = ReadIfsFile(path, error);
    if (!file)
        return error;
    // Looked up by name rather than by position, because the file may have changed since the menu
    // was filled.
    const IfsEntry* entry = FindIfsEntry(*file, name);
    if (!entry)
        return QStringLiteral("Cannot import \"%1\": the file has no entry \"%2\" any more")
            .arg(QDir::toNativeSeparators(path), QString::fromStdString(name));
    return ImportEntry(path, *entry);
}
