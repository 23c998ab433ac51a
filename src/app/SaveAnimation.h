// "Save animation" once the name and the count are known: the pictures go to
// a video when the name has a video extension (.mp4, .webm, .gif), otherwise
// to the numbered picture series of old (AnimationFileName), picture for
// picture and byte for byte as before. The frames are the panel's, one redraw
// apart, drawn by the caller's redraw sequence, with ExportProgress between
// them. A picture of odd side goes into an MP4 or WebM without its last
// column and row (VideoSideFor).
//
// Returns the message for the user, or an empty string when the animation
// was written or the user cancelled it (nothing of it is then left on disk;
// what was drawn stays drawn).
#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

struct PanelFrames {
    int size = 0;                   // the picture's side in pixels
    std::function<QImage()> grab;   // the picture shown now
    std::function<void()> redraw;   // the redraw sequence
};

// REQUIRES: count >= 1.
QString SaveAnimation(QWidget* parent, const QString& chosen, int count, int fps, const PanelFrames& panel);

// The file dialog's filter: the picture series first, as before, then videos.
QString SaveAnimationFilter();
