// The OpenGL driver's pending error as one line for the user, for the
// headless renderer's messages.
#pragma once

#include <string>

// "the OpenGL driver ran out of memory while drawing", "OpenGL error 0x0505
// while drawing", or an empty string when no error is pending. Reading it
// clears it. REQUIRES: a current context.
std::string GLErrorText();
