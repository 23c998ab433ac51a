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

QImage ToImage(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB888);
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    uint8_t* planes[] = {image.bits()};
    const int strides[] = {int(image.bytesPerLine())};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return image;
}

} // namespace

DecodedVideo DecodeVideoFile(const QString& fileName)
{
    DecodedVideo out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, fileName.toUtf8().constData(), nullptr, nullptr) < 0) {
        out.error = QStringLiteral("cannot open");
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
        avcodec_send_packet(decoder, nullptr);
        drain();
    }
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
    for (int by = 0; by + kBlock <= ga.height(); by += kBlock)
        for (int bx = 0; bx + kBlock <= ga.width(); bx += kBlock) {
            double sum = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    sum += double(ga.constScanLine(y)[x]) - double(gb.constScanLine(y)[x]);
            total += std::abs(sum) / (kBlock * kBlock);
            ++blocks;
        }
    return blocks ? total / blocks : 0.0;
}
