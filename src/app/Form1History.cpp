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
    frameNumbers = new TFrameNumbersPanel(
        model,
        [this, report](const QString& text, const std::function<void()>& change) {
            RunHandler([&] { history->Record(text, {}, -1, [&] {
                change();
                RedrawSequence(true);
            }); }, report);
            UpdateTitle();
        },
        report);
    FrameNumbersDock = new QDockWidget(tr("Frame numbers"), this);
    FrameNumbersDock->setObjectName(QStringLiteral("FrameNumbersDock"));
    FrameNumbersDock->setWidget(frameNumbers);
    addDockWidget(Qt::RightDockWidgetArea, FrameNumbersDock);
    // The panel is docked beside the controls; it floats only when the user
    // drags it out, and a floating panel is kept on the screen.
    FrameNumbersDock->hide(); // the window opens as it always did; the Edit menu shows the panel
    connect(FrameNumbersDock, &QDockWidget::visibilityChanged, frameNumbers, [this](bool visible) {
        if (visible)
            frameNumbers->Refresh();
    });
    connect(FrameNumbersDock, &QDockWidget::topLevelChanged, FrameNumbersDock, [this](bool floating) {
        if (floating)
            QTimer::singleShot(0, FrameNumbersDock, [this] { KeepOnScreen(FrameNumbersDock); });
    });

    new TNudgeKeys(GLPanel1, model,
                   [this, report](const QString& text, const QString& key, const std::function<void()>& change) {
                       RunHandler([&] { history->Record(text, key, -1, [&] {
                           change();
                           RedrawSequence(true);
                       }); }, report);
                       UpdateTitle();
                   });

    QMenu* edit = EditMenu();
    QAction* numbers = FrameNumbersDock->toggleViewAction();
    numbers->setObjectName(QStringLiteral("FrameNumbers1"));
    numbers->setText(tr("Frame numbers"));
    edit->addAction(numbers);

    history->SyncWindow(); // the controls' start-up settings are where the first step starts
}

QMenu* TForm1::EditMenu()
{
    if (Edit1)
        return Edit1;
    // File, Edit, then the rest, as desktop programs order them.
    Edit1 = new QMenu(tr("Edit"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    const QList<QAction*> menus = menuBar()->actions();
    const int afterFile = menus.indexOf(File1->menuAction()) + 1;
    menuBar()->insertMenu(afterFile < menus.size() ? menus[afterFile] : nullptr, Edit1);
    Undo1 = history->CreateUndoAction(this);
    Redo1 = history->CreateRedoAction(this);
    Edit1->addAction(Undo1);
    Edit1->addAction(Redo1);
    Edit1->addSeparator();
    return Edit1;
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

void TForm1::ShowRestoredState(const WindowSettings& w)
{
    setupView->ShowRecorded(w);
    // The restored set is drawn from white, as after "Open...": an edit
    // undone may have left a black picture (a flat map, no brightness),
    // from which the image-based iteration can never come back.
    butrefillClick(butrefill);
    RedrawSequence(true);
    frameNumbers->Refresh();
    UpdateTitle();
}

void TForm1::UpdateTitle()
{
    setWindowTitle(fileCommands->Title());
}

bool TForm1::MaybeSaveChanges()
{
    return fileCommands->MaybeSaveChanges();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The set-up first, then the timeline's keys: each has its own file.
    if (MaybeSaveChanges() && timeline->MaybeSaveTimeline())
        event->accept();
    else
        event->ignore();
}
