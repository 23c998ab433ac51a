#include "io/IfsFiles.h"

#include "io/GuardedSave.h"
#include "io/IfsImport.h"
#include "io/RegularFile.h"

#include <QDir>
#include <QFile>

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
    QFile file;
    if (QString why = OpenRegularFile(file, name); !why.isEmpty()) {
        error = CannotImport(name, why);
        return std::nullopt;
    }
    // One byte more than the reader takes tells a file that is too large
    // without reading all of it.
    const QByteArray bytes = file.read(qint64(kMaxIfsFileBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        error = CannotImport(name, file.errorString());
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

std::optional<Setup> ImportIfsFile(const QString& name, const QString& entry, QString& error)
{
    const std::optional<IfsReadResult> file = ReadIfsFile(name, error);
    if (!file)
        return std::nullopt;
    const IfsEntry* chosen = nullptr;
    if (entry.isEmpty()) {
        chosen = FirstImportableEntry(*file);
        if (!chosen) {
            // Every entry is refused: say why the first one is.
            error = CannotImport(name, QString::fromStdString(file->entries.front().problem->Message()));
            return std::nullopt;
        }
    } else {
        chosen = FindIfsEntry(*file, entry.toStdString());
        if (!chosen) {
            error = CannotImport(name, QStringLiteral("the file has no entry \"%1\"").arg(entry));
            return std::nullopt;
        }
    }
    return ImportIfsEntry(name, *chosen, error);
}

bool SplitIfsArgument(const QString& argument, QString& file, QString& entry)
{
    if (argument.endsWith(QStringLiteral(".ifs"), Qt::CaseInsensitive)) {
        file = argument;
        entry.clear();
        return true;
    }
    const qsizetype colon = argument.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || !argument.left(colon).endsWith(QStringLiteral(".ifs"), Qt::CaseInsensitive))
        return false;
    file = argument.left(colon);
    entry = argument.mid(colon + 1);
    return true;
}

QString WriteIfsFile(const QString& name, const std::string& text)
{
    if (QString why = SaveBytes(name, text.data(), qint64(text.size())); !why.isEmpty())
        return CannotExport(name, why);
    return {};
}
