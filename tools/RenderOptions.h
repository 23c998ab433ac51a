// The command line of ifs-render, parsed into a value before anything is
// read or drawn, so every option error is reported before any work starts.
//
// Ranges checked here: --steps 0 .. kMaxSteps, --points 0 .. kMaxPoints,
// --threads 1 .. kMaxThreads,
// --white 1 .. 2^31 - 1, --size from kMinPictureSize (the upper bound is the
// GL driver's and is checked once a context exists), --method image or walk,
// and an output name ending in .png or .bmp (any case); with --animation
// 1 .. kMaxAnimationFrames also .mp4, .webm or .gif, and --fps
// kMinVideoFps .. kMaxVideoFps. The walk's look (--colour grey|frames,
// --tone linear|log, --gamma 1 .. 4, --supersample 1 .. 4) overrides the
// set-up file's and is for --method walk only; whether its sums fit the
// memory bound depends on the file's look too, so that is checked once the
// file is read (WalkLookProblem). --checkpoint FILE saves a long walk as
// it goes, every --checkpoint-every 0 .. kMaxCheckpointSeconds seconds
// (0: after every segment of the walk).
//
// A keyframed animation (tools/KeyedRender.h) comes as --key TIME=FILE
// options (repeatable; TIME in seconds, >= 0, each time once) or as an
// animation file given as SETUP_FILE (known by its first line, so only once
// it is read: RunRender checks what needs the file). Keys need --animation N
// or --at T (not both); --save-setup with keys needs --at; --loop once|
// cycle|there-and-back, --interpolation linear|smooth and --length S (>= 0)
// set the timeline and, like --at and --save-animation FILE (the keys and
// the timeline written as an animation file), are for keys or an animation
// file only.
//
// The walk's tuning, hidden from --help and never changing the picture:
// --chunk-points 1 .. 2^30, --segment-points 1 .. 2^31 (WalkOptions), and
// for ifs-render-mpi --reduce-slice 1 .. 2^30, the elements summed by one
// MPI reduction. Tests use them to make many chunks, segments and slices
// out of a small walk.
#pragma once

#include "animation/KeyedAnimation.h"
#include "model/WalkLook.h"
#include "render/SceneRedraw.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>


constexpr int kMinPictureSize = 16;
constexpr int kMaxSteps = 1000000;
// 10^11 points: about 2.5 minutes on two cores at 1.5 ns a point, about
// eight on one core without vector lanes: more is not a picture anyone
// waits for.
constexpr long long kMaxPoints = 100000000000LL;
constexpr int kMaxThreads = 1024;
constexpr int kMaxAnimationFrames = 100000;
constexpr int kDefaultCheckpointSeconds = 300;
constexpr int kMaxCheckpointSeconds = 86400;

// One --key TIME=SETUP_FILE.
struct KeyOption {
    double time = 0.0; // seconds
    QString file;
    QString text;      // as given, for messages
};

struct RenderOptions {
    QString setupFile;                 // empty: the default set
    QString output = QStringLiteral("ifs.png");
    RenderMethod method = RenderMethod::Image;
    int steps = 50;                    // image-based steps from a white picture
    long long points = 1000000;        // points of the walk
    int white = 100;                   // hits that make a pixel white
    int size = 512;                    // side of the picture in pixels
    bool frames = false;               // draw the frame outlines
    QString saveSetup;                 // write the set-up here after loading
    int animation = 0;                 // pictures of an animation; 0: one picture
    int fps = 30;                      // frames a second of a video
    int threads = 0;                   // threads of the walk; 0: every core
    bool quiet = false;                // no progress line on stderr
    // The walk's look; unset: the set-up file's (classic without a file).
    std::optional<WalkColour> colour;
    std::optional<WalkTone> tone;
    std::optional<double> gamma;
    std::optional<int> supersample;
    QString checkpoint;                // save the walk here as it goes; empty: no checkpoints
    int checkpointSeconds = kDefaultCheckpointSeconds;
    // A keyframed animation: keys in order of time (or an animation file as
    // setupFile), one moment to draw, and the timeline's settings; unset:
    // the animation file's.
    std::vector<KeyOption> keys;
    std::optional<double> at;
    std::optional<LoopMode> loop;
    std::optional<CentrePath> interpolation;
    std::optional<double> length;
    bool fpsGiven = false;             // --fps given: it overrides an animation file's
    QString saveAnimation;             // write the keys as an animation file here
    // Tuning; 0: the walk's own choice.
    long long chunkPoints = 0;
    long long segmentPoints = 0;
    long long reduceSlice = 0;
};

// The first of --at, --loop, --interpolation, --length, --save-animation
// given, or an empty string: they are for keyframed animations only.
QString TimelineOptionGiven(const RenderOptions& options);

// `look` with the options' overrides.
WalkLook LookWith(const RenderOptions& options, WalkLook look);

// Empty when a walk of `look` over `nmaps` maps at the options' size fits
// the memory bound; otherwise the one-line refusal.
QString WalkLookProblem(const RenderOptions& options, const WalkLook& look, int nmaps);

struct ParsedCommandLine {
    std::optional<RenderOptions> options; // set when the tool should render
    QString helpText;                     // set for --help or --version: printed as it is (exit 0)
    QString error;                        // set for a bad command line
};

// `arguments` includes the program name first, as QCoreApplication gives it.
ParsedCommandLine ParseRenderOptions(const QStringList& arguments);
