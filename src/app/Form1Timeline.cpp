// The "Timeline" dock: keyframed animation in the window (TimelineCommands
// on the document's timeline, TimelinePanel in a dock under the panel), the
// animation file commands in "File", and how a moment of the timeline is
// shown.
#include "app/AnimationLoop.h"
#include "app/Form1.h"
#include "app/FrameNumbersPanel.h"
#include "app/KeepOnScreen.h"
#include "app/SetupControlsView.h"
#include "app/TimelineCommands.h"
#include "app/TimelinePanel.h"
#include "app/WalkLookPanel.h"
#include "document/UndoHistory.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

void TForm1::ConnectTimelineHandlers()
{
    timelinePanel = new TimelinePanel;
    timelinePanel->setObjectName(QStringLiteral("timelinePanel"));
    TimelineDock = new QDockWidget(tr("Timeline"), this);
    TimelineDock->setObjectName(QStringLiteral("TimelineDock"));
    TimelineDock->setWidget(timelinePanel);
    addDockWidget(Qt::BottomDockWidgetArea, TimelineDock);
    TimelineDock->hide(); // the window opens as it always did; "View" shows the timeline
    connect(TimelineDock, &QDockWidget::topLevelChanged, TimelineDock, [this](bool floating) {
        if (floating)
            QTimer::singleShot(0, TimelineDock, [this] { KeepOnScreen(TimelineDock); });
    });

    TimelineWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.timer = Timer1;
    window.showMoment = [this](const Setup& setup, bool still) { ShowTimelineMoment(setup, still); };
    window.redraw = [this] { RedrawSequence(false); };
    window.holdAnimation = [this](bool held) { animation->SetHeldForPlayback(held); };
    window.record = [this](const QString& text, const QString& mergeKey, const std::function<void()>& change) {
        history->Record(text, mergeKey, -1, change);
        UpdateTitle();
    };
    window.reportError = [this](const QString& message) { ReportError(message); };
    timeline = new TimelineCommands(document, *timelinePanel, std::move(window));

    OpenAnimation1 = new QAction(tr("Open animation..."), File1);
    OpenAnimation1->setObjectName(QStringLiteral("OpenAnimation1"));
    SaveAnimationAs1 = new QAction(tr("Save animation as..."), File1);
    SaveAnimationAs1->setObjectName(QStringLiteral("SaveAnimationAs1"));
    File1->insertAction(About1, OpenAnimation1);
    File1->insertAction(About1, SaveAnimationAs1);
    File1->insertSeparator(About1);
    connect(OpenAnimation1, &QAction::triggered, this, [this] {
        RunHandler([this] { return timeline->OpenAnimation(); }, [this](const QString& m) { ReportError(m); });
        TimelineDock->show();
    });
    connect(SaveAnimationAs1, &QAction::triggered, this, [this] {
        RunHandler([this] { return timeline->SaveAnimationAs(); }, [this](const QString& m) { ReportError(m); });
    });

    QAction* show = TimelineDock->toggleViewAction();
    show->setObjectName(QStringLiteral("Timeline1"));
    show->setText(tr("Timeline"));
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    View1->addAction(show);
}

void TForm1::ShowTimelineMoment(const Setup& s, bool still)
{
    // "Animate" and "Rotate animation" stay as the user set them: they say
    // how the window previews, and the timeline's own rotation is in the
    // frames already.
    const SetupControls preview = document.controls();
    // The frames and the settings as a set-up file's are applied; the
    // window keeps "Show frames" in the model.
    document.Apply(s);
    model.showframes = s.annotate;
    document.controls().animate = preview.animate;
    document.controls().rotate = preview.rotate;
    setupView->ShowDocument();
    frameNumbers->RequestRefresh();
    if (still)
        DrawStillPicture();
}
