#include "io/SetupFiles.h"

#include "io/GuardedSave.h"
#include "io/RegularFile.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include <QDir>

#include <string_view>

namespace {

QString CannotLoad(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot load \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

QString CannotSave(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

} // namespace

std::optional<Setup> ReadSetupFile(const QString& name, QString& error)
{
    QByteArray bytes;
    if (QString why = ReadRegularFile(name, qint64(kMaxSetupFileBytes) + 1, bytes); !why.isEmpty()) {
        error = CannotLoad(name, why);
        return std::nullopt;
    }
    if (std::size_t(bytes.size()) > kMaxSetupFileBytes) {
        error = CannotLoad(name, QStringLiteral("Not a set-up file: the file is too large"));
        return std::nullopt;
    }
    SetupReadResult read = ReadSetup(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        error = CannotLoad(name, QString::fromStdString(read.error->Message()));
        return std::nullopt;
    }
    return std::move(read.setup);
}

QString WriteSetupFile(const QString& name, const Setup& setup, OutputBatch* batch)
{
    if (const auto invalid = ValidateSetup(setup))
        return CannotSave(name, QString::fromStdString(invalid->Message()));
    const std::string bytes = WriteSetup(setup);
    if (QString why = SaveBytes(name, bytes.data(), qint64(bytes.size()), batch); !why.isEmpty())
        return CannotSave(name, why);
    return {};
}
