#include "io/FilePlan.h"

#include "io/FilePaths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

namespace {

// The kernel gives up after 40 links in one resolution (ELOOP); so do we.
constexpr int kMaxLinks = 40;

// Where a save through `name` lands when `name` is a dangling symbolic link
// (or a chain of them): the last target, relative targets taken from the
// folder of the link that names them. `name` itself when it is no link.
QString DanglingTarget(QString name)
{
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        const QByteArray encoded = QFile::encodeName(name);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(encoded.constData(), target.data(), std::size_t(target.size()));
        if (length <= 0 || length >= target.size())
            return name;
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        name = next.startsWith(QLatin1Char('/')) ? next : FolderOf(name) + QLatin1Char('/') + next;
    }
    return name;
}

QString Quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(name));
}

} // namespace

std::string FileIdentity(const QString& name)
{
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) == 0)
        return "i:" + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
    return "p:" + ResolvedPath(DanglingTarget(name)).toStdString();
}

void FilePlan::Add(const QString& role, const QString& name, FileUse use)
{
    files_.push_back({role, name, use});
}

QString FilePlan::Clash() const
{
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const Planned& later = files_[i];
        const auto [at, fresh] = seen.try_emplace(FileIdentity(later.name), i);
        if (fresh)
            continue;
        const Planned& earlier = files_[at->second];
        if (earlier.use == FileUse::Read && later.use == FileUse::Read)
            continue; // one input named twice is read twice
        if (earlier.use == FileUse::Read || later.use == FileUse::Read) {
            const Planned& out = earlier.use == FileUse::Read ? later : earlier;
            const Planned& in = earlier.use == FileUse::Read ? earlier : later;
            return QStringLiteral("%1 %2 is %3; it would be overwritten").arg(out.role, Quoted(out.name), in.role);
        }
        if (earlier.role == later.role)
            return QStringLiteral("%1 %2 and %3 name the same file")
                .arg(earlier.role, Quoted(earlier.name), Quoted(later.name));
        return QStringLiteral("%1 and %2 name the same file %3").arg(earlier.role, later.role, Quoted(later.name));
    }
    return {};
}
