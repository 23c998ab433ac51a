// "Fit frames to picture...": FitCommands on the document, with the source
// picture the collage shows as the target.
#include "app/FitCommands.h"
#include "app/Form1.h"
#include "app/FrameNumbersPanel.h"
#include "app/PanelRedraw.h"
#include "app/SetupControlsView.h"
#include "app/SourcePictureCommands.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

void TForm1::ConnectFitHandlers()
{
    FitWindow window;
    window.widget = this;
    window.timer = ui.Timer1;
    window.sourcePicture = [this](QString* error) { return sourcePictures->ShownPicture(error); };
    window.showModel = [this] {
        // The fitted set comes with its brightness: the box and the track
        // bar show it, so that nothing writes their old value back.
        setupView->ShowDocument();
        ui.frameNumbers->RequestRefresh();
        panelRedraw->DrawStill();
    };
    window.record = [this](const QString& text, const std::function<void()>& change) {
        RecordStep(text, {}, change);
    };
    window.reportError = [this](const QString& message) { ReportError(message); };
    fitCommands = new FitCommands(document, std::move(window));

    const auto fit = [this] {
        RunHandler([this] { return fitCommands->Fit(); }, [this](const QString& m) { ReportError(m); });
    };
    connect(ui.butfit, &QPushButton::clicked, this, fit);
    QAction* action = new QAction(tr("Fit frames to picture..."), this);
    action->setObjectName(QStringLiteral("FitFrames1"));
    connect(action, &QAction::triggered, this, fit);
    ui.Edit1->addAction(action);
}
