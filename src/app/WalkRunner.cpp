#include "app/WalkRunner.h"

#include "model/WalkProbs.h"

#include <QElapsedTimer>

#include <algorithm>
#include <bit>
#include <chrono>

namespace {

constexpr int kPollMs = 30;

} // namespace

WalkRunner::WalkRunner(QObject* parent) : QObject(parent)
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &WalkRunner::Poll);
}

WalkRunner::~WalkRunner()
{
    Drop();
}

WalkRunner::Key WalkRunner::KeyOf(const Model& model, const Generator& gen, long long npoints,
                                  const RandomWalk& walk)
{
    Key key;
    for (int k = 1; k < model.nframes; ++k)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                key.maps.push_back(std::bit_cast<std::uint64_t>(model.frames[k].map[r][c]));
    key.eqweights = model.eqweights;
    key.seed = gen.seed;
    key.points = npoints;
    key.resolution = walk.Resolution();
    key.colour = walk.Look().colour;
    key.supersample = walk.Look().supersample;
    if (key.colour == WalkColour::Frames) {
        // The maps' colours are summed too.
        for (int k = 1; k < model.nframes; ++k)
            for (int c = 0; c < 3; ++c)
                key.maps.push_back(std::bit_cast<std::uint64_t>(model.frames[k].col[c]));
    }
    return key;
}

RandomWalk* WalkRunner::Walk(Model& model, Generator& gen, long long npoints, RandomWalk& foreground,
                             long long& points)
{
    Key key = KeyOf(model, gen, npoints, foreground);
    if (stopped_ && *stopped_ == key)
        return nullptr; // stopped by the user: the picture stays
    stopped_.reset();
    if (state_ == State::Running && job_->key == key)
        return nullptr; // the same walk is on its way
    if (state_ == State::Presented && job_->key.SameButSeed(key)) {
        // The animation timer asks again for the walk just shown, from the
        // generator's state after it: nothing the picture depends on has
        // changed, so it stays shown instead of a new walk of the same set
        // starting over and over (a long walk would never settle). An edit,
        // a setting or "Step" (Cancel) starts the next one.
        ComputeWalkProbs(model);
        points = job_->points;
        return &job_->walk;
    }
    if (state_ == State::Ready && job_->key == key) {
        // The worker's walk, as if it had run here: its probabilities and
        // the generator's state after it. It stays alive, for the caller
        // to present, until the next walk.
        ComputeWalkProbs(model);
        gen = job_->gen;
        points = job_->points;
        state_ = State::Presented;
        return &job_->walk;
    }
    Drop();
    if (npoints > kAlwaysForeground && static_cast<double>(npoints) * secondsPerPoint_ >= kForegroundSeconds) {
        Start(model, gen, npoints, std::move(key), foreground.Look());
        return nullptr;
    }
    QElapsedTimer clock;
    clock.start();
    points = foreground.Run(model, gen, npoints);
    if (points >= 100000)
        secondsPerPoint_ = static_cast<double>(clock.nsecsElapsed()) * 1e-9 / static_cast<double>(points);
    return &foreground;
}

void WalkRunner::Start(const Model& model, const Generator& gen, long long npoints, Key key, const WalkLook& look)
{
    job_ = std::make_unique<Job>(key.resolution);
    Job& job = *job_;
    job.walk.SetLook(look);
    job.key = std::move(key);
    job.model = model;
    job.gen = gen;
    job.thread = std::thread([&job, npoints] {
        const auto start = std::chrono::steady_clock::now();
        job.points = job.walk.Run(job.model, job.gen, npoints, {&job.cancel, &job.progress});
        job.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        job.done = true;
    });
    state_ = State::Running;
    poll_.start();
    emit progressChanged(0);
    emit runningChanged(true);
}

void WalkRunner::Poll()
{
    if (state_ != State::Running)
        return;
    const long long total = std::max(job_->key.points, 1LL);
    emit progressChanged(static_cast<int>(std::min<long long>(100, job_->progress.load() * 100 / total)));
    if (!job_->done)
        return;
    job_->thread.join();
    poll_.stop();
    if (job_->points > 0)
        secondsPerPoint_ = job_->seconds / static_cast<double>(job_->points);
    state_ = State::Ready;
    emit runningChanged(false);
    emit finished();
}

void WalkRunner::Cancel()
{
    stopped_.reset();
    if (Running() || state_ == State::Presented)
        Drop();
}

void WalkRunner::Stop()
{
    if (!Running())
        return;
    stopped_ = job_->key;
    Drop();
}

void WalkRunner::Drop()
{
    if (!job_)
        return;
    const bool wasRunning = state_ == State::Running;
    job_->cancel = true;
    if (job_->thread.joinable())
        job_->thread.join();
    job_.reset();
    state_ = State::Idle;
    poll_.stop();
    if (wasRunning)
        emit runningChanged(false);
}
