#include "io/GuardedSave.h"

#include "io/FilePaths.h"
#include "io/OutputBatch.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Why `target` must not be replaced, or an empty string when it may be. A
// rename over a FIFO or a device would turn that node into a plain file, and
// writing into one directly could block or reach hardware.
QString TargetProblem(const QString& target)
{
    const QFileInfo info(target); // follows symbolic links
    if (!info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("Is a directory");
    if (!info.isFile())
        return QStringLiteral("Not a regular file");
    return {};
}

QString SystemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The device handed to writers: passes every write straight to the
// unbuffered file (QSaveFile's temporary file, or a batch's staging file),
// remembers the first failure and from then on drops the content (see the
// header for why it does not report it back).
class GuardedSave::TargetDevice final : public QIODevice {
public:
    enum class Kind {
        OwnSave,  // through QSaveFile, renamed over the name by Finish
        Staging,  // a batch's staging file, written in place; the batch renames it
    };
    TargetDevice(const QString& name, Kind kind)
    {
        if (kind == Kind::OwnSave)
            file_ = saveFile_ = new QSaveFile(name);
        else
            file_ = new QFile(name);
    }
    ~TargetDevice() override { delete file_; }

    bool Start(QString& cause)
    {
        if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            cause = file_->errorString();
            return false;
        }
        return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool Finish(QString& cause)
    {
        close();
        if (failure_.isEmpty())
            failure_ = CheckOnDisk();
        if (!failure_.isEmpty()) {
            cause = failure_;
            if (saveFile_)
                saveFile_->cancelWriting(); // the temporary file goes with it
            return false;
        }
        if (!saveFile_) {
            file_->close();
            return true;
        }
        if (!saveFile_->commit()) {
            cause = saveFile_->errorString();
            return false;
        }
        return true;
    }

    const QString& Failure() const { return failure_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return end_; }

    bool seek(qint64 pos) override
    {
        if (failure_.isEmpty() && !file_->seek(pos))
            Fail(file_->errorString());
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 len) override
    {
        // A write that runs out of room stores part of the data and reports
        // no error; only the next one fails, with the system's cause.
        for (qint64 done = 0; failure_.isEmpty() && done < len;) {
            const qint64 n = file_->write(data + done, len - done);
            if (n <= 0)
                Fail(file_->error() != QFileDevice::NoError ? file_->errorString() : SystemCause(errno));
            else
                done += n;
        }
        if (failure_.isEmpty())
            end_ = std::max(end_, file_->pos());
        return len;
    }

private:
    void Fail(const QString& cause) { failure_ = cause.isEmpty() ? QStringLiteral("Write error") : cause; }

    // Everything written is on the disk: nothing left in a buffer, the data
    // synced (a delayed-allocation or network file system reports here), and
    // the file as long as what was written.
    QString CheckOnDisk()
    {
        if (!file_->flush() || file_->error() != QFileDevice::NoError)
            return file_->errorString();
        const int fd = file_->handle();
        if (::fdatasync(fd) != 0)
            return SystemCause(errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return SystemCause(errno);
        if (st.st_size != end_)
            return QStringLiteral("Only %1 of %2 bytes reached the disk").arg(st.st_size).arg(end_);
        return {};
    }

    QSaveFile* saveFile_ = nullptr; // file_ when the save renames by itself
    QFileDevice* file_ = nullptr;
    QString failure_;
    qint64 end_ = 0; // one past the last byte written
};

GuardedSave::GuardedSave(const QString& target, OutputBatch* batch) : target_(target), batch_(batch) {}

GuardedSave::~GuardedSave()
{
    device_.reset();
    if (batch_ && !staged_.isEmpty())
        batch_->Drop(staged_); // never committed: abandoned
}

bool GuardedSave::Open()
{
    cause_.clear();
    if (QString problem = TargetProblem(target_); !problem.isEmpty()) {
        cause_ = problem;
        return false;
    }
    std::unique_ptr<TargetDevice> device;
    if (batch_) {
        staged_ = batch_->Stage(target_, &cause_);
        if (staged_.isEmpty())
            return false;
        device = std::make_unique<TargetDevice>(staged_, TargetDevice::Kind::Staging);
    } else {
        device = std::make_unique<TargetDevice>(target_, TargetDevice::Kind::OwnSave);
    }
    if (!device->Start(cause_)) {
        if (batch_)
            batch_->Drop(std::exchange(staged_, QString()));
        return false;
    }
    device_ = std::move(device);
    return true;
}

QIODevice& GuardedSave::Device()
{
    Q_ASSERT_X(device_, "GuardedSave::Device", "Open() first");
    return *device_;
}

bool GuardedSave::Commit()
{
    if (!device_) {
        cause_ = QStringLiteral("The file was not opened");
        return false;
    }
    const std::unique_ptr<TargetDevice> device = std::move(device_);
    if (!device->Finish(cause_))
        return false;
    if (batch_)
        batch_->Complete(std::exchange(staged_, QString()));
    return true;
}

QString GuardedSave::Cause() const
{
    return cause_;
}

QString GuardedSave::WriteFailure() const
{
    return device_ ? device_->Failure() : QString();
}

QString SaveTargetProblem(const QString& target)
{
    if (target.isEmpty())
        return QStringLiteral("No file name given");
    if (QString problem = TargetProblem(target); !problem.isEmpty())
        return problem;
    const QByteArray folder = QFile::encodeName(FolderOf(target));
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return SystemCause(errno);
    if (!S_ISDIR(st.st_mode))
        return SystemCause(ENOTDIR);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return SystemCause(errno);
    return {};
}

QString SaveBytes(const QString& target, const char* bytes, qint64 size, OutputBatch* batch)
{
    GuardedSave save(target, batch);
    if (!save.Open())
        return save.Cause();
    save.Device().write(bytes, size);
    if (!save.Commit())
        return save.Cause();
    return {};
}
