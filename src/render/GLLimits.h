// The largest picture the current GL context can iterate: the picture
// buffer (a renderbuffer), the viewport over it and the texture copy of it
// must all fit, and so must the walk's counts (RandomWalk's resolution).
//
// REQUIRES: a current GL context.
#pragma once

int MaxPictureSize();
