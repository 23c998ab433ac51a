#include "io/VideoWriter.h"

#include "io/FFmpegError.h"
#include "io/GuardedSave.h"
#include "io/PaletteFilter.h"

#include <QIODevice>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

struct KindInfo {
    const char* extension;
    const char* container; // FFmpeg's muxer name
    const char* encoder;
    AVPixelFormat pixels;  // what the encoder gets
};

// CRF is the constant-quality setting: each frame gets the bits it needs for
// the same look, rather than a bit rate that starves busy frames. 20 (x264)
// and 31 (VP9, whose scale runs to 63) keep the attractor's fine structure
// with no visible blocking at 512 x 512.
const KindInfo& Info(VideoWriter::Kind kind)
{
    static const KindInfo kinds[] = {
        {".mp4", "mp4", "libx264", AV_PIX_FMT_YUV420P},
        {".webm", "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P},
        {".gif", "gif", "gif", AV_PIX_FMT_PAL8},
    };
    return kinds[int(kind)];
}

void SetEncoderOptions(VideoWriter::Kind kind, AVCodecContext* enc, AVDictionary** options)
{
    switch (kind) {
    case VideoWriter::Kind::Mp4:
        av_dict_set(options, "crf", "20", 0);
        av_dict_set(options, "preset", "medium", 0);
        break;
    case VideoWriter::Kind::WebM:
        // VP9 is constant quality only with no target bit rate. "good" with
        // cpu-used 4 and row threading is libvpx's advice for a practical
        // speed; its slowest settings gain little on pictures like these.
        enc->bit_rate = 0;
        av_dict_set(options, "crf", "31", 0);
        av_dict_set(options, "deadline", "good", 0);
        av_dict_set(options, "cpu-used", "4", 0);
        av_dict_set(options, "row-mt", "1", 0);
        break;
    case VideoWriter::Kind::Gif:
        break;
    }
}

// The muxers write to a GuardedSave's device, so the rename over the target
// happens only when the whole video is on the disk. The device takes every
// write and reports a failed one (a full disk) at the commit.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int WriteToFile(void* opaque, const uint8_t* data, int size)
#else
int WriteToFile(void* opaque, uint8_t* data, int size)
#endif
{
    auto* file = static_cast<QIODevice*>(opaque);
    return file->write(reinterpret_cast<const char*>(data), size) == size ? size : AVERROR(EIO);
}

// MP4 and WebM go back to the start at the end to fill in sizes and the
// index; the temporary file is an ordinary file, so it can seek.
int64_t SeekInFile(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<QIODevice*>(opaque);
    if (whence & AVSEEK_SIZE)
        return file->size();
    qint64 position = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = file->pos() + offset;
        break;
    case SEEK_END:
        position = file->size() + offset;
        break;
    }
    if (position < 0 || !file->seek(position))
        return AVERROR(EIO);
    return position;
}

constexpr int kIoBufferSize = 1 << 16;

} // namespace

struct VideoWriter::State {
    Kind kind = Kind::Mp4;
    QString fileName;
    std::unique_ptr<GuardedSave> save; // set while the video is open
    int width = 0, height = 0;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr; // owned by format
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;   // the encoder's input (YUV), or the palette filter's (RGB)
    AVPacket* packet = nullptr;
    PaletteFilter palette;
    int64_t pts = 0;
    bool open = false;
    bool headerWritten = false; // the muxer has state that only its trailer frees
    QString failure; // set once something failed: the writer then takes nothing more

    ~State() { Release(); }

    void Release()
    {
        avcodec_free_context(&encoder);
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avformat_free_context(format); // the custom io is ours to free
        format = nullptr;
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    // The message for a failure with FFmpeg's code `rc`: what FFmpeg logged
    // about it when it did, else the code's text.
    QString Fail(int rc)
    {
        const QString logged = TakeFFmpegLogLine();
        return Fail(logged.isEmpty() ? FFmpegErrorText(rc) : logged);
    }
    QString Fail(const QString& cause)
    {
        if (failure.isEmpty())
            failure = QStringLiteral("Cannot write video \"%1\": %2.").arg(fileName, cause);
        return failure;
    }

    // The disk took every byte the muxer wrote so far: a full disk stops the
    // export at the frame it happens in, not after encoding the rest.
    QString CheckDisk()
    {
        if (QString cause = save->WriteFailure(); !cause.isEmpty())
            return Fail(cause);
        return {};
    }

    QString OpenEncoder(int fps);
    QString OpenContainer();
    QString OpenConverter(int fps);
    QString Encode(const AVFrame* input);
};

QString VideoWriter::State::OpenEncoder(int fps)
{
    const KindInfo& info = Info(kind);
    const AVCodec* codec = avcodec_find_encoder_by_name(info.encoder);
    if (!codec)
        return Fail(QStringLiteral("this FFmpeg has no %1 encoder").arg(QLatin1String(info.encoder)));
    encoder = avcodec_alloc_context3(codec);
    if (!encoder)
        return Fail(AVERROR(ENOMEM));
    encoder->width = width;
    encoder->height = height;
    encoder->time_base = AVRational{1, fps};
    encoder->framerate = AVRational{fps, 1};
    encoder->sample_aspect_ratio = AVRational{1, 1};
    encoder->pix_fmt = info.pixels;
    if (info.pixels == AV_PIX_FMT_YUV420P) {
        // What swscale's RGB to YUV conversion produces by default, said in
        // the stream so that players convert back with the same matrix.
        encoder->colorspace = AVCOL_SPC_SMPTE170M;
        encoder->color_range = AVCOL_RANGE_MPEG;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    SetEncoderOptions(kind, encoder, &options);
    const int rc = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (rc < 0)
        return Fail(rc);

    stream = avformat_new_stream(format, nullptr);
    if (!stream)
        return Fail(AVERROR(ENOMEM));
    if (const int prc = avcodec_parameters_from_context(stream->codecpar, encoder); prc < 0)
        return Fail(prc);
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    return {};
}

QString VideoWriter::State::OpenContainer()
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer)
        io = avio_alloc_context(buffer, kIoBufferSize, 1, &save->Device(), nullptr, WriteToFile, SeekInFile);
    if (!io) {
        av_free(buffer);
        return Fail(AVERROR(ENOMEM));
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int rc = avformat_write_header(format, nullptr);
    headerWritten = rc >= 0;
    return rc < 0 ? Fail(rc) : QString();
}

QString VideoWriter::State::OpenConverter(int fps)
{
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !packet)
        return Fail(AVERROR(ENOMEM));
    frame->width = width;
    frame->height = height;
    if (kind == Kind::Gif) {
        frame->format = AV_PIX_FMT_RGB24;
        if (QString error = palette.Open(width, height, fps); !error.isEmpty())
            return Fail(error);
    } else {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->colorspace = encoder->colorspace;
        frame->color_range = encoder->color_range;
        scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                nullptr, nullptr, nullptr);
        if (!scaler)
            return Fail(QStringLiteral("no conversion from RGB to YUV 4:2:0 at %1 x %2").arg(width).arg(height));
    }
    const int rc = av_frame_get_buffer(frame, 0);
    return rc < 0 ? Fail(rc) : QString();
}

// Sends one frame (null: the end) and writes every packet the encoder has
// ready.
QString VideoWriter::State::Encode(const AVFrame* input)
{
    int rc = avcodec_send_frame(encoder, input);
    if (rc < 0)
        return Fail(rc);
    for (;;) {
        rc = avcodec_receive_packet(encoder, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return {};
        if (rc < 0)
            return Fail(rc);
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        rc = av_interleaved_write_frame(format, packet); // takes the packet's data
        if (rc < 0)
            return Fail(rc);
    }
}

QString VideoFpsProblem(const QString& fileName, int fps)
{
    if (fps < kMinVideoFps || fps > kMaxVideoFps)
        return QStringLiteral("%1 frames a second is outside %2 .. %3").arg(fps).arg(kMinVideoFps).arg(kMaxVideoFps);
    if (VideoWriter::KindOf(fileName) == VideoWriter::Kind::Gif && fps > kMaxGifFps)
        return QStringLiteral("a GIF keeps frame times in hundredths of a second, so it has at most %1 frames a "
                              "second, not %2")
            .arg(kMaxGifFps)
            .arg(fps);
    return {};
}

std::optional<VideoWriter::Kind> VideoWriter::KindOf(const QString& fileName)
{
    for (Kind kind : {Kind::Mp4, Kind::WebM, Kind::Gif})
        if (fileName.endsWith(QLatin1String(Info(kind).extension), Qt::CaseInsensitive))
            return kind;
    return std::nullopt;
}

VideoWriter::VideoWriter() : s_(std::make_unique<State>()) {}

VideoWriter::~VideoWriter()
{
    if (s_->open)
        Cancel();
}

QString VideoWriter::Open(const QString& fileName, int width, int height, int fps, OutputBatch* batch)
{
    State& s = *s_;
    s.kind = *KindOf(fileName);
    s.fileName = fileName;
    s.width = width;
    s.height = height;
    if (QString problem = VideoFpsProblem(fileName, fps); !problem.isEmpty())
        return s.Fail(problem);
    if (width <= 0 || height <= 0)
        return s.Fail(QStringLiteral("a video needs a picture, not %1 x %2 pixels").arg(width).arg(height));
    if (s.kind != Kind::Gif && (width % 2 || height % 2))
        return s.Fail(QStringLiteral("MP4 and WebM need an even width and height, not %1 x %2").arg(width).arg(height));
    // Encoders report at the information level as they start (libx264 its
    // CPU features); only real errors matter, and those reach the user in
    // this writer's message, not on the terminal.
    av_log_set_level(AV_LOG_ERROR);
    RouteFFmpegLog();
    TakeFFmpegLogLine(); // nothing left from an earlier video

    auto save = std::make_unique<GuardedSave>(fileName, batch);
    if (!save->Open()) {
        s.failure = QStringLiteral("Cannot create file \"%1\": %2.").arg(fileName, save->Cause());
        return s.failure;
    }
    s.save = std::move(save);
    s.open = true;
    const int rc = avformat_alloc_output_context2(&s.format, nullptr, Info(s.kind).container, nullptr);
    QString error = rc < 0 ? s.Fail(rc) : QString();
    if (error.isEmpty())
        error = s.OpenEncoder(fps);
    if (error.isEmpty())
        error = s.OpenContainer();
    if (error.isEmpty())
        error = s.OpenConverter(fps);
    if (!error.isEmpty())
        Cancel();
    return error;
}

QString VideoWriter::Add(const QImage& picture)
{
    State& s = *s_;
    if (!s.failure.isEmpty() || !s.open)
        return s.failure.isEmpty() ? s.Fail(QStringLiteral("the video is not open")) : s.failure;
    if (picture.width() != s.width || picture.height() != s.height)
        return s.Fail(QStringLiteral("a picture of %1 x %2 pixels in a video of %3 x %4")
                          .arg(picture.width())
                          .arg(picture.height())
                          .arg(s.width)
                          .arg(s.height));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // The encoder or the filter may still hold the previous frame.
    if (const int rc = av_frame_make_writable(s.frame); rc < 0)
        return s.Fail(rc);
    s.frame->pts = s.pts++;
    if (s.kind == Kind::Gif) {
        const std::size_t rowBytes = std::size_t(s.width) * 3;
        for (int y = 0; y < s.height; ++y)
            std::memcpy(s.frame->data[0] + std::ptrdiff_t(y) * s.frame->linesize[0], rgb.constScanLine(y), rowBytes);
        if (QString error = s.palette.Push(s.frame, [&s](const AVFrame* pal) { return s.Encode(pal); });
            !error.isEmpty())
            return error;
        return s.CheckDisk();
    }
    const uint8_t* planes[] = {rgb.constBits()};
    const int strides[] = {int(rgb.bytesPerLine())};
    sws_scale(s.scaler, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
    if (QString error = s.Encode(s.frame); !error.isEmpty())
        return error;
    return s.CheckDisk();
}

QString VideoWriter::Finish()
{
    State& s = *s_;
    if (!s.failure.isEmpty() || !s.open)
        return s.failure.isEmpty() ? s.Fail(QStringLiteral("the video is not open")) : s.failure;
    QString error;
    if (s.kind == Kind::Gif)
        error = s.palette.Push(nullptr, [&s](const AVFrame* pal) { return s.Encode(pal); });
    if (error.isEmpty())
        error = s.Encode(nullptr);
    if (error.isEmpty()) {
        s.headerWritten = false;
        if (const int rc = av_write_trailer(s.format); rc < 0)
            error = s.Fail(rc);
    }
    if (error.isEmpty()) {
        avio_flush(s.io);
        if (s.io->error < 0)
            error = s.Fail(s.io->error);
    }
    if (!error.isEmpty()) {
        Cancel();
        return error;
    }
    s.Release();
    s.open = false;
    const std::unique_ptr<GuardedSave> save = std::move(s.save);
    if (!save->Commit())
        return s.Fail(save->Cause());
    return {};
}

void VideoWriter::Cancel()
{
    State& s = *s_;
    // Some muxers (GIF's) keep a packet that only their trailer frees: an
    // abandoned video ends its container too, into the temporary file that
    // goes with it, so that nothing of FFmpeg's stays allocated.
    if (s.headerWritten) {
        s.headerWritten = false;
        av_write_trailer(s.format);
    }
    s.Release();
    s.save.reset(); // uncommitted: the temporary file goes, the target stays
    s.open = false;
}
