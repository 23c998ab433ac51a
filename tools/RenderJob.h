// One run of ifs-render, from parsed options to the picture file.
//
// Order: read the set-up file (all or nothing) and check that the method can
// draw its style; make the headless context and check the size against the
// driver; make the program's start-up draws of the generator (the GL set-up's
// two, the default set's three) so the first walk is the program's first
// walk; take the set-up over; draw; read back; write --save-setup, then the
// picture, each through GuardedSave.
//
// Keys (--key, or an animation file as SETUP_FILE: tools/KeyedRender.h):
// with --at the set-up of that moment takes the set-up file's place, so it
// is drawn and saved (--save-setup) as a set-up file of it would be; with
// --animation the pictures are drawn across the timeline. --save-animation
// stages the keys, with the timeline in effect, as an animation file.
//
// Every check of the input (the file, the style against the method, the size
// against the driver) and of every output's name and folder (each picture
// of a series too) comes before anything is drawn. Every output is staged
// in one OutputBatch and the files get their names together only when all
// of them are written: a refused, failed or stopped (Ctrl+C, SIGTERM) run
// leaves every file as it was and none of its own.
#pragma once

#include "tools/RenderOptions.h"

class RenderShare;

// The run's plan of files (io/FilePlan.h): every file it reads (the set-up,
// .ifs or animation file, each key's file), writes (--save-animation,
// --save-setup, the picture or every picture of a series, a video) or
// rewrites and removes (--checkpoint), resolved as the kernel resolves them.
// Refuses, in one line, an output that is an input or another output (also
// through a link, a dangling link, a hard link or another spelling), and a
// --checkpoint that is a symbolic link. Returns an empty string when the
// names are fine; checked before any work, in time linear in the names.
QString CheckFileNames(const RenderOptions& options);

// The status of a run whose image-based picture came out black all over: it
// is written, but the message says why and what to try.
constexpr int kBlackPictureExitCode = 3;

// Returns an empty string on success; otherwise the one-line message for the
// user, naming the file concerned. `exitCode`, when given, is set to 2 for a
// value only the driver can refuse (a --size above its largest picture), to
// kBlackPictureExitCode for a black picture, and to 128 + the signal for a
// run stopped by SIGINT or SIGTERM (StopSignals.h).
// With `share` this process walks its part of a render several processes
// share (RenderShare.h); only its leader draws and writes.
QString RunRender(const RenderOptions& options, int* exitCode = nullptr, RenderShare* share = nullptr);

