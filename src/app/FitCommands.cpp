/*
 * Fits the model's frames to the source picture on a worker thread while the window shows the best
 * set so far. Start launches the worker, whose callback stores progress in latest_ under mutex_
 * and returns false once stop_ is set. Poll, run by a timer in the window's thread, copies that
 * progress and draws it into the live model. Since previews overwrite the model, before_ keeps the
 * original until Accept or Cancel, which both call Stop and restore it; Accept then records the
 * result.
 */
#include "app/FitCommands.h"

#include "app/FitDialog.h"
#include "app/TimerPause.h"
#include "document/SetupDocument.h"
#include "fit/FitPicture.h"

#include <QThread>
#include <QTimer>

namespace {

// How often the window looks at the fit's best set.
constexpr int kPollMs = 150;

} // namespace

FitCommands::FitCommands(SetupDocument& document, FitWindow window)
    : QObject(window.widget), document_(document), window_(std::move(window)), poll_(new QTimer(this))
{
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &FitCommands::Poll);
}

FitCommands::~FitCommands()
{
    // A window closed during a fit: the worker must not outlive what it reports to.
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
}

QString FitCommands::Fit()
{
    if (Running())
        return {};
    TimerPause pause(window_.timer);
    const Model& model = document_.model();
    const std::optional<FitOptions> options = AskFitOptions(window_.widget, model.nframes - 1);
    if (!options)
        return {};
    if (QString error = Start(*options); !error.isEmpty())
        return error;
    FitProgressDialog progress(window_.widget, *options);
    // Progress comes from Poll's timer, which needs an event loop, and that runs again only in
    // exec(). Connecting after Start therefore misses no signal.
    connect(this, &FitCommands::progressed, &progress, &FitProgressDialog::ShowProgress);
    connect(this, &FitCommands::finished, &progress, &FitProgressDialog::ShowFinished);
    if (progress.exec() == QDialog::Accepted)
        Accept();
    else
        Cancel();
    return {};
}

QString FitCommands::Start(FitOptions options)
{
    if (Running())
        return tr("A fit is running already.");
    QString error;
    const std::optional<SourcePicture> picture = window_.sourcePicture(&error);
    if (!picture)
        return error;
    FitRaster target = PictureRaster(*picture);
    if (LitPixels(target) == 0)
        return tr("The source picture has no light pixel (grey level 50 % or more): there is nothing to fit. "
                  "Load a picture of a light shape on a dark ground (\"Load image\").");
    if (options.start == FitStart::Refine)
        options.startMaps = MapsOfModel(document_.model());
    if (options.threads <= 0)
        options.threads = std::max(1, QThread::idealThreadCount());
    if (const std::string problem = FitOptionsProblem(target, options); !problem.empty())
        return QString::fromStdString(problem);

    // Every refusal has returned by now, so a failed Start leaves before_, the timer and the
    // worker as they were and needs no Stop.
    before_ = document_.model();
    stop_ = false;
    done_ = false;
    finished_ = false;
    latest_.reset();
    // Below any real count, so a first report with 0 evaluations still counts as new.
    shownEvaluations_ = -1;
    held_ = window_.timer;
    heldWasOn_ = held_->isActive();
    held_->stop();
    worker_ = std::thread([this, target = std::move(target), options = std::move(options)] {
        FitResult result = FitFrames(target, options, [this](const FitProgress& p) {
            {
                const std::lock_guard lock(mutex_);
                latest_ = p;
            }
            return !stop_.load();
        });
        {
            const std::lock_guard lock(mutex_);
            result_ = std::move(result);
        }
        // Raised only after result_ is stored, because Poll takes it as the sign that the result
        // is complete.
        done_ = true;
    });
    poll_->start();
    return {};
}

void FitCommands::ShowMaps(const std::vector<Matrix>& maps)
{
    FitResult shown;
    shown.maps = maps;
    shown.frames = FitFramesOf(maps);
    const Setup setup = FittedSetup(shown);
    Model& model = document_.model();
    ApplySetupFrames(setup, model);
    model.brightness = setup.brightness;
    MarkChanged(model);
    window_.showModel();
}

void FitCommands::Poll()
{
    // The lock covers just the copy, so the worker does not wait while the window draws. Only the
    // newest report is kept: if 40, 80 and 120 evaluations arrive between two ticks, 120 alone is
    // shown.
    std::optional<FitProgress> progress;
    {
        const std::lock_guard lock(mutex_);
        if (latest_ && latest_->evaluations != shownEvaluations_)
            progress = latest_;
    }
    if (progress) {
        shownEvaluations_ = progress->evaluations;
        if (!progress->bestMaps.empty())
            ShowMaps(progress->bestMaps);
        emit progressed(*progress);
    }
    if (done_ && !finished_) {
        // Joined before result_ is read without the lock. finished_ then keeps this branch, and
        // the finished signal, to one run per fit.
        worker_.join();
        poll_->stop();
        finished_ = true;
        if (result_.error.empty() && !result_.maps.empty())
            ShowMaps(result_.maps);
        emit finished(result_);
    }
}

// Waits for the worker, so afterwards result_ can be read without the lock. Poll may have joined
// it already, hence the joinable() test. Clearing held_ keeps a second call from starting the
// animation timer again.
void FitCommands::Stop()
{
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    poll_->stop();
    done_ = true;
    if (held_ && heldWasOn_)
        held_->start();
    held_ = nullptr;
}

void FitCommands::Accept()
{
    if (!before_)
        return;
    Stop();
    std::vector<Matrix> maps = result_.error.empty() ? result_.maps : std::vector<Matrix>{};
    // The original goes back before the step is recorded, so the step runs from the model before
    // the fit to the fitted one, not from the last preview. Without maps the original stays and no
    // step is recorded.
    document_.model() = *before_;
    before_.reset();
    if (maps.empty()) {
        MarkChanged(document_.model());
        window_.showModel();
        if (!result_.error.empty())
            window_.reportError(QString::fromStdString(result_.error));
        return;
    }
    window_.record(tr("Fit frames to picture"), [&] { ShowMaps(maps); });
}

void FitCommands::Cancel()
{
    // An empty before_ means no fit is waiting for an answer, so a repeated call cannot overwrite
    // later edits.
    if (!before_)
        return;
    Stop();
    document_.model() = *before_;
    before_.reset();
    MarkChanged(document_.model());
    window_.showModel();
}
