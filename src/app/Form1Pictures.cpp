// The source picture and picture export: the "Images" page.
#include "app/Form1.h"

#include "app/OverwriteQuestion.h"
#include "app/SaveAnimation.h"
#include "app/TimerPause.h"
#include "io/AnimationTarget.h"
#include "io/PictureExport.h"
#include "io/PictureNames.h"
#include "io/SourcePicture.h"
#include "render/GrabPicture.h"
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

QString SavePictureFilter()
{
    return QStringLiteral("Bitmap (*.bmp);;PNG (*.png)");
}

} // namespace

void TForm1::ConnectPictureHandlers()
{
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
    TimerPause pause(Timer1);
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
    TimerPause pause(Timer1);
    if (!GLPanel1->HasContext())
        return {};
    // Read before the dialog: the picture saved is the one shown when the
    // command was given.
    GLPanel1->MakeCurrent();
    const QImage picture = PictureFromReadBack(GrabPicture(GLPanel1->PictureSize()), GLPanel1->PictureSize());
    const QString chosen = dialogs().SaveFileName(this, QStringLiteral("Save image"), SavePictureFilter(), {});
    if (chosen.isEmpty())
        return {};
    const QString target = SaveImageFileName(chosen);
    if (!MayReplace(dialogs(), this, {target}, chosen))
        return {};
    return WritePicture(picture, target);
}

QString TForm1::Button9Click()
{
    TimerPause pause(Timer1);
    const QString chosen = dialogs().SaveFileName(this, QStringLiteral("Save animation"), SaveAnimationFilter(), {});
    if (chosen.isEmpty() || !GLPanel1->HasContext())
        return {};
    QString error;
    const std::optional<int> count = ParseFrameCount(ud_nframe->cleanText(), &error);
    if (!count)
        return error;
    if (*count <= 0)
        return {};
    // A video is the one file the dialog asked about; a series writes
    // numbered names beside it, which may exist already.
    if (!IsVideoFileName(chosen)) {
        QStringList targets;
        for (int k = 1; k <= *count; ++k)
            targets << AnimationFileName(chosen, k);
        if (!MayReplace(dialogs(), this, targets, chosen))
            return {};
    }
    // Each picture is one redraw after the one before; the panel ends one
    // redraw past the last picture.
    PanelFrames panel;
    panel.size = GLPanel1->PictureSize();
    panel.grab = [this] {
        GLPanel1->MakeCurrent();
        return PictureFromReadBack(GrabPicture(GLPanel1->PictureSize()), GLPanel1->PictureSize());
    };
    panel.redraw = [this] { RedrawSequence(true); };
    return SaveAnimation(this, chosen, *count, cbfps->currentData().toInt(), panel);
}
