// TGLPanel: the drawing surface of the main window.
//
// A QOpenGLWidget of a fixed 512 x 512 logical size that owns the OpenGL
// context (made when the widget is first shown) and the picture frame buffer
// (512 x 512 RGB, no alpha) in which every picture of the program is drawn.
// The panel itself draws nothing; its owner draws through hooks:
//   OnGLInit    fired once, when the context and the picture buffer exist,
//               with the context current and the picture buffer bound;
//   OnRedraw    fired by Redraw(): draws one picture into the picture buffer;
//   OnGLRelease fired when the context is about to go away, with it current,
//               so the owner can free its own GL objects;
//   OnGLError   fired (instead of OnGLInit) when no usable context or picture
//               buffer could be had, with the reason;
//   OnMouseDown / OnMouseMove / OnMouseUp: the mouse on the panel.
// Hooks are std::function members so that one owner can assign them like
// event properties; an empty hook is not called. Hooks must not throw: the
// owner wraps its handlers in its error helper.
//
// Presentation: paintGL only copies the picture buffer onto the widget's own
// frame buffer, scaled to its device pixels. A paint never draws a picture,
// so the iteration never advances because the window system asked for a
// repaint, and a device pixel ratio other than 1 changes nothing in the
// picture.
//
// GL state contract: between drawers the picture buffer is bound and the
// viewport covers it. Qt resets the viewport to the widget's device size
// before paintGL; paintGL puts it back.
#pragma once

#include <QOpenGLWidget>
#include <QPointF>

#include <functional>
#include <memory>

// Kept out of this header so that users of the panel do not mix the system
// GL headers with Qt's.
class PictureBuffer;

// One mouse event on the panel. `pos` is in logical pixels from the panel's
// top-left corner, x to the right, y downwards; during a drag it may lie
// outside 0 .. 512.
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

    // The picture buffer; valid while HasContext().
    const PictureBuffer& Picture() const { return *picture_; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReleaseContext();
    void FailContext(const QString& reason);
    void RestoreDrawingState();

    std::unique_ptr<PictureBuffer> picture_;
    bool hasContext_ = false;
    bool initialised_ = false;
};
