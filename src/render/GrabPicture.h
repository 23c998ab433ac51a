// Reading the picture back to the CPU, for export. The bytes are what OpenGL
// returns: red, green, blue per pixel, rows from the bottom row of the
// picture up, 3 * size bytes per row with no gap between rows. Turning the
// rows upright is the exporter's business.
//
// REQUIRES: a current context with the picture buffer bound for reading,
// holding the picture last drawn.
#pragma once

#include <vector>

std::vector<unsigned char> GrabPicture(int size);
