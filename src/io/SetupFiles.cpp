/*
 * Reads and writes set-ups by QString name, turning failures into messages for the user. Both
 * directions work on the whole file in memory: the bytes are fetched and then parsed, or the
 * set-up is validated, formatted and then handed to SaveBytes.
 */
#include "io/SetupFiles.h"

#include "io/FileMessages.h"
#include "io/GuardedSave.h"
#include "io/RegularFile.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"


#include <string_view>

std::optional<Setup> ReadSetupFile(const QString& name, QString& error)
{
    QByteArray bytes;
    // Asks for one byte beyond the limit, so that the size check below can tell a file of exactly
    // 67108864 bytes from a longer one.
    if (QString why = ReadRegularFile(name, qint64(kMaxSetupFileBytes) + 1, bytes); !why.isEmpty()) {
        error = CannotLoadMessage(name, why);
        return std::nullopt;
    }
    if (std::size_t(bytes.size()) > kMaxSetupFileBytes) {
        error = CannotLoadMessage(name, QStringLiteral("Not a set-up file: the file is too large"));
        return std::nullopt;
    }
    SetupReadResult read = ReadSetup(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        error = CannotLoadMessage(name, QString::fromStdString(read.error->Message()));
        return std::nullopt;
    }
    return std::move(read.setup);
}

QString WriteSetupFile(const QString& name, const Setup& setup, OutputBatch* batch)
{
    if (const auto invalid = ValidateSetup(setup))
        return CannotSaveMessage(name, QString::fromStdString(invalid->Message()));
    const std::string bytes = WriteSetup(setup);
    if (QString why = SaveBytes(name, bytes.data(), qint64(bytes.size()), batch); !why.isEmpty())
        return CannotSaveMessage(name, why);
    return {};
}
