// The "Images" page: the source picture's commands (SourcePictureCommands)
// and the exports (ExportCommands), and the export of the timeline's
// moments drawn in the window.
#include "app/Form1.h"

#include "app/ExportCommands.h"
#include "app/SourcePictureCommands.h"
#include "app/TimelineCommands.h"
#include "document/UndoHistory.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

void TForm1::ConnectPictureHandlers()
{
    SourcePictureCommands::Window pictures;
    pictures.widget = this;
    pictures.dialogs = &dialogs_;
    pictures.panel = ui.GLPanel1;
    pictures.animation = animation;
    sourcePictures = std::make_unique<SourcePictureCommands>(pictures);

    ExportWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.timer = ui.Timer1;
    window.panel = ui.GLPanel1;
    window.redraw = [this] { RedrawSequence(true); };
    window.frameCountText = [this] { return ui.ud_nframe->cleanText(); };
    window.videoFps = [this] { return ui.cbfps->currentData().toInt(); };
    exportCommands = new ExportCommands(std::move(window));

    Bind(ui.Button2, &QPushButton::clicked, &TForm1::Button2Click);
    Bind(ui.Button3, &QPushButton::clicked, &TForm1::Button3Click);
    Bind(ui.Button1, &QPushButton::clicked, &TForm1::Button1Click);
    Bind(ui.Button5, &QPushButton::clicked, &TForm1::Button5Click);
    Bind(ui.butsave, &QPushButton::clicked, &TForm1::butsaveClick);
    Bind(ui.Button9, &QPushButton::clicked, &TForm1::Button9Click);
}

QString TForm1::Button2Click()
{
    return sourcePictures->Load();
}

void TForm1::Button3Click()
{
    sourcePictures->Reload();
}

void TForm1::Button1Click()
{
    sourcePictures->UseDefault();
}

void TForm1::Button5Click()
{
    sourcePictures->Clear();
}

QString TForm1::butsaveClick()
{
    return exportCommands->SaveImage();
}

QString TForm1::Button9Click()
{
    const std::optional<KeyedAnimation> keyed = timeline->Renderable();
    if (!keyed)
        return exportCommands->SaveAnimationFiles();
    // The timeline's moments are drawn in the window one after another;
    // afterwards the set-up shown before comes back, so the export leaves
    // no step behind and no set-up changed.
    timeline->Pause();
    const Setup shown = document.ToSetup();
    QString error;
    history->Record(QStringLiteral("Save animation"), {}, -1, [&] {
        error = exportCommands->SaveTimelineFiles(*keyed, timeline->PictureCount(),
                                                  [this](const Setup& moment) { ShowTimelineMoment(moment, true); });
        ShowTimelineMoment(shown, true);
    });
    return error;
}
