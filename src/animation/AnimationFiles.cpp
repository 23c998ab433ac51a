#include "animation/AnimationFiles.h"

#include "animation/AnimationFormat.h"
#include "io/GuardedSave.h"
#include "io/RegularFile.h"

#include <QDir>
#include <QFile>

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

std::optional<KeyedAnimation> ReadAnimationFile(const QString& name, QString& error)
{
    QFile file;
    if (QString why = OpenRegularFile(file, name); !why.isEmpty()) {
        error = CannotLoad(name, why);
        return std::nullopt;
    }
    // One byte more than any animation file may have tells a file that is
    // too large without reading all of it.
    const QByteArray bytes = file.read(qint64(kMaxAnimationFileBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        error = CannotLoad(name, file.errorString());
        return std::nullopt;
    }
    AnimationReadResult read = ReadAnimation(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        error = CannotLoad(name, QString::fromStdString(read.error->Message()));
        return std::nullopt;
    }
    return std::move(read.animation);
}

QString WriteAnimationFile(const QString& name, const KeyedAnimation& animation, OutputBatch* batch)
{
    if (const auto invalid = ValidateAnimation(animation))
        return CannotSave(name, QString::fromStdString(invalid->Message()));
    const std::string bytes = WriteAnimation(animation);
    if (QString why = SaveBytes(name, bytes.data(), qint64(bytes.size()), batch); !why.isEmpty())
        return CannotSave(name, why);
    return {};
}

bool IsAnimationFile(const QString& name)
{
    QFile file;
    if (!OpenRegularFile(file, name).isEmpty())
        return false;
    const QByteArray start = file.read(qint64(kAnimationFileTag.size()) + 1);
    return IsAnimationText(std::string_view(start.constData(), std::size_t(start.size())));
}
