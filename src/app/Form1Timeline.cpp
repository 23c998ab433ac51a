// The "Timeline" dock: keyframed animation in the window (TimelineCommands
// on the document's timeline, TimelinePanel in a dock under the panel), the
// animation file commands in "File", and how a moment of the timeline is
// shown.
#include "app/AnimationLoop.h"
#include "app/FileCommands.h"
#include "app/Form1.h"
#include "app/FrameNumbersPanel.h"
#include "app/KeepOnScreen.h"
#include "app/PanelRedraw.h"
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

// Hands the timeline its access to the window as a set of callbacks, so playback, undo recording,
// errors and the save question all run through this form. BuildTimelineDock comes before the first
// use of the dock and its panel, and BuildAnimationFileItems before its two actions are connected.
// Moments come back through ShowTimelineMoment, which passes the set-up to setupView as a preview.
void TForm1::ConnectTimelineHandlers()
{
    ui.BuildTimelineDock(*this);
    KeepOnScreenWhenFloating(ui.TimelineDock);

    TimelineWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.timer = ui.Timer1;
    window.showMoment = [this](const Setup& setup, bool still) { ShowTimelineMoment(setup, still); };
    window.redraw = [this] { RedrawSequence(false); };
    // Like the other callbacks, this reads its member when it is called, so animation has to exist
    // by the first call, not yet here.
    window.holdAnimation = [this](bool held) { animation->SetHeldForPlayback(held); };
    window.record = [this](const QString& text, const QString& mergeKey, const std::function<void()>& change) {
        RecordStep(text, mergeKey, change);
    };
    window.reportError = [this](const QString& message) { ReportError(message); };
    window.maybeSaveSetup = [this] { return fileCommands->MaybeSaveChanges(); };
    timeline = new TimelineCommands(document, *ui.timelinePanel, std::move(window));

    ui.BuildAnimationFileItems();
    connect(ui.OpenAnimation1, &QAction::triggered, this, [this] {
        RunHandler([this] { return timeline->OpenAnimation(); }, [this](const QString& m) { ReportError(m); });
        // The dock is shown after the handler whatever OpenAnimation returned.
        ui.TimelineDock->show();
    });
    connect(ui.SaveAnimationAs1, &QAction::triggered, this, [this] {
        RunHandler([this] { return timeline->SaveAnimationAs(); }, [this](const QString& m) { ReportError(m); });
    });

}

void TForm1::ShowTimelineMoment(const Setup& s, bool still)
{
    setupView->ShowPreview(s);
    // A request rather than Refresh: moments may follow each other faster than the numbers panel's
    // 50 ms timer.
    ui.frameNumbers->RequestRefresh();
    if (still)
        panelRedraw->DrawStill();
}
