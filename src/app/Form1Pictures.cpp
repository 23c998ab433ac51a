// The source picture and picture export: the "Images" page.
#include "app/Form1.h"
#include "app/TimelineCommands.h"
#include "document/UndoHistory.h"

#include "app/ExportCommands.h"
#include "app/AnimationLoop.h"
#include "io/SourcePicture.h"
#include "render/SourceImage.h"

#include <QComboBox>
#include <QImageReader>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Every picture kind this Qt can read, then everything.
QString OpenPictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

void TForm1::ConnectPictureHandlers()
{
    ExportWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.timer = Timer1;
    window.panel = GLPanel1;
    window.redraw = [this] { RedrawSequence(true); };
    window.frameCountText = [this] { return ud_nframe->cleanText(); };
    window.videoFps = [this] { return cbfps->currentData().toInt(); };
    exportCommands = new ExportCommands(std::move(window));

    Bind(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    Bind(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    Bind(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    Bind(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    Bind(butsave, &QPushButton::clicked, &TForm1::butsaveClick);
    Bind(Button9, &QPushButton::clicked, &TForm1::Button9Click);
}

QString TForm1::Button2Click()
{
    const QString error = LoadSourceImage();
    if (!error.isEmpty())
        return error;
    // Also after a cancel: the panel and the texture then show the current
    // source picture again, as "Reload image" does.
    CopySourceToTexture();
    return {};
}

void TForm1::Button3Click()
{
    CopySourceToTexture();
}

void TForm1::Button1Click()
{
    if (!GLPanel1->HasContext())
        return;
    GLPanel1->MakeCurrent();
    MakeDefaultImage();
    CopySourceToTexture();
}

void TForm1::Button5Click()
{
    if (!GLPanel1->HasContext())
        return;
    GLPanel1->MakeCurrent();
    ClearPictureAndTexture(GLPanel1->PictureSize());
    GLPanel1->Swap();
}

QString TForm1::LoadSourceImage()
{
    const auto pause = animation->Pause();
    const QString name = dialogs().OpenFileName(this, QStringLiteral("Load image"), OpenPictureFilter());
    if (name.isEmpty())
        return {};
    return LoadSourceImageFile(name);
}

QString TForm1::LoadSourceImageFile(const QString& name)
{
    QString error;
    const std::optional<SourcePicture> pic = LoadSourcePicture(name, &error);
    if (!pic)
        return error;
    if (!GLPanel1->HasContext())
        return QStringLiteral("The picture cannot be shown: the panel has no OpenGL context.");
    GLPanel1->MakeCurrent();
    MakeSourceList(pic->texels.data(), pic->texWidth, pic->texHeight, pic->width, pic->height);
    imagesrc = {name, pic->width, pic->height, true};
    dialogs_.FileUsed(name, OpenPictureFilter());
    return {};
}

void TForm1::MakeDefaultImage()
{
    ::MakeDefaultImage();
    imagesrc = {QStringLiteral(" "), kDefaultImageSide, kDefaultImageSide, true};
}

void TForm1::CopySourceToTexture()
{
    if (!GLPanel1->HasContext())
        return;
    GLPanel1->MakeCurrent();
    ::CopySourceToTexture(GLPanel1->PictureSize());
    GLPanel1->Swap();
}

void TForm1::EnsureSourcePicture()
{
    if (!imagesrc.defined)
        MakeDefaultImage();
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
