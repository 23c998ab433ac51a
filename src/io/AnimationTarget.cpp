/*
 * Chooses between a video file and a picture series by asking VideoWriter::KindOf about the name,
 * for the writer and for the side alike, so both agree.
 */
#include "io/AnimationTarget.h"

#include "io/OutputBatch.h"

bool IsVideoFileName(const QString& fileName)
{
    return VideoWriter::KindOf(fileName).has_value();
}

int VideoSideFor(const QString& fileName, int side)
{
    const std::optional<VideoWriter::Kind> kind = VideoWriter::KindOf(fileName);
    // Clearing the lowest bit rounds down to even: 1081 becomes 1080, 1080 stays, 1 becomes 0.
    return kind && *kind != VideoWriter::Kind::Gif ? side & ~1 : side;
}

std::unique_ptr<AnimationWriter> OpenAnimationWriter(const QString& fileName, int width, int height, int fps,
                                                     int count, std::function<QString(int)> seriesName,
                                                     QString* error, OutputBatch* batch)
{
    if (!IsVideoFileName(fileName)) {
        // The check only borrows seriesName; it is moved into the series afterwards, so this order
        // must stay.
        if (QString problem = SeriesTargetsProblem(seriesName, count); !problem.isEmpty()) {
            if (error)
                *error = problem;
            return nullptr;
        }
        return MakePictureSeries(std::move(seriesName), batch);
    }
    auto video = std::make_unique<VideoWriter>();
    if (QString failed = video->Open(fileName, width, height, fps, batch); !failed.isEmpty()) {
        if (error)
            *error = failed;
        return nullptr;
    }
    return video;
}
