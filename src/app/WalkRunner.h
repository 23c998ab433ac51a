// WalkRunner: where the walk of a redraw runs, so that a long one never
// freezes the window.
//
// A walk expected to take under kForegroundSeconds runs at once on the GUI
// thread, as it always did. A longer one runs on a worker thread over a copy
// of the model and of the generator; the panel keeps its last picture, the
// runner reports progress, and when the walk is done it emits `finished`:
// the window then redraws, and that redraw takes the finished walk, commits
// the generator's state (exactly that of the same walk in the foreground)
// and presents it. While a worker walks, a redraw that asks for the same
// walk (same maps, weight mode, generator state, number of points,
// resolution, colour and supersampling: the animation timer's) waits for it instead of starting another; a redraw
// that asks for a different one (an edit, a setting) cancels it and starts
// anew. Once presented, a worker's walk stays shown for every redraw that
// asks for the same walk from a later generator state (the animation
// timer's next ticks): a long walk is made once, not again and again while
// nothing changes. Cancel() stops the worker's walk and drops it: the model and the
// generator stay as they were, as if it had never started. Stop() (Esc)
// does the same and also keeps that walk from starting again by itself: the
// animation timer's redraws then leave the picture as it is, until a redraw
// asks for a different walk or Cancel() (Step) clears it.
//
// The estimate of a walk's time uses the cost per point of the last walk
// measured (of either kind), starting from a guess of 1 ns. Walks of up to
// kAlwaysForeground points (the program's default is 1,000,000) always run
// at once, however busy the machine was during the last one.
#pragma once

#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"

#include <QObject>
#include <QTimer>

#include <chrono>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class WalkRunner : public QObject {
    Q_OBJECT
public:
    static constexpr double kForegroundSeconds = 0.05;
    static constexpr long long kAlwaysForeground = 2000000;

    explicit WalkRunner(QObject* parent = nullptr);
    ~WalkRunner() override; // cancels a running walk and waits for its thread

    // The walk of one redraw over `model` (eqweights set by the caller) from
    // `gen`'s state: returns the walk to present, its probabilities computed
    // into `model` and `gen` advanced by its points, or nullptr when the walk
    // runs on the worker (nothing changed: present nothing yet). `foreground`
    // holds the walk when it runs at once. `points` receives N.
    RandomWalk* Walk(Model& model, Generator& gen, long long npoints, RandomWalk& foreground,
                     long long& points);

    // Stops and drops a walk on the worker, or the one it presented, so the
    // next redraw walks anew; nothing when there is neither.
    void Cancel();
    // Cancel(), and the same walk is not started again until another walk
    // was asked for or Cancel() was called.
    void Stop();
    bool Running() const { return state_ == State::Running; }

    // The assumed cost of one point until the next walk is measured; tests
    // make it large to send a walk to the worker.
    void SetSecondsPerPoint(double seconds) { secondsPerPoint_ = seconds; }
    double SecondsPerPoint() const { return secondsPerPoint_; }

signals:
    void progressChanged(int percent); // 0 .. 100 while a walk runs on the worker
    void runningChanged(bool running);
    void finished(); // a walk on the worker is done: redraw to present it

private:
    // What makes two walks the same, compared bit for bit.
    struct Key {
        std::vector<std::uint64_t> maps;
        bool eqweights = false;
        std::uint32_t seed = 0;
        long long points = 0;
        int resolution = 0;
        WalkColour colour = WalkColour::Grey; // what the walk sums (tone and gamma
        int supersample = 1;                  // shape only the picture made from it)
        bool operator==(const Key&) const = default;
        bool SameButSeed(const Key& other) const
        {
            Key a = *this;
            a.seed = other.seed;
            return a == other;
        }
    };
    struct Job {
        explicit Job(int resolution) : walk(resolution) {}
        Key key;
        Model model;
        Generator gen;
        RandomWalk walk; // counts at the foreground walk's resolution
        long long points = 0;
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::atomic<long long> progress{0};
        double seconds = 0.0;
        std::thread thread;
    };

    static Key KeyOf(const Model& model, const Generator& gen, long long npoints, const RandomWalk& walk);
    void Start(const Model& model, const Generator& gen, long long npoints, Key key, const WalkLook& look);
    void Poll();
    void Drop();

    enum class State { Idle, Running, Ready, Presented };
    std::unique_ptr<Job> job_; // set in every state but Idle
    State state_ = State::Idle;
    std::optional<Key> stopped_; // the walk Stop() dropped
    QTimer poll_;
    double secondsPerPoint_ = 1e-9;
};
