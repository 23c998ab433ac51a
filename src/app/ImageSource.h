// The source picture's record, kept by the main window beside display list
// 34 (which holds the picture itself on the graphics card).
#pragma once

#include <QString>

struct TIMAGESOURCE {
    QString filename;      // the last picture file loaded; " " for the built-in disc
    int width = 0;         // picture width in pixels, at most 512
    int height = 0;        // picture height in pixels, at most 512
    bool defined = false;  // display list 34 holds a source picture
};
