/*
 * Turns a video file into a list of pictures and scores how far two pictures differ. Decoding goes
 * one way: open the file, choose a stream, open its decoder, feed it packets, flush it, free
 * everything. A failed step puts text in the error field, and the later steps run only while that
 * field is empty. Each decoded frame is copied into its own QImage, so the result outlives
 * FFmpeg's buffers.
 */
#include "video_file_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace {

// swscale's vector code may write past the end of a row of odd width, so it
// converts into FFmpeg's own aligned buffer, copied row by row after.
QImage ToImage(const AVFrame* frame)
{
    const int w = frame->width, h = frame->height;
    uint8_t* planes[4] = {};
    int strides[4] = {};
    if (av_image_alloc(planes, strides, w, h + 1, AV_PIX_FMT_RGB24, 64) < 0)
        return {};
    SwsContext* sws = sws_getContext(w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB24, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
    sws_scale(sws, frame->data, frame->linesize, 0, h, planes, strides);
    sws_freeContext(sws);
    QImage image(w, h, QImage::Format_RGB888);
    // The two row lengths differ: at width 99 a row holds 297 bytes, but takes 320 in the aligned
    // buffer and 300 in the QImage. One copy of the whole block would skew the picture.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), planes[0] + std::ptrdiff_t(y) * strides[0], std::size_t(w) * 3);
    av_freep(&planes[0]);
    return image;
}

} // namespace

DecodedVideo DecodeVideoFile(const QString& fileName)
{
    DecodedVideo out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, fileName.toUtf8().constData(), nullptr, nullptr) < 0) {
        out.error = QStringLiteral("cannot open");
        // A failed open leaves the context null and nothing else is allocated yet, so there is
        // nothing to free.
        return out;
    }
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVCodec* codec = nullptr;
    int stream = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0)
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        out.error = QStringLiteral("no video stream");
    } else {
        out.container = QString::fromLatin1(format->iformat->name);
        out.codec = QString::fromLatin1(codec->name);
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        if (avcodec_open2(decoder, codec, nullptr) < 0)
            out.error = QStringLiteral("cannot open the decoder");
        out.width = decoder->width;
        out.fps = av_q2d(format->streams[stream]->avg_frame_rate);
        out.height = decoder->height;
    }
    const auto drain = [&] {
        // One packet may yield no frame or several; a negative result means the decoder wants more
        // input or has reached its end.
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            out.frames.push_back(ToImage(frame));
            av_frame_unref(frame);
        }
    };
    while (out.error.isEmpty() && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    if (out.error.isEmpty()) {
        // The null packet starts the flush: frames the decoder still holds back for reordering
        // come out now, and without it the last ones would be missing.
        avcodec_send_packet(decoder, nullptr);
        drain();
    }
    // These calls accept null, so the path without a video stream, where no decoder was made, ends
    // here too.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return out;
}

double BlockDifference(const QImage& a, const QImage& b)
{
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    constexpr int kBlock = 8;
    double total = 0;
    int blocks = 0;
    // Only whole blocks count: 99 x 75 gives 12 x 9 blocks and ignores the last 3 columns and
    // rows.
    for (int by = 0; by + kBlock <= ga.height(); by += kBlock)
        for (int bx = 0; bx + kBlock <= ga.width(); bx += kBlock) {
            double sum = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    sum += double(ga.constScanLine(y)[x]) - double(gb.constScanLine(y)[x]);
            // The sign is dropped only after summing, so noise of +10 and -10 in equal parts
            // scores 0, while a block 10 levels brighter throughout scores 640 / 64 = 10.
            total += std::abs(sum) / (kBlock * kBlock);
            ++blocks;
        }
    // Pictures less than 8 pixels wide or high have no block and score 0, as if equal.
    return blocks ? total / blocks : 0.0;
}
