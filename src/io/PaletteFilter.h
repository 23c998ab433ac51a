// RGB pictures to 8-bit palette frames for GIF: libavfilter's palettegen
// makes a palette of at most 256 colours for each picture on its own, and
// paletteuse maps the picture onto it (with its default error diffusion).
// No colour is kept back for transparency: the pictures are opaque.
//
// One picture in, its palette frame out at once: nothing is held back across
// frames, so a long animation needs no more memory than a short one.
#pragma once

#include <QString>

#include <memory>

struct AVFrame;

class PaletteFilter {
public:
    PaletteFilter();
    ~PaletteFilter();
    PaletteFilter(const PaletteFilter&) = delete;
    PaletteFilter& operator=(const PaletteFilter&) = delete;

    // Returns FFmpeg's reason when the filter graph cannot be made.
    QString Open(int width, int height, int fps);
    // Takes an RGB24 frame (its pts in 1/fps units) and hands every frame the
    // graph gives back to `out` (a PAL8 frame with its palette in data[1]).
    // Returns the reason of a failure, empty on success. A null frame ends
    // the stream and drains what is left.
    template <class Out>
    QString Push(const AVFrame* rgb, Out&& out);

private:
    QString Send(const AVFrame* rgb);
    // The next frame, or null when the graph has none now; *error on failure.
    AVFrame* Receive(QString* error);

    struct Graph;
    std::unique_ptr<Graph> g_;
};

// Frees the frames Receive returns.
void FreePaletteFrame(AVFrame* frame);

template <class Out>
QString PaletteFilter::Push(const AVFrame* rgb, Out&& out)
{
    if (QString error = Send(rgb); !error.isEmpty())
        return error;
    for (;;) {
        QString error;
        AVFrame* frame = Receive(&error);
        if (!error.isEmpty())
            return error;
        if (!frame)
            return {};
        error = out(frame);
        FreePaletteFrame(frame);
        if (!error.isEmpty())
            return error;
    }
}
