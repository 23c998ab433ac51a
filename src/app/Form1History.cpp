// Undo and redo, unsaved work and the frame numbers panel: the window's side
// of the undo history. The window records (RecordAction, the mouse handlers,
// the panel and the nudge keys) and replays (ShowRestoredState); what a step
// is lives in edit/UndoStep.h, the stack in TUndoHistory.
#include "app/Form1.h"

#include "app/FileCommands.h"
#include "app/FrameNumbersPanel.h"
#include "app/KeepOnScreen.h"
#include "app/NudgeKeys.h"
#include "app/SetupControlsView.h"
#include "app/StepNames.h"
#include "app/TimelineCommands.h"
#include "document/UndoHistory.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

void TForm1::ConnectHistoryHandlers()
{
    history = &document.history();
    // The history reads the recorded settings from the document, which
    // hears each control's change before the control's handler runs.
    history->SetWindow([this] { return setupView->Recorded(); },
                       [this](const WindowSettings& w) { ShowRestoredState(w); });
    connect(&document, &SetupDocument::CleanChanged, this, &TForm1::UpdateTitle);
    connect(&document, &SetupDocument::FileNameChanged, this, &TForm1::UpdateTitle);

    const ErrorReporter report = [this](const QString& m) { ReportError(m); };
    ui.frameNumbers = new TFrameNumbersPanel(
        model, [this](const QString& text, const std::function<void()>& change) { RecordEdit(text, {}, change); },
        report);
    ui.BuildFrameNumbersDock(*this, ui.frameNumbers);
    connect(ui.FrameNumbersDock, &QDockWidget::visibilityChanged, ui.frameNumbers, [this](bool visible) {
        if (visible)
            ui.frameNumbers->Refresh();
    });
    // The panel floats only when the user drags it out, and a floating
    // panel is kept on the screen.
    KeepOnScreenWhenFloating(ui.FrameNumbersDock);

    new TNudgeKeys(ui.GLPanel1, model,
                   [this](const QString& text, const QString& key, const std::function<void()>& change) {
                       RecordEdit(text, key, change);
                   });

    ui.BuildEditMenu(*this, *history);

    history->SyncWindow(); // the controls' start-up settings are where the first step starts
}

void TForm1::RecordAction(QObject* control, const std::function<void()>& run)
{
    const std::optional<StepName> name = history ? StepNameFor(control) : std::nullopt;
    if (!name) {
        run();
        return;
    }
    history->Record(name->text, name->mergeKey, name->mergeWindowMs, run);
    UpdateTitle();
}

void TForm1::RecordStep(const QString& text, const QString& mergeKey, const std::function<void()>& change)
{
    history->Record(text, mergeKey, -1, change);
    UpdateTitle();
}

void TForm1::RecordEdit(const QString& text, const QString& mergeKey, const std::function<void()>& change)
{
    RunHandler([&] { history->Record(text, mergeKey, -1, [&] {
        change();
        RedrawSequence(true);
    }); }, [this](const QString& m) { ReportError(m); });
    UpdateTitle();
}

void TForm1::ShowRestoredState(const WindowSettings& w)
{
    setupView->ShowRecorded(w);
    // The restored set is drawn from white, as after "Open...": an edit
    // undone may have left a black picture (a flat map, no brightness),
    // from which the image-based iteration can never come back.
    butrefillClick(ui.butrefill);
    RedrawSequence(true);
    ui.frameNumbers->Refresh();
    UpdateTitle();
}

void TForm1::UpdateTitle()
{
    setWindowTitle(fileCommands->Title());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The set-up first, then the timeline's keys: each has its own file.
    if (fileCommands->MaybeSaveChanges() && timeline->MaybeSaveTimeline())
        event->accept();
    else
        event->ignore();
}
