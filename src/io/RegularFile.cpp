#include "io/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString SystemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString OpenRegularFile(QFile& file, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("No file name given");
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SystemCause(errno);
    struct stat st {};
    QString cause;
    if (::fstat(fd, &st) != 0)
        cause = SystemCause(errno);
    else if (S_ISDIR(st.st_mode))
        cause = QStringLiteral("file to open is a directory"); // QFile's own words for it
    else if (!S_ISREG(st.st_mode))
        cause = QStringLiteral("Not a regular file");
    // Reads of a regular file do not block; the flag is dropped so that
    // nothing downstream ever sees EAGAIN.
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        cause = SystemCause(errno);
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        cause = file.errorString();
    else
        return {};
    ::close(fd);
    return cause;
}

QString ReadRegularFile(const QString& name, qint64 most, QByteArray& bytes)
{
    QFile file;
    if (QString why = OpenRegularFile(file, name); !why.isEmpty())
        return why;
    bytes = file.read(most);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}
