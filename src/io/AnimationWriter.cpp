#include "io/AnimationWriter.h"

#include "io/PictureExport.h"
#include "io/VideoWriter.h"

#include <QFile>
#include <QStringList>

namespace {

class PictureSeries final : public AnimationWriter {
public:
    explicit PictureSeries(std::function<QString(int)> fileName) : fileName_(std::move(fileName)) {}

    QString Add(const QImage& picture) override
    {
        const QString name = fileName_(int(written_.size()));
        if (QString error = WritePicture(picture, name); !error.isEmpty())
            return error;
        written_ << name;
        return {};
    }
    QString Finish() override { return {}; }
    void Cancel() override
    {
        for (const QString& name : written_)
            QFile::remove(name);
        written_.clear();
    }

private:
    std::function<QString(int)> fileName_;
    QStringList written_;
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
