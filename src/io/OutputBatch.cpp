#include "io/OutputBatch.h"

#include "io/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QString SystemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& name)
{
    return QFile::encodeName(name);
}

// ".<name>.<16 hex digits><suffix>" beside `file`: hidden, and with 64
// random bits no name a user would have.
QString HiddenName(const QString& file, const char* suffix)
{
    const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    const quint64 r = QRandomGenerator::global()->generate64();
    // The folder as written: the system resolves it as it resolves `file`.
    return FolderOf(file) + QStringLiteral("/.%1.%2%3").arg(name).arg(r, 16, 16, QLatin1Char('0')).arg(QLatin1String(suffix));
}

// A new empty file with a hidden name beside `file`, made with O_EXCL so that
// it is certainly ours. Empty string and *cause on failure.
QString CreateHiddenFile(const QString& file, const char* suffix, QString* cause)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = HiddenName(file, suffix);
        const int fd = ::open(Native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            *cause = SystemCause(errno);
            return {};
        }
    }
    *cause = SystemCause(EEXIST);
    return {};
}

// Keeps the file `real` reachable under a new hidden name before its name is
// given to new content. A hard link leaves `real` in place; where the file
// system has none, the file is moved to a name made for it. *moved tells
// which, for the way back.
QString KeepAside(const QString& real, bool* moved, QString* cause)
{
    *moved = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString backup = HiddenName(real, ".old");
        if (::link(Native(real).constData(), Native(backup).constData()) == 0)
            return backup;
        if (errno != EEXIST)
            break;
    }
    const QString placeholder = CreateHiddenFile(real, ".old", cause);
    if (placeholder.isEmpty())
        return {};
    if (::rename(Native(real).constData(), Native(placeholder).constData()) != 0) {
        *cause = SystemCause(errno);
        ::unlink(Native(placeholder).constData());
        return {};
    }
    *moved = true;
    return placeholder;
}

// The file a save to `target` writes: the file a symbolic link names, else
// the target itself.
QString RealTarget(const QString& target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return target;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

OutputBatch::~OutputBatch()
{
    Discard();
}

// One line a step: the kind, then absolute names, tab-separated (names hold
// no tab or newline that a user would give; one that does only spoils the
// report, never a file).
void OutputBatch::Journal(const char* kind, const QString& a, const QString& b)
{
    if (journalFd_ < 0)
        return;
    QByteArray line = QByteArray(kind) + '\t' + Native(QFileInfo(a).absoluteFilePath());
    if (!b.isEmpty())
        line += '\t' + Native(QFileInfo(b).absoluteFilePath());
    line += '\n';
    // A journal that cannot be written does not stop the outputs: it only
    // serves a process killed outright.
    [[maybe_unused]] const ssize_t written = ::write(journalFd_, line.constData(), std::size_t(line.size()));
}

void OutputBatch::CloseJournal()
{
    if (journalFd_ < 0)
        return;
    ::close(journalFd_);
    ::unlink(Native(journal_).constData());
    journalFd_ = -1;
    journal_.clear();
}

QString OutputBatch::Stage(const QString& target, QString* cause)
{
    Entry entry;
    entry.target = target;
    entry.real = RealTarget(target);
    if (journalFd_ < 0) {
        QString ignored;
        journal_ = CreateHiddenFile(FolderOf(entry.real) + QStringLiteral("/ifs-commit"), ".journal", &ignored);
        if (!journal_.isEmpty()) {
            journalFd_ = ::open(Native(journal_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            const QByteArray marker = QByteArray(kJournalMarker) + '\n';
            if (journalFd_ < 0 || ::write(journalFd_, marker.constData(), std::size_t(marker.size())) != marker.size())
                CloseJournal();
        }
    }
    entry.staged = CreateHiddenFile(entry.real, ".part", cause);
    if (entry.staged.isEmpty()) {
        if (entries_.empty())
            CloseJournal();
        return {};
    }
    Journal("part", entry.staged, entry.real);
    entries_.push_back(entry);
    return entry.staged;
}

void OutputBatch::Complete(const QString& staged)
{
    for (Entry& e : entries_)
        if (e.staged == staged)
            e.complete = true;
}

void OutputBatch::Drop(const QString& staged)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.staged == staged; });
    if (it == entries_.end())
        return;
    ::unlink(Native(it->staged).constData());
    entries_.erase(it);
}

void OutputBatch::Discard()
{
    for (const Entry& e : entries_)
        ::unlink(Native(e.staged).constData());
    entries_.clear();
    CloseJournal();
}

QString OutputBatch::Publish(const Entry& entry, std::vector<Published>& done)
{
    const QString failed = QStringLiteral("Cannot write file \"%1\": %2.");
    if (!entry.complete)
        return failed.arg(entry.target, QStringLiteral("its content was not completely written"));
    const QByteArray real = Native(entry.real);
    const QByteArray staged = Native(entry.staged);
    struct stat st {};
    const bool exists = ::stat(real.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return failed.arg(entry.target, QStringLiteral("Is a directory"));
    if (exists && !S_ISREG(st.st_mode))
        return failed.arg(entry.target, QStringLiteral("Not a regular file"));
    // The new file takes the old one's permissions, as a save over it would.
    if (exists)
        ::chmod(staged.constData(), st.st_mode & 07777);
    Published step{entry.real, {}};
    bool moved = false;
    if (exists) {
        QString cause;
        step.backup = KeepAside(entry.real, &moved, &cause);
        if (step.backup.isEmpty())
            return failed.arg(entry.target, cause);
        Journal("old", step.backup, entry.real);
    }
    if (::rename(staged.constData(), real.constData()) != 0) {
        const QString cause = SystemCause(errno);
        if (moved)
            ::rename(Native(step.backup).constData(), real.constData());
        else if (!step.backup.isEmpty())
            ::unlink(Native(step.backup).constData());
        return failed.arg(entry.target, cause);
    }
    Journal("new", entry.real);
    done.push_back(step);
    return {};
}

void OutputBatch::Undo(const std::vector<Published>& done)
{
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        if (it->backup.isEmpty())
            ::unlink(Native(it->real).constData());
        else
            ::rename(Native(it->backup).constData(), Native(it->real).constData());
    }
}

QString OutputBatch::Commit()
{
    std::vector<Published> done;
    done.reserve(entries_.size());
    QString error;
    for (const Entry& e : entries_) {
        error = Publish(e, done);
        if (!error.isEmpty())
            break;
    }
    if (!error.isEmpty()) {
        Undo(done);
        Discard(); // the staged files not published yet
        return error;
    }
    for (const Published& p : done)
        if (!p.backup.isEmpty())
            ::unlink(Native(p.backup).constData());
    entries_.clear();
    CloseJournal();
    return {};
}

namespace {

// ".ifs-commit.<16 lowercase hex digits>.journal", exactly.
bool JournalName(const QString& name)
{
    static const QString head = QStringLiteral(".ifs-commit.");
    static const QString tail = QStringLiteral(".journal");
    if (name.size() != head.size() + 16 + tail.size() || !name.startsWith(head) || !name.endsWith(tail))
        return false;
    for (const QChar c : name.mid(head.size(), 16))
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

} // namespace

QString KilledRunLeftovers(const QString& folder)
{
    const QStringList hidden =
        QDir(folder).entryList({QStringLiteral(".ifs-commit.*.journal")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : hidden) {
        if (!JournalName(name))
            continue;
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readLine().trimmed() != kJournalMarker)
            continue; // not ours, whatever its name
        int staged = 0, kept = 0, given = 0;
        while (!file.atEnd()) {
            const QByteArray kind = file.readLine().split('\t').front();
            staged += kind == "part";
            kept += kind == "old";
            given += kind == "new";
        }
        if (given == 0 && kept == 0)
            return QStringLiteral("\"%1\" is the journal of a run killed before it replaced any file: it lists %2 "
                                  "hidden staging files (\".NAME.<random>.part\"); no file of yours was changed: "
                                  "remove them and the journal")
                .arg(path)
                .arg(staged);
        return QStringLiteral("\"%1\" is the journal of a run killed while it replaced files: %2 of %3 got their "
                              "new content, %4 old ones are kept under the \".old\" names it lists; to go back, "
                              "rename each \".old\" file over the name beside it, to keep the new files, remove "
                              "the \".old\" and \".part\" files it lists; then remove the journal")
            .arg(path)
            .arg(given)
            .arg(staged)
            .arg(kept);
    }
    return {};
}
