/*
 * Fills the source display list from a file or the built-in disc, then copies it to the panel and
 * the iteration texture. Filling and showing are separate steps that meet in imagesrc_, which is
 * updated right after the list is made. The commands make the panel's context current themselves,
 * while MakeDefaultImage and EnsureSourcePicture leave that to the caller.
 */
#include "app/SourcePictureCommands.h"

#include "GLPanel/GLPanel.h"
#include "app/AnimationLoop.h"
#include "app/Dialogs.h"
#include "io/SourcePicture.h"
#include "render/SourceImage.h"

#include <QByteArray>
#include <QImageReader>
#include <QStringList>

#include <optional>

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

SourcePictureCommands::SourcePictureCommands(Window window) : window_(window) {}

QString SourcePictureCommands::Load()
{
    // An empty string means loaded or cancelled alike, so both go on to the copy; only an error
    // stops here.
    const QString error = LoadSourceImage();
    if (!error.isEmpty())
        return error;
    // Also after a cancel: the panel and the texture then show the current
    // source picture again, as "Reload image" does.
    CopySourceToTexture();
    return {};
}

void SourcePictureCommands::Reload()
{
    CopySourceToTexture();
}

void SourcePictureCommands::UseDefault()
{
    TGLPanel* panel = window_.panel;
    if (!panel->HasContext())
        return;
    panel->MakeCurrent();
    MakeDefaultImage();
    CopySourceToTexture();
}

void SourcePictureCommands::Clear()
{
    TGLPanel* panel = window_.panel;
    if (!panel->HasContext())
        return;
    panel->MakeCurrent();
    ClearPictureAndTexture(panel->PictureSize());
    panel->Swap();
}

QString SourcePictureCommands::LoadDropped(const QString& name)
{
    // Held until return, so the copy below runs under the pause too; in Load() the pause ends with
    // LoadSourceImage().
    const auto pause = window_.animation->Pause();
    const QString error = LoadSourceImageFile(name);
    if (error.isEmpty())
        CopySourceToTexture();
    return error;
}

QString SourcePictureCommands::LoadSourceImage()
{
    const auto pause = window_.animation->Pause();
    const QString name = window_.dialogs->OpenFileName(window_.widget, QStringLiteral("Load image"), OpenPictureFilter());
    if (name.isEmpty())
        return {};
    return LoadSourceImageFile(name);
}

QString SourcePictureCommands::LoadSourceImageFile(const QString& name)
{
    QString error;
    const std::optional<SourcePicture> pic = LoadSourcePicture(name, &error);
    if (!pic)
        return error;
    TGLPanel* panel = window_.panel;
    if (!panel->HasContext())
        return QStringLiteral("The picture cannot be shown: the panel has no OpenGL context.");
    panel->MakeCurrent();
    MakeSourceList(pic->texels.data(), pic->texWidth, pic->texHeight, pic->width, pic->height);
    imagesrc_ = {name, pic->width, pic->height, true};
    window_.dialogs->FileUsed(name, OpenPictureFilter());
    return {};
}

// The :: on the inner call picks the free function; without it the member would call itself
// without end.
void SourcePictureCommands::MakeDefaultImage()
{
    ::MakeDefaultImage();
    // The single space marks the disc: ShownPicture() compares with it to tell the disc from a
    // file name.
    imagesrc_ = {QStringLiteral(" "), kDefaultImageSide, kDefaultImageSide, true};
}

void SourcePictureCommands::CopySourceToTexture()
{
    TGLPanel* panel = window_.panel;
    if (!panel->HasContext())
        return;
    panel->MakeCurrent();
    ::CopySourceToTexture(panel->PictureSize());
    panel->Swap();
}

void SourcePictureCommands::EnsureSourcePicture()
{
    // After ContextReleased() this is false even if a file had been loaded, and the disc then
    // takes that file's place in the list and the record.
    if (!imagesrc_.defined)
        MakeDefaultImage();
}

std::optional<SourcePicture> SourcePictureCommands::ShownPicture(QString* error) const
{
    // With no list defined the disc is returned, matching what EnsureSourcePicture() would make.
    if (imagesrc_.defined && imagesrc_.filename != QStringLiteral(" "))
        return LoadSourcePicture(imagesrc_.filename, error);
    SourcePicture disc;
    disc.width = disc.height = disc.texWidth = disc.texHeight = kDefaultImageSide;
    disc.texels = DefaultImageTexels();
    return disc;
}
