// The OpenGL panel on its own: context and picture buffer on first show,
// OnGLInit once, MakeCurrent binding the picture, Swap presenting it without
// a redraw, and the mouse hooks. Run at device pixel ratios 1 and 2.
// GL first, with its prototypes; Qt's headers include GL/gl.h without them.
#include "render/GL.h"
#include "render/PictureBuffer.h"

#include "GLPanel/GLPanel.h"

#include <QOpenGLContext>
#include <QtTest>

namespace {

// Starts at -1, a value GL reports for neither a framebuffer binding nor a viewport size, so a
// hook that never ran cannot pass CheckPictureBound by chance.
struct GLBinding {
    GLint framebuffer = -1;
    GLint viewport[4] = {-1, -1, -1, -1};
};

// Reads the state of whichever context is current, so it belongs inside a hook or after
// MakeCurrent.
GLBinding CurrentBinding()
{
    GLBinding b;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b.framebuffer);
    glGetIntegerv(GL_VIEWPORT, b.viewport);
    return b;
}

// MakeCurrent comes first so that glReadPixels reads the picture's framebuffer and not the
// widget's own. y counts up from the bottom row, the opposite of QImage.
QRgb PicturePixel(TGLPanel& panel, int x, int y)
{
    panel.MakeCurrent();
    unsigned char rgb[3] = {0, 0, 0};
    // One RGB pixel takes three bytes, which the default alignment of four does not divide. The
    // setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

// A panel with counting hooks.
struct Fixture {
    // The hooks below capture this, so a fixture must stay where it was built: on the stack, or
    // behind a unique_ptr.
    TGLPanel panel;
    int inits = 0;
    int redraws = 0;
    bool pictureAtInit = false;
    GLBinding bindingAtInit;
    GLBinding bindingAtRedraw;

    Fixture()
    {
        panel.OnGLInit = [this] {
            ++inits;
            // Recorded inside the hook, because what matters is that the picture exists before
            // OnGLInit runs; looking after the show could not tell the order.
            pictureAtInit = panel.Picture().isValid() && panel.Picture().size() == 512;
            bindingAtInit = CurrentBinding();
        };
        panel.OnRedraw = [this] {
            ++redraws;
            bindingAtRedraw = CurrentBinding();
        };
        // QFAIL marks the test as failed but returns only from this hook; the test function itself
        // carries on.
        panel.OnGLError = [](const QString& reason) { QFAIL(qPrintable(reason)); };
    }

    // Exposure alone does not prove that the context was made, so both are waited for. False means
    // that one of the waits timed out.
    bool ShowAndWait()
    {
        panel.show();
        return QTest::qWaitForWindowExposed(&panel) && QTest::qWaitFor([this] { return panel.HasContext(); });
    }
};

// The expected viewport is 512 by 512 at every device pixel ratio, since it is measured in the
// picture's pixels and not the screen's. A failed QCOMPARE leaves only this helper.
void CheckPictureBound(const GLBinding& b, const TGLPanel& panel)
{
    QCOMPARE(b.framebuffer, GLint(panel.Picture().framebuffer()));
    QCOMPARE(b.viewport[0], 0);
    QCOMPARE(b.viewport[1], 0);
    QCOMPARE(b.viewport[2], 512);
    QCOMPARE(b.viewport[3], 512);
}

} // namespace

class TestGLPanel : public QObject {
    Q_OBJECT
private slots:
    void nothingBeforeTheFirstShow();
    void firstShowMakesContextAndPictureOnce();
    void redrawDrawsIntoThePicture();
    void paintPresentsThePictureWithoutARedraw();
    void mouseHooks_data();
    void mouseHooks();
    void releaseFreesWithTheContextCurrent();
};

void TestGLPanel::nothingBeforeTheFirstShow()
{
    Fixture f;
    QVERIFY(!f.panel.HasContext());
    // With no context yet, these three calls must pass without effect and without reaching a hook.
    f.panel.MakeCurrent();
    f.panel.Swap();
    f.panel.Redraw();
    QCOMPARE(f.redraws, 0);
    QCOMPARE(f.inits, 0);
}

void TestGLPanel::firstShowMakesContextAndPictureOnce()
{
    Fixture f;
    QVERIFY(f.ShowAndWait());
    QCOMPARE(f.inits, 1);
    QVERIFY(f.pictureAtInit);
    CheckPictureBound(f.bindingAtInit, f.panel);
    QCOMPARE(f.panel.size(), QSize(512, 512));

    // Hiding, showing and repainting never make the context again.
    f.panel.hide();
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    // repaint() paints before it returns, so the count below already includes its effect.
    f.panel.repaint();
    QCOMPARE(f.inits, 1);
    QCOMPARE(f.panel.Picture().size(), 512);
}

void TestGLPanel::redrawDrawsIntoThePicture()
{
    Fixture f;
    QVERIFY(f.ShowAndWait());
    f.panel.Redraw();
    // Exactly one also shows that showing the panel did not call OnRedraw by itself.
    QCOMPARE(f.redraws, 1);
    CheckPictureBound(f.bindingAtRedraw, f.panel);
}

void TestGLPanel::paintPresentsThePictureWithoutARedraw()
{
    Fixture f;
    QVERIFY(f.ShowAndWait());
    f.panel.MakeCurrent();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A mark in the lower left corner of the picture (GL's rows go up).
    glEnable(GL_SCISSOR_TEST);
    // Covers columns 0 to 63 and rows 0 to 31. Width and height differ, so a flipped or transposed
    // picture fails the checks below.
    glScissor(0, 0, 64, 32);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test would also clip later clears and blits, so it must be off before the
    // picture is presented.
    glDisable(GL_SCISSOR_TEST);
    f.panel.Swap();

    const QImage shown = f.panel.grabFramebuffer();
    f.panel.repaint();
    const qreal dpr = f.panel.devicePixelRatio();
    QCOMPARE(shown.size(), QSize(qRound(512 * dpr), qRound(512 * dpr)));
    const int d = qRound(dpr);
    // Scaled to device pixels, upright: the mark is at the bottom left.
    QCOMPARE(QColor(shown.pixel(0, shown.height() - 1)), QColor(Qt::red));
    // The two pixels on either side of each edge are tested. At ratio 2 the mark is 128 by 64 in a
    // 1024-pixel square: (127, 960) is its last red corner, while (128, 1023) and (0, 959) just
    // outside are black.
    QCOMPARE(QColor(shown.pixel(64 * d - 1, shown.height() - 32 * d)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(64 * d, shown.height() - 1)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(0, shown.height() - 32 * d - 1)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::black));

    // The paints drew nothing: no redraw, the picture as it was, and the
    // drawing state back for the next drawer even where Qt's viewport is larger.
    QCOMPARE(f.redraws, 0);
    QCOMPARE(PicturePixel(f.panel, 0, 0), qRgb(255, 0, 0));
    QCOMPARE(PicturePixel(f.panel, 64, 0), qRgb(0, 0, 0));
    // PicturePixel has just called MakeCurrent, so this reads the state which that call leaves
    // behind after the paints.
    CheckPictureBound(CurrentBinding(), f.panel);
}

void TestGLPanel::mouseHooks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("pos");
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << Qt::LeftButton
                                << Qt::MouseButtons(Qt::LeftButton) << Qt::KeyboardModifiers() << QPointF(10, 20);
    QTest::newRow("right press with shift")
        << int(QEvent::MouseButtonPress) << Qt::RightButton << Qt::MouseButtons(Qt::RightButton)
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(511, 0);
    // Both coordinates lie outside the 512-pixel panel, so clamping them or dropping the event
    // would fail the test.
    QTest::newRow("drag outside the panel")
        << int(QEvent::MouseMove) << Qt::NoButton << Qt::MouseButtons(Qt::MiddleButton)
        << Qt::KeyboardModifiers(Qt::AltModifier) << QPointF(-30, 600);
    // On a release, the button that went up is named in button but is no longer among buttons.
    QTest::newRow("left release with alt") << int(QEvent::MouseButtonRelease) << Qt::LeftButton
                                           << Qt::MouseButtons() << Qt::KeyboardModifiers(Qt::AltModifier)
                                           << QPointF(256, 256);
}

void TestGLPanel::mouseHooks()
{
    QFETCH(int, type);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, pos);
    TGLPanel panel;
    QList<std::pair<int, PanelMouseEvent>> seen;
    // Each hook tags its entry with its own event type, so an event delivered to the wrong hook
    // shows up in the comparison of first.
    panel.OnMouseDown = [&](const PanelMouseEvent& e) { seen.append({int(QEvent::MouseButtonPress), e}); };
    panel.OnMouseMove = [&](const PanelMouseEvent& e) { seen.append({int(QEvent::MouseMove), e}); };
    panel.OnMouseUp = [&](const PanelMouseEvent& e) { seen.append({int(QEvent::MouseButtonRelease), e}); };

    // The panel is never shown: the event goes straight to it, and sendEvent returns only after it
    // was handled, so seen is complete on the next line.
    QMouseEvent event(QEvent::Type(type), pos, panel.mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(&panel, &event);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].first, type);
    QCOMPARE(seen[0].second.button, button);
    QCOMPARE(seen[0].second.buttons, buttons);
    QCOMPARE(seen[0].second.modifiers, modifiers);
    QCOMPARE(seen[0].second.pos, pos);
}

void TestGLPanel::releaseFreesWithTheContextCurrent()
{
    // Held by pointer so that the test can choose when the panel is destroyed, while the locals
    // captured by the release hook are still alive.
    auto f = std::make_unique<Fixture>();
    QVERIFY(f->ShowAndWait());
    int releases = 0;
    bool current = false;
    f->panel.OnGLRelease = [&] {
        ++releases;
        // Checked during the release, since GL objects can be deleted only while a context is
        // current; after reset() the answer would mean nothing.
        current = QOpenGLContext::currentContext() != nullptr;
    };
    f.reset();
    QCOMPARE(releases, 1);
    QVERIFY(current);
}

QTEST_MAIN(TestGLPanel)
#include "tst_glpanel.moc"
