/*
 * Carries a whole animation between a disk file and memory: bytes pass through the text reader or
 * writer, and a failure at either stage becomes one message naming the file.
 */
#include "animation/AnimationFiles.h"

#include "animation/AnimationFormat.h"
#include "io/FileMessages.h"
#include "io/GuardedSave.h"
#include "io/RegularFile.h"


#include <string_view>

std::optional<KeyedAnimation> ReadAnimationFile(const QString& name, QString& error)
{
    QByteArray bytes;
    // Asks for one byte over the limit: ReadAnimation refuses only sizes above it, so a file
    // exactly at the limit stays distinguishable from a larger one.
    if (QString why = ReadRegularFile(name, qint64(kMaxAnimationFileBytes) + 1, bytes); !why.isEmpty()) {
        error = CannotLoadMessage(name, why);
        return std::nullopt;
    }
    AnimationReadResult read = ReadAnimation(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        error = CannotLoadMessage(name, QString::fromStdString(read.error->Message()));
        return std::nullopt;
    }
    return std::move(read.animation);
}

QString WriteAnimationFile(const QString& name, const KeyedAnimation& animation, OutputBatch* batch)
{
    if (const auto invalid = ValidateAnimation(animation))
        return CannotSaveMessage(name, QString::fromStdString(invalid->Message()));
    const std::string bytes = WriteAnimation(animation);
    if (QString why = SaveBytes(name, bytes.data(), qint64(bytes.size()), batch); !why.isEmpty())
        return CannotSaveMessage(name, why);
    return {};
}

bool IsAnimationFile(const QString& name)
{
    QByteArray start;
    // The extra byte lets IsAnimationText see what follows the tag; without it, a longer first
    // word would pass.
    if (!ReadRegularFile(name, qint64(kAnimationFileTag.size()) + 1, start).isEmpty())
        return false;
    return IsAnimationText(std::string_view(start.constData(), std::size_t(start.size())));
}
