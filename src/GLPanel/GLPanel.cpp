// The system GL headers with their prototypes come first: Qt's headers
// include GL/gl.h without them.
#include "render/GL.h"
#include "render/GLLimits.h"
#include "render/PictureBuffer.h"
#include "render/PicturePresenter.h"

#include "GLPanel/GLPanel.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>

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

TGLPanel::TGLPanel(QWidget* parent)
    : QOpenGLWidget(parent), picture_(std::make_unique<PictureBuffer>()),
      presenter_(std::make_unique<PicturePresenter>())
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
    largest_ = MaxPictureSize();
    // A wanted size the driver refuses falls back to the classic one.
    const bool made = wantedSize_ <= LargestPictureSize() && picture_->Create(wantedSize_);
    if (!made && !picture_->Create(kPictureSize)) {
        FailContext(tr("OpenGL refused the %1 x %1 picture frame buffer.").arg(kPictureSize));
        return;
    }
    hasContext_ = true;
    picture_->Bind();
    glViewport(0, 0, picture_->size(), picture_->size());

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
    const QSize device = DeviceSize();
    const QColor back = palette().color(backgroundRole());
    presenter_->Present(*picture_, defaultFramebufferObject(), device.width(), device.height(),
                        {float(back.redF()), float(back.greenF()), float(back.blueF())}, Zoom());
    RestoreDrawingState();
}

int TGLPanel::Zoom() const
{
    return std::max(1, static_cast<int>(devicePixelRatio()));
}

QSize TGLPanel::DeviceSize() const
{
    const qreal dpr = devicePixelRatio();
    return {qRound(width() * dpr), qRound(height() * dpr)};
}

int TGLPanel::PictureSize() const
{
    return hasContext_ ? picture_->size() : wantedSize_;
}

int TGLPanel::LargestPictureSize() const
{
    return sizeCap_ > 0 ? std::min(largest_, sizeCap_) : largest_;
}

QString TGLPanel::SetPictureSize(int size)
{
    if (size < 1)
        return tr("A picture must be at least 1 pixel wide, not %1.").arg(size);
    if (!hasContext_) {
        wantedSize_ = size;
        return {};
    }
    if (size == picture_->size())
        return {};
    if (size > LargestPictureSize())
        return tr("A picture of %1 x %1 pixels is larger than this OpenGL driver allows (at most %2 x %2).")
            .arg(size)
            .arg(LargestPictureSize());
    makeCurrent();
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        // earlier errors must not be taken for this allocation's
    }
    // The new buffer is made beside the old one, so a refusal loses nothing.
    auto fresh = std::make_unique<PictureBuffer>();
    const bool made = fresh->Create(size);
    if (!made || glGetError() == GL_OUT_OF_MEMORY) {
        fresh->Destroy();
        RestoreDrawingState();
        return tr("OpenGL has not enough memory for a picture of %1 x %1 pixels.").arg(size);
    }
    picture_->Destroy();
    picture_ = std::move(fresh);
    wantedSize_ = size;
    RestoreDrawingState();
    return {};
}

QRectF TGLPanel::PictureRect() const
{
    const QSize device = DeviceSize();
    if (device.width() <= 0 || device.height() <= 0)
        return QRectF(0, 0, width(), height());
    const ShownSquare shown = ShownPictureSquare(PictureSize(), device.width(), device.height(), Zoom());
    const qreal dpr = devicePixelRatio();
    return QRectF(shown.left / dpr, shown.top / dpr, shown.side / dpr, shown.side / dpr);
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
    presenter_->Release();
    picture_->Destroy();
    hasContext_ = false;
    if (OnGLError)
        OnGLError(reason);
}

void TGLPanel::ReleaseGL()
{
    ReleaseContext();
    OnGLInit = nullptr;
    OnRedraw = nullptr;
    OnGLRelease = nullptr;
    OnGLError = nullptr;
    OnMouseDown = nullptr;
    OnMouseMove = nullptr;
    OnMouseUp = nullptr;
}

void TGLPanel::ReleaseContext()
{
    if (!hasContext_)
        return;
    makeCurrent();
    if (OnGLRelease)
        OnGLRelease();
    presenter_->Release();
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

void TGLPanel::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    if (OnResized)
        OnResized();
}
