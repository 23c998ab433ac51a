#include "io/AnimationWriter.h"

#include "io/PictureExport.h"
#include "io/VideoWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// A file the series replaces is moved aside until the series ends, so that a
// cancel can put it back.
QString BackupName(const QString& name)
{
    const QFileInfo info(name);
    return info.dir().filePath(QStringLiteral(".%1.replaced").arg(info.fileName()));
}

class PictureSeries final : public AnimationWriter {
public:
    explicit PictureSeries(std::function<QString(int)> fileName) : fileName_(std::move(fileName)) {}
    // Finished, or stopped by a failed write: the pictures written stay.
    ~PictureSeries() override { DropBackups(); }

    QString Add(const QImage& picture) override
    {
        Written w{fileName_(int(written_.size())), {}};
        if (QFileInfo(w.name).isFile()) {
            w.backup = BackupName(w.name);
            QFile::remove(w.backup);
            if (!QFile::rename(w.name, w.backup))
                w.backup.clear(); // replaced as before, just not restorable
        }
        if (QString error = WritePicture(picture, w.name); !error.isEmpty()) {
            if (!w.backup.isEmpty())
                QFile::rename(w.backup, w.name);
            return error;
        }
        written_.push_back(w);
        return {};
    }
    QString Finish() override
    {
        DropBackups();
        return {};
    }
    void Cancel() override
    {
        for (const Written& w : written_) {
            QFile::remove(w.name);
            if (!w.backup.isEmpty())
                QFile::rename(w.backup, w.name);
        }
        written_.clear();
    }

private:
    struct Written {
        QString name;
        QString backup; // where the file it replaced waits; empty: none
    };
    void DropBackups()
    {
        for (const Written& w : written_)
            if (!w.backup.isEmpty())
                QFile::remove(w.backup);
        written_.clear();
    }

    std::function<QString(int)> fileName_;
    std::vector<Written> written_;
};

} // namespace

std::unique_ptr<AnimationWriter> MakePictureSeries(std::function<QString(int)> fileName)
{
    return std::make_unique<PictureSeries>(std::move(fileName));
}

bool IsVideoFileName(const QString& fileName)
{
    return VideoWriter::KindOf(fileName).has_value();
}

int VideoSideFor(const QString& fileName, int side)
{
    const std::optional<VideoWriter::Kind> kind = VideoWriter::KindOf(fileName);
    return kind && *kind != VideoWriter::Kind::Gif ? side & ~1 : side;
}

std::unique_ptr<AnimationWriter> OpenAnimationWriter(const QString& fileName, int width, int height, int fps,
                                                     std::function<QString(int)> seriesName, QString* error)
{
    if (!IsVideoFileName(fileName))
        return MakePictureSeries(std::move(seriesName));
    auto video = std::make_unique<VideoWriter>();
    if (QString failed = video->Open(fileName, width, height, fps); !failed.isEmpty()) {
        if (error)
            *error = failed;
        return nullptr;
    }
    return video;
}
