#include "app/StatusReadout.h"

#include "GLPanel/GLPanel.h"
#include "model/Model.h"
#include "edit/Gesture.h"
#include "render/GrabPicture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <utility>

TStatusReadout::TStatusReadout(const StatusSources& sources) : QObject(sources.window), sources_(sources)
{
    setObjectName(QStringLiteral("StatusReadout"));
    sources_.window->statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    clock_.start();
    // Moves without a button reach the panel's mouse hook too, which only
    // acts while a button is held.
    sources_.panel->setMouseTracking(true);
    sources_.panel->installEventFilter(this);

    // Every picture comes through the redraw: the selection, the number of
    // maps and the frame rate change with one.
    sources_.panel->OnRedraw = [this, dispatch = sources_.panel->OnRedraw] {
        if (dispatch)
            dispatch();
        afterRedraw_ = true;
        RequestUpdate();
    };
    connect(sources_.animate, &QCheckBox::toggled, this, [this] {
        blackSinceMs_ = -1;
        RequestUpdate();
    });
    connect(sources_.imageMethod, &QRadioButton::toggled, this, [this] {
        blackSinceMs_ = -1;
        RequestUpdate();
    });
    Update();
}

bool TStatusReadout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sources_.panel) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            // Where the picture is shown within the panel, as the editing reads it.
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            const QRectF shown = sources_.panel->PictureRect();
            const Vec2 m = PanelToModel(p.x() - shown.x(), p.y() - shown.y(), shown.width(), shown.height());
            ShowPointer(m.x, m.y);
            break;
        }
        case QEvent::Leave:
            pointer_.clear();
            Show();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            RequestUpdate(); // a click may select another frame
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TStatusReadout::RequestUpdate()
{
    // A tick may draw several pictures: one update after them all.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        // Read back between ticks, never inside one: a tick draws as many
        // pictures as fit in its time, and the read-back must not take it.
        if (std::exchange(afterRedraw_, false))
            CheckBlack();
        Update();
    });
}

void TStatusReadout::CheckBlack()
{
    // The animation's pictures, not a "Step" or an edit while it stands.
    const bool animating = sources_.timer->isActive() && sources_.imageMethod->isChecked();
    const qint64 now = clock_.elapsed();
    if (!animating || !sources_.panel->HasContext()) {
        blackSinceMs_ = -1;
        return;
    }
    if (lastCheckMs_ >= 0 && now - lastCheckMs_ < kBlackCheckMs)
        return;
    lastCheckMs_ = now;
    // The iteration's own picture: the frame outlines drawn over the panel
    // would keep it from ever being all black.
    sources_.panel->MakeCurrent();
    if (!IterationTextureIsBlack())
        blackSinceMs_ = -1;
    else if (blackSinceMs_ < 0)
        blackSinceMs_ = now;
}

void TStatusReadout::ShowPointer(double x, double y)
{
    const QLocale locale;
    pointer_ = QStringLiteral("x %1  y %2").arg(locale.toString(x, 'f', 3), locale.toString(y, 'f', 3));
    Show();
}

void TStatusReadout::Update()
{
    const Model& m = *sources_.model;
    frame_ = m.selframe > 0    ? QStringLiteral("Frame %1").arg(m.selframe)
             : m.selframe == 0 ? QStringLiteral("Base frame")
                               : QStringLiteral("No frame selected");
    const int maps = std::max(0, m.nframes - 1);
    maps_ = maps == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(maps);
    // The run group's label holds the rate ("Fps: 123.4"); the bar shows the number.
    const QString rate = sources_.frameRate->text().section(QLatin1Char(':'), 1).trimmed();
    fps_ = rate.isEmpty() ? QString() : rate + QStringLiteral(" fps");
    black_ = sources_.animate->isChecked() && blackSinceMs_ >= 0 && clock_.elapsed() - blackSinceMs_ >= kBlackMs;
    still_ = m.rotanim && m.nframes > 1
             && std::all_of(m.frames.begin(), m.frames.begin() + m.nframes, [](const TFrame& f) { return f.vrot == 0.0; });
    Show();
}

void TStatusReadout::Show()
{
    // One message, not labels: a label's new text asks the window for a new
    // layout, which resizes the panel and restarts a picture that follows
    // the window's size. A message only repaints the bar.
    QStringList fields;
    if (black_)
        fields << QLatin1String(kBlackHint);
    if (still_)
        fields << QLatin1String(kStillHint);
    for (const QString& f : {pointer_, frame_, maps_, fps_})
        if (!f.isEmpty())
            fields << f;
    const QString text = fields.join(QStringLiteral("   |   "));
    QStatusBar* bar = sources_.window->statusBar();
    if (bar->currentMessage() != text)
        bar->showMessage(text);
}
