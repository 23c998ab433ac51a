// One run of ifs-render, from parsed options to the picture file.
//
// Order: read the set-up file (all or nothing) and check that the method can
// draw its style; make the headless context and check the size against the
// driver; make the program's start-up draws of the generator (the GL set-up's
// two, the default set's three) so the first walk is the program's first
// walk; take the set-up over; write --save-setup; draw; read back; write the
// picture through a temporary file renamed over the target.
//
// Every check of the input (the file, the style against the method, the size
// against the driver) comes before anything is written, so a refused run
// leaves no file behind, neither the picture nor the saved set-up; both are
// written through a temporary file, so a failed write leaves what was there.
#pragma once

#include "tools/RenderOptions.h"

// Returns an empty string on success; otherwise the one-line message for the
// user, naming the file concerned.
QString RunRender(const RenderOptions& options);
