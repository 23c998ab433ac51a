// The system GL headers with their prototypes come first: Qt's headers
// include GL/gl.h without them.
#include "render/GL.h"
#include "render/PictureBuffer.h"

#include "GLPanel/GLPanel.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace {

PanelMouseEvent ToPanelEvent(const QMouseEvent* event)
{
    PanelMouseEvent e;
    e.button = event->button();
    e.buttons = event->buttons();
    e.modifiers = event->modifiers();
    e.pos = event->position();
    return e;
}

} // namespace

TGLPanel::TGLPanel(QWidget* parent) : QOpenGLWidget(parent), picture_(std::make_unique<PictureBuffer>())
{
    setFixedSize(kPictureSize, kPictureSize);
    // The renderers use immediate mode and display lists: a core profile
    // context would refuse them.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    setFormat(format);
}

TGLPanel::~TGLPanel()
{
    ReleaseContext();
    // QOpenGLWidget's destructor deletes the context after this object's own
    // part is gone; the signal must not reach it then.
    if (QOpenGLContext* c = context())
        disconnect(c, nullptr, this, nullptr);
}

void TGLPanel::MakeCurrent()
{
    if (!hasContext_)
        return;
    makeCurrent();
    picture_->Bind();
}

void TGLPanel::Swap()
{
    if (hasContext_)
        update();
}

void TGLPanel::Redraw()
{
    if (!hasContext_)
        return;
    MakeCurrent();
    if (OnRedraw)
        OnRedraw();
    Swap();
}

void TGLPanel::initializeGL()
{
    // The context is deleted with the widget or when the widget moves to
    // another top-level window; our GL names must be freed while it is still
    // current, which the destructor alone cannot guarantee.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLPanel::ReleaseContext,
            Qt::UniqueConnection);

    if (context()->format().profile() == QSurfaceFormat::CoreProfile) {
        FailContext(tr("OpenGL gave a core profile context; the drawing needs the compatibility profile."));
        return;
    }
    if (!picture_->Create(kPictureSize)) {
        FailContext(tr("OpenGL refused the %1 x %1 picture frame buffer.").arg(kPictureSize));
        return;
    }
    hasContext_ = true;
    picture_->Bind();
    glViewport(0, 0, kPictureSize, kPictureSize);

    // OnGLInit builds the program's start-up state; a context made again
    // later (the panel never changes windows in this program) only gets a
    // fresh picture buffer.
    if (!initialised_) {
        initialised_ = true;
        if (OnGLInit)
            OnGLInit();
    }
    RestoreDrawingState();
}

void TGLPanel::paintGL()
{
    if (!hasContext_)
        return;
    const qreal dpr = devicePixelRatio();
    const int w = qRound(width() * dpr);
    const int h = qRound(height() * dpr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_->framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    glBlitFramebuffer(0, 0, picture_->size(), picture_->size(), 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    RestoreDrawingState();
}

// Leaves the state every drawer expects: picture buffer bound, viewport over
// it. Qt composes the widget from its own texture, so it does not need its
// frame buffer bound after paintGL.
void TGLPanel::RestoreDrawingState()
{
    picture_->Bind();
    glViewport(0, 0, picture_->size(), picture_->size());
}

void TGLPanel::FailContext(const QString& reason)
{
    picture_->Destroy();
    hasContext_ = false;
    if (OnGLError)
        OnGLError(reason);
}

void TGLPanel::ReleaseContext()
{
    if (!hasContext_)
        return;
    makeCurrent();
    if (OnGLRelease)
        OnGLRelease();
    picture_->Destroy();
    hasContext_ = false;
    doneCurrent();
}

void TGLPanel::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(ToPanelEvent(event));
}

void TGLPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(ToPanelEvent(event));
}

void TGLPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(ToPanelEvent(event));
}
