// Where the pictures of an animation go, one after the other: a numbered
// picture series or a video file. The export loop (AnimationExport.h) hands
// every picture to Add in order and ends with Finish, or with Cancel when the
// user stops it.
//
// Failure: Add and Finish return an empty string on success, otherwise the
// one message for the user, naming the file and the cause. After a failure
// the writer takes no more pictures; what stays on disk is the writer's rule
// (a series keeps the pictures written before the failure, a video leaves
// nothing). Cancel leaves nothing of this export behind.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // REQUIRES: every picture of one animation has the same size.
    virtual QString Add(const QImage& picture) = 0;
    virtual QString Finish() = 0;
    virtual void Cancel() = 0;
};

// A series of pictures, picture i (0, 1, ..) written to fileName(i) at once,
// through WritePicture (BMP, or PNG by the name). A file a picture replaces
// is moved aside (".<name>.replaced" beside it) until the series ends: Cancel
// removes the pictures written and puts those files back; Finish, or the end
// of a series stopped by a failed write, keeps the pictures written and
// deletes the files moved aside, so the result is what writing straight over
// them gives.
std::unique_ptr<AnimationWriter> MakePictureSeries(std::function<QString(int)> fileName);

// The frames per second a video may have.
constexpr int kMinVideoFps = 1;
constexpr int kMaxVideoFps = 120;
constexpr int kDefaultVideoFps = 30;

// True when the name ends in a video extension (".mp4", ".webm", ".gif", any
// case); every other name means a picture series.
bool IsVideoFileName(const QString& fileName);

// The largest side not above `side` that a video of this name takes: MP4 and
// WebM store colour at half resolution (4:2:0) and need an even side; a GIF
// or a picture series takes any.
int VideoSideFor(const QString& fileName, int side);

// The writer for `fileName`: a video of width x height pixels at `fps` when
// the name is a video's, otherwise the series `seriesName` names. A video is
// opened at once (its temporary file beside the target, the encoder), so an
// unwritable folder or an impossible size is reported here, before anything
// is drawn: the result is then empty and *error holds the message.
std::unique_ptr<AnimationWriter> OpenAnimationWriter(const QString& fileName, int width, int height, int fps,
                                                     std::function<QString(int)> seriesName, QString* error);
