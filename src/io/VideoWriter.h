// A video file from a sequence of pictures, on FFmpeg's libraries. The
// container and the codec follow the name's extension:
//   .mp4   H.264 (libx264), 4:2:0, constant quality (CRF), not a bit rate;
//   .webm  VP9 (libvpx-vp9), 4:2:0, constant quality;
//   .gif   GIF, each frame with a palette made for it (libavfilter's
//          palettegen / paletteuse), looping.
// MP4 and WebM need an even width and height (4:2:0 halves both); GIF takes
// any size.
//
// The file is written through GuardedSave (a temporary file beside the
// target, renamed over it only by a successful Finish once every byte is on
// the disk), so a cancelled or failed export, a full disk included, leaves no
// half file behind and never replaces an existing file with a broken one.
// Every failure (the folder, the encoder, the disk) is one message naming the
// file and the cause; the writer then takes nothing more and Cancel or the
// destructor removes the temporary file.
#pragma once

#include "io/AnimationWriter.h"

#include <QString>

#include <memory>
#include <optional>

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

class VideoWriter final : public AnimationWriter {
public:
    enum class Kind { Mp4, WebM, Gif };
    // The kind a file name asks for, by its extension (any case).
    static std::optional<Kind> KindOf(const QString& fileName);

    VideoWriter();
    ~VideoWriter() override; // an unfinished video is cancelled
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Creates the temporary file and sets the encoder up for frames of
    // width x height at `fps` frames a second (kMinVideoFps .. kMaxVideoFps).
    // With `batch` (which must outlive the writer) the video is staged there
    // and a successful Finish leaves it for the batch's commit.
    // REQUIRES: KindOf(fileName) is set; called once.
    QString Open(const QString& fileName, int width, int height, int fps, OutputBatch* batch = nullptr);

    // Encodes one picture (converted from whatever format it has). A write
    // that failed on the disk (a full one) fails this call, so a long video
    // stops at the first frame that cannot be stored.
    // REQUIRES: Open succeeded; the picture is width x height.
    QString Add(const QImage& picture) override;
    // Flushes the encoder, ends the container and renames the temporary file
    // over the target.
    QString Finish() override;
    void Cancel() override;

private:
    struct State;
    std::unique_ptr<State> s_;
};
