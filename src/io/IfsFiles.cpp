/*
 * Turns an .ifs file, or one entry of it, into a Setup, and writes such text back to disk. An
 * import runs in three steps: read the file, choose an entry, convert it. The step that fails
 * words the whole message with the file's name, so callers pass error on unchanged.
 * SplitIfsArgument prepares the file and entry names, and the difference between a null and an
 * empty entry carries through to the choice.
 */
#include "io/IfsFiles.h"

#include "io/GuardedSave.h"
#include "io/IfsImport.h"
#include "io/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString CannotImport(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot import \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

QString CannotExport(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot export \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

} // namespace

std::optional<IfsReadResult> ReadIfsFile(const QString& name, QString& error)
{
    // Only regular files: a FIFO would block the window in open().
    QByteArray bytes;
    if (QString why = ReadRegularFile(name, qint64(kMaxIfsFileBytes) + 1, bytes); !why.isEmpty()) {
        error = CannotImport(name, why);
        return std::nullopt;
    }
    IfsReadResult read = ReadIfs(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        error = CannotImport(name, QString::fromStdString(read.error->Message()));
        return std::nullopt;
    }
    return read;
}

std::optional<Setup> ImportIfsEntry(const QString& name, const IfsEntry& entry, QString& error)
{
    std::string why;
    std::optional<Setup> setup = SetupFromIfs(entry, why);
    if (!setup)
        error = CannotImport(name, QString::fromStdString(why));
    return setup;
}

const IfsEntry* ChooseIfsEntry(const QString& name, const IfsReadResult& file, const QString& entry, QString& error)
{
    // Null means no entry was asked for, so the first importable one is taken; an empty but
    // non-null name means a ":" with nothing after it and is refused below.
    if (entry.isNull()) {
        // When this finds nothing, front() and its problem are read, so the file must hold at
        // least one entry.
        const IfsEntry* first = FirstImportableEntry(file);
        // Every entry is refused: say why the first one is.
        if (!first)
            error = CannotImport(name, QString::fromStdString(file.entries.front().problem->Message()));
        return first;
    }
    if (entry.isEmpty()) {
        error = CannotImport(name, QStringLiteral("no entry name after the \":\"; write file.ifs:name, "
                                                  "or the file's name alone for its first entry"));
        return nullptr;
    }
    const IfsEntry* named = FindIfsEntry(file, entry.toStdString());
    if (!named)
        error = CannotImport(name, QStringLiteral("the file has no entry \"%1\"").arg(entry));
    return named;
}

std::optional<Setup> ImportIfsFile(const QString& name, const QString& entry, QString& error)
{
    const std::optional<IfsReadResult> file = ReadIfsFile(name, error);
    if (!file)
        return std::nullopt;
    // The file's contents stay in scope until the chosen entry has been converted, as the pointer
    // may lead into them.
    const IfsEntry* chosen = ChooseIfsEntry(name, *file, entry, error);
    if (!chosen)
        return std::nullopt;
    return ImportIfsEntry(name, *chosen, error);
}

bool SplitIfsArgument(const QString& argument, QString& file, QString& entry)
{
    const QString suffix = QStringLiteral(".ifs");
    qsizetype chosen = -1;
    // Each ".ifs" followed by ":" or the end is a possible split, and the first that names an
    // existing file wins. For "a.ifs:b.ifs" that is file "a.ifs" with entry "b.ifs" if "a.ifs"
    // exists, else the whole argument if that exists. When neither does, the first split stands,
    // so a later read can report the missing file.
    for (qsizetype at = argument.indexOf(suffix, 0, Qt::CaseInsensitive); at >= 0;
         at = argument.indexOf(suffix, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + suffix.size();
        if (end < argument.size() && argument[end] != QLatin1Char(':'))
            continue;
        if (chosen < 0)
            chosen = end;
        if (QFileInfo(argument.left(end)).isFile()) {
            chosen = end;
            break;
        }
    }
    // Without a split, file and entry keep the values the caller gave them.
    if (chosen < 0)
        return false;
    file = argument.left(chosen);
    if (chosen == argument.size())
        entry = QString();
    else
        entry = argument.mid(chosen + 1); // after "file.ifs:", possibly empty but never null
    return true;
}

QString WriteIfsFile(const QString& name, const std::string& text)
{
    // No batch is passed, so the target is replaced by this save alone.
    if (QString why = SaveBytes(name, text.data(), qint64(text.size())); !why.isEmpty())
        return CannotExport(name, why);
    return {};
}
