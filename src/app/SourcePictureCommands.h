// SourcePictureCommands: the source picture of the "Images" page, which the
// collage shows in every frame and the refill commands can start from:
// "Load image", "Reload image", "Default image", "Clear", and a picture file
// dropped on the window.
//
// The picture itself lives on the graphics card (display list 34,
// render/SourceImage.h); imagesrc() records what the list holds. Loading
// reads the whole file first: a cancel changes nothing, and a file that
// cannot be read returns its message (naming the file) with the picture and
// the record as they were. Showing the picture (CopySourceToTexture) puts it
// over the whole panel and into the iteration texture, so the next redraw
// iterates from it; nothing is marked changed and the scene is not redrawn.
// Without the panel's GL context the commands do nothing (loading says so).
// The animation timer is held while the file dialog is open.
#pragma once

#include "app/ImageSource.h"
#include "io/SourcePicture.h"

#include <QString>

#include <optional>

class AnimationLoop;
class Dialogs;
class QWidget;
class TGLPanel;

class SourcePictureCommands {
public:
    struct Window {
        QWidget* widget = nullptr;          // parent of the file dialog
        Dialogs* dialogs = nullptr;         // answers the file dialog
        TGLPanel* panel = nullptr;          // where the picture is shown
        AnimationLoop* animation = nullptr; // held while the dialog is open
    };
    explicit SourcePictureCommands(Window window);

    // "Load image": asks for a file and loads it, then shows the source
    // picture, also after a cancel (as "Reload image" does).
    QString Load();
    void Reload();      // "Reload image": shows the source picture again
    void UseDefault();  // "Default image": the built-in disc, shown
    void Clear();       // "Clear": the panel and the iteration texture black
    // A picture file dropped on the window: loaded and shown, the timer held.
    QString LoadDropped(const QString& name);

    // Asks for a picture file and makes display list 34 from it.
    QString LoadSourceImage();
    // The same without the dialog.
    QString LoadSourceImageFile(const QString& name);
    // The built-in white disc into display list 34. REQUIRES: context current.
    void MakeDefaultImage();
    void CopySourceToTexture();
    // The collage shows the source picture in every frame: the image-based
    // renderer calls this at each redraw while "Collage" is on, and the
    // built-in disc is made when no source picture exists yet.
    // REQUIRES: context current.
    void EnsureSourcePicture();
    // The context is gone, and display list 34 with it.
    void ContextReleased() { imagesrc_.defined = false; }

    const TIMAGESOURCE& imagesrc() const { return imagesrc_; }
    // The picture the collage shows, as pixels (the target of a fit): the
    // loaded picture, read again from its file, or the built-in disc. A
    // file that cannot be read gives std::nullopt and the reason in `error`.
    std::optional<SourcePicture> ShownPicture(QString* error) const;

private:
    Window window_;
    TIMAGESOURCE imagesrc_; // what display list 34 holds
};
