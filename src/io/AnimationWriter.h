// Where the pictures of an animation go, one after the other: a numbered
// picture series or a video file. The export loop (AnimationExport.h) hands
// every picture to Add in order and ends with Finish, or with Cancel when the
// user stops it.
//
// Failure: Add and Finish return an empty string on success, otherwise the
// one message for the user, naming the file and the cause. After a failure
// the writer takes no more pictures. An export is all or nothing: a failed,
// cancelled or abandoned export leaves every file as it was before it, and
// no file of its own.
//
// Every writer stages its files in an OutputBatch (OutputBatch.h). Without
// one from the caller it keeps a batch of its own, which Finish commits.
// With the caller's, Finish only completes the staged files and the caller
// commits the batch with the command's other outputs; Cancel then discards
// the whole batch.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class OutputBatch;

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // REQUIRES: every picture of one animation has the same size.
    virtual QString Add(const QImage& picture) = 0;
    virtual QString Finish() = 0;
    virtual void Cancel() = 0;
};

// A series of pictures, picture i (0, 1, ..) written for fileName(i) through
// WritePicture (BMP, or PNG by the name), staged beside it; the names get
// the pictures all together when the batch is committed, so a series that
// fails or is stopped halfway leaves every old picture of that name.
std::unique_ptr<AnimationWriter> MakePictureSeries(std::function<QString(int)> fileName,
                                                   OutputBatch* batch = nullptr);

// Why the series fileName(0) .. fileName(count - 1) cannot be written, as the
// message naming the first name that is refused (a folder, a FIFO, a link to
// a device, a missing or unwritable folder), or an empty string. Checked
// before anything is drawn; quick for a series of 100,000 names.
QString SeriesTargetsProblem(const std::function<QString(int)>& fileName, int count);

// The frames per second a video may have.
constexpr int kMinVideoFps = 1;
constexpr int kMaxVideoFps = 120;
constexpr int kDefaultVideoFps = 30;
// A GIF keeps each frame's time in hundredths of a second, so it has at most
// 100 frames a second (and browsers show frames shorter than 2/100 s as if
// they were 10/100 s: 50 is the most that plays as meant everywhere).
constexpr int kMaxGifFps = 100;

// Why a video named `fileName` cannot have `fps` frames a second, as the
// cause for a message, or an empty string.
QString VideoFpsProblem(const QString& fileName, int fps);

// True when the name ends in a video extension (".mp4", ".webm", ".gif", any
// case); every other name means a picture series.
bool IsVideoFileName(const QString& fileName);

// The largest side not above `side` that a video of this name takes: MP4 and
// WebM store colour at half resolution (4:2:0) and need an even side; a GIF
// or a picture series takes any.
int VideoSideFor(const QString& fileName, int side);

// The writer for `fileName`: a video of width x height pixels at `fps` when
// the name is a video's, otherwise the series of `count` pictures
// `seriesName` names. A video is opened at once (its temporary file beside
// the target, the encoder) and a series' names are all checked
// (SeriesTargetsProblem), so an unwritable folder, a name that cannot be
// replaced or an impossible size is reported here, before anything is
// drawn: the result is then empty and *error holds the message. `batch` as
// for the writers above.
std::unique_ptr<AnimationWriter> OpenAnimationWriter(const QString& fileName, int width, int height, int fps,
                                                     int count, std::function<QString(int)> seriesName,
                                                     QString* error, OutputBatch* batch = nullptr);
