// "Save image" and "Save animation": the panel's picture to a BMP or PNG
// file, and pictures one redraw apart, or the moments of the keyframed
// timeline, to a picture series or a video (SaveAnimation.h), each after the file dialog and the question about the
// files it would replace. The animation timer is held while a command runs
// and put back as it was, also after a failure. Failures come back as the
// message for the user; a cancel anywhere writes nothing.
#pragma once

#include "animation/KeyedAnimation.h"
#include "app/SaveAnimation.h"

#include <QObject>
#include <QString>

#include <functional>

class Dialogs;
class QTimer;
class QWidget;
class TGLPanel;

// What the commands need of the window.
struct ExportWindow {
    QWidget* widget = nullptr;  // parent of the dialogs and of the commands' object
    Dialogs* dialogs = nullptr;
    QTimer* timer = nullptr;    // the animation timer, held while a command runs
    TGLPanel* panel = nullptr;  // the picture shown
    std::function<void()> redraw;            // one redraw of the panel (the redraw sequence)
    std::function<QString()> frameCountText; // "#frames:" as the user typed it
    std::function<int()> videoFps;           // "Video fps:"
};

class ExportCommands : public QObject {
    Q_OBJECT
public:
    explicit ExportCommands(ExportWindow window);

    // The picture as shown when the command is given (read before the
    // dialog), to the name chosen (".bmp" added when it has no picture
    // extension).
    QString SaveImage();
    // "#frames:" pictures, one redraw apart; a count of zero or less writes
    // nothing, a text that is no number is refused with its message.
    QString SaveAnimationFiles();
    // The keyframed timeline instead: `count` moments across one period
    // (PictureTime), each drawn by `drawMoment` before it is grabbed, at the
    // timeline's frames a second. REQUIRES: the timeline can be drawn.
    QString SaveTimelineFiles(const KeyedAnimation& animation, int count,
                              const std::function<void(const Setup&)>& drawMoment);

private:
    // The question about the files it replaces, then the pictures written.
    QString WriteAnimation(const QString& chosen, int count, int fps, const PanelFrames& frames);

    ExportWindow window_;
};
