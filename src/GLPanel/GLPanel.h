// TGLPanel: the drawing surface of the main window.
//
// A QOpenGLWidget that owns the OpenGL context (made when the widget is first
// shown) and the picture frame buffer (square, RGB, no alpha) in which every
// picture of the program is drawn. On its own the panel is 512 x 512 logical
// pixels with a 512 x 512 picture; its owner may let it resize (its size hint
// stays 512 x 512) and choose another picture size with SetPictureSize.
// The panel itself draws nothing; its owner draws through hooks:
//   OnGLInit    fired once, when the context and the picture buffer exist,
//               with the context current and the picture buffer bound;
//   OnRedraw    fired by Redraw(): draws one picture into the picture buffer;
//   OnGLRelease fired when the context is about to go away, with it current,
//               so the owner can free its own GL objects;
//   OnGLError   fired (instead of OnGLInit) when no usable context or picture
//               buffer could be had, with the reason;
//   OnMouseDown / OnMouseMove / OnMouseUp: the mouse on the panel;
//   OnResized   the widget's size changed (fired at every resize event).
// Hooks are std::function members so that one owner can assign them like
// event properties; an empty hook is not called. Hooks must not throw: the
// owner wraps its handlers in its error helper.
//
// Presentation: paintGL only copies the picture buffer onto the widget's own
// frame buffer: pixel for pixel and centred when it fits in the widget's
// device pixels (at a whole device pixel ratio, enlarged by it when that
// fits), else scaled down smoothly (render/PicturePresenter.h). A
// paint never draws a picture, so the iteration never advances because the
// window system asked for a repaint, and a device pixel ratio other than 1
// changes nothing in the picture. PictureRect() says where the picture is
// shown, for turning mouse positions into picture positions.
//
// GL state contract: between drawers the picture buffer is bound and the
// viewport covers it. Qt resets the viewport to the widget's device size
// before paintGL; paintGL puts it back.
#pragma once

#include <QOpenGLWidget>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>

// Kept out of this header so that users of the panel do not mix the system
// GL headers with Qt's.
class PictureBuffer;
class PicturePresenter;

// One mouse event on the panel. `pos` is in logical pixels from the panel's
// top-left corner, x to the right, y downwards; during a drag it may lie
// outside the panel.
struct PanelMouseEvent {
    Qt::MouseButton button = Qt::NoButton;    // the button pressed or released; none for a move
    Qt::MouseButtons buttons = Qt::NoButton;  // the buttons held after the event
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QPointF pos;
};

class TGLPanel : public QOpenGLWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSize = 512;

    explicit TGLPanel(QWidget* parent = nullptr);
    ~TGLPanel() override;

    std::function<void()> OnGLInit;
    std::function<void()> OnRedraw;
    std::function<void()> OnGLRelease;
    std::function<void(const QString& reason)> OnGLError;
    std::function<void(const PanelMouseEvent&)> OnMouseDown;
    std::function<void(const PanelMouseEvent&)> OnMouseMove;
    std::function<void(const PanelMouseEvent&)> OnMouseUp;
    std::function<void()> OnResized;

    // True from the moment the context and the picture buffer exist until
    // they are released.
    bool HasContext() const { return hasContext_; }

    // Makes the context current and binds the picture buffer, so drawing
    // outside paintGL lands in the picture. No effect before the context exists.
    void MakeCurrent();
    // Asks Qt to present the picture buffer (the next paint shows it).
    void Swap();
    // MakeCurrent, OnRedraw, Swap: one picture. No effect before the context exists.
    void Redraw();

    // Frees the owner's GL objects (OnGLRelease, with the context current)
    // and the picture buffer now, then drops every hook. An owner whose hooks
    // capture it calls this from its own destructor: the panel, a child
    // widget, outlives the owner's members, and its own release would
    // otherwise run the hooks on a destroyed owner.
    void ReleaseGL();

    // The picture buffer; valid while HasContext().
    const PictureBuffer& Picture() const { return *picture_; }

    // The side of the picture in pixels: the buffer's while the context
    // exists, else the size the buffer will be made with.
    int PictureSize() const;
    // Makes the picture `size` x `size` pixels. Before the context exists
    // this only sets the size it will be made with (a size the driver then
    // refuses falls back to 512). With the context, a new buffer is made,
    // black, and replaces the old one, which is freed; the caller redraws.
    // Returns the reason when the driver's limits (LargestPictureSize) or
    // its memory refuse the size: the picture and its content stay as they
    // were. Asking for the current size changes nothing.
    QString SetPictureSize(int size);
    // The largest side SetPictureSize accepts: the driver's limits and the
    // cap of SetPictureSizeCap. 0 before the context exists.
    int LargestPictureSize() const;
    // An upper bound of the owner's on top of the driver's limits (a memory
    // budget); 0 for none.
    void SetPictureSizeCap(int cap) { sizeCap_ = cap; }
    // Where the picture is shown, in logical pixels of the widget.
    QRectF PictureRect() const;

    QSize sizeHint() const override { return {kPictureSize, kPictureSize}; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReleaseContext();
    void FailContext(const QString& reason);
    void RestoreDrawingState();
    QSize DeviceSize() const;
    // A picture that fits at this whole multiple of its size is shown at it:
    // at a device pixel ratio of 2, a 512 picture fills a 512-point panel as
    // it always did. 1 at fractional ratios below 2.
    int Zoom() const;

    std::unique_ptr<PictureBuffer> picture_;
    std::unique_ptr<PicturePresenter> presenter_;
    int wantedSize_ = kPictureSize; // the size to make the buffer with
    int largest_ = 0;                // the driver's limit, read with the context
    int sizeCap_ = 0;
    bool hasContext_ = false;
    bool initialised_ = false;
};
