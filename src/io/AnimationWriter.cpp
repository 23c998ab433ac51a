/*
 * Writes an animation as numbered picture files and can check their names beforehand. Each Add
 * passes one picture and the batch to WritePicture; the first error is kept and returned by every
 * later Add and by Finish. Finish commits only a batch made here, never the caller's.
 */
#include "io/AnimationWriter.h"

#include "io/GuardedSave.h"
#include "io/OutputBatch.h"
#include "io/PictureExport.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// The refusal of one name, worded as WritePicture words it.
QString CannotCreate(const QString& name, const QString& cause)
{
    return QStringLiteral("Cannot create file \"%1\": %2.").arg(name, cause);
}

class PictureSeries final : public AnimationWriter {
public:
    PictureSeries(std::function<QString(int)> fileName, OutputBatch* batch)
        : fileName_(std::move(fileName)), own_(batch ? nullptr : std::make_unique<OutputBatch>()),
          batch_(batch ? batch : own_.get())
    {
    }

    QString Add(const QImage& picture) override
    {
        if (!failure_.isEmpty())
            return failure_;
        // The index moves on even when the write fails, but the kept failure stops later calls
        // before this line.
        failure_ = WritePicture(picture, fileName_(written_++), PngCompression::Default, batch_);
        return failure_;
    }
    QString Finish() override
    {
        if (!failure_.isEmpty())
            return failure_;
        return own_ ? own_->Commit() : QString();
    }
    void Cancel() override { batch_->Discard(); }

private:
    std::function<QString(int)> fileName_;
    // Must stay declared before batch_: members are initialised in this order, and batch_ may take
    // its pointer from own_.
    std::unique_ptr<OutputBatch> own_; // when the caller gave no batch
    OutputBatch* batch_;
    int written_ = 0;
    QString failure_;
};

} // namespace

std::unique_ptr<AnimationWriter> MakePictureSeries(std::function<QString(int)> fileName, OutputBatch* batch)
{
    return std::make_unique<PictureSeries>(std::move(fileName), batch);
}

QString SeriesTargetsProblem(const std::function<QString(int)>& fileName, int count)
{
    // Only the latest folder is remembered: a/1, a/2, b/1, a/3 gets the thorough check for the
    // first, third and fourth name.
    QString checkedFolder;
    for (int i = 0; i < count; ++i) {
        const QString name = fileName(i);
        const QString folder = QFileInfo(name).path();
        if (folder != checkedFolder) {
            // The folder, and this name, the thorough way.
            if (QString problem = SaveTargetProblem(name); !problem.isEmpty())
                return CannotCreate(name, problem);
            checkedFolder = folder;
            continue;
        }
        // The other names in a folder already checked: one stat each.
        struct stat st {};
        // stat follows links, so a link to a regular file passes and one to a device is refused
        // below.
        if (::stat(QFile::encodeName(name).constData(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            return CannotCreate(name, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (S_ISDIR(st.st_mode))
            return CannotCreate(name, QStringLiteral("Is a directory"));
        if (!S_ISREG(st.st_mode))
            return CannotCreate(name, QStringLiteral("Not a regular file"));
    }
    return {};
}
