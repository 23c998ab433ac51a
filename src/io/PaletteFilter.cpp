#include "io/PaletteFilter.h"

#include "io/FFmpegError.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}

struct PaletteFilter::Graph {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr; // owned by the graph
    AVFilterContext* sink = nullptr;   // owned by the graph
    ~Graph() { avfilter_graph_free(&graph); }
};

PaletteFilter::PaletteFilter() : g_(std::make_unique<Graph>()) {}
PaletteFilter::~PaletteFilter() = default;

namespace {

// One palette per frame ("single") taken by paletteuse as it comes ("new"):
// the default "full" statistics would wait for the last frame, holding every
// frame of the animation in memory. reserve_transparent would give up one of
// the 256 colours for a transparency the pictures never have.
constexpr char kGraph[] =
    "split[pictures][forpalette];"
    "[forpalette]palettegen=stats_mode=single:reserve_transparent=0[palette];"
    "[pictures][palette]paletteuse=new=1";

} // namespace

QString PaletteFilter::Open(int width, int height, int fps)
{
    g_->graph = avfilter_graph_alloc();
    if (!g_->graph)
        return FFmpegErrorText(AVERROR(ENOMEM));
    // Threads would only add start-up cost to a graph this small.
    g_->graph->nb_threads = 1;
    const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/%4:pixel_aspect=1/1")
                                .arg(width)
                                .arg(height)
                                .arg(int(AV_PIX_FMT_RGB24))
                                .arg(fps)
                                .toLatin1();
    int rc = avfilter_graph_create_filter(&g_->source, avfilter_get_by_name("buffer"), "in", args.constData(),
                                          nullptr, g_->graph);
    if (rc >= 0)
        rc = avfilter_graph_create_filter(&g_->sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          g_->graph);
    if (rc >= 0) {
        const AVPixelFormat formats[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
        rc = av_opt_set_int_list(g_->sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    }
    if (rc < 0)
        return FFmpegErrorText(rc);

    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs && inputs) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = g_->source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = g_->sink;
        rc = avfilter_graph_parse_ptr(g_->graph, kGraph, &inputs, &outputs, nullptr);
    } else {
        rc = AVERROR(ENOMEM);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc >= 0)
        rc = avfilter_graph_config(g_->graph, nullptr);
    return rc < 0 ? FFmpegErrorText(rc) : QString();
}

QString PaletteFilter::Send(const AVFrame* rgb)
{
    // KEEP_REF: the caller's frame stays the caller's.
    const int rc = av_buffersrc_add_frame_flags(g_->source, const_cast<AVFrame*>(rgb), AV_BUFFERSRC_FLAG_KEEP_REF);
    return rc < 0 ? FFmpegErrorText(rc) : QString();
}

AVFrame* PaletteFilter::Receive(QString* error)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        *error = FFmpegErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    const int rc = av_buffersink_get_frame(g_->sink, frame);
    if (rc >= 0)
        return frame;
    av_frame_free(&frame);
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
        *error = FFmpegErrorText(rc);
    return nullptr;
}

void FreePaletteFrame(AVFrame* frame)
{
    av_frame_free(&frame);
}
