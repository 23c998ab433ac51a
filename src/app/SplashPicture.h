// The splash picture: a coloured spiral attractor on black with the
// program's title and a credit line, drawn by a small chaos game over two
// maps built with the model's placement operations.
//
// It draws from its own generator, never the program's: the program's random
// sequence is fixed from the start (the default set's rotation speeds depend
// on it), and the splash must not move it.
#pragma once

#include <QImage>

// A size x size RGB picture; the same picture at every call.
QImage MakeSplashPicture(int size = 296);
