// "Fit frames to picture...": the frames fitted to the source picture the
// collage shows (fit/FrameFit.h), in the background, with the panel showing
// the best attractor so far.
//
// Fit() asks for the options (FitDialog), then runs the fit with a progress
// dialog: "Done" stops it and keeps the best set so far, Esc or "Cancel"
// stops it and leaves the frames exactly as they were. Start(), Accept()
// and Cancel() are the same run without the dialogs.
//
// While a fit runs, the model shows its best set (outside the undo history:
// the frames as they were come back before anything is recorded), the
// animation timer is held and the panel is redrawn at each better set.
// Accepting records one undo step, "Fit frames to picture", from the frames
// as they were to the fitted ones (with the brightness the fitted set-up
// takes, fit/FitPicture.h). The fit runs on a thread of its own; the window
// only reads what it reports.
#pragma once

#include "fit/FrameFit.h"
#include "io/SourcePicture.h"
#include "model/Model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QWidget;
class SetupDocument;

// What the commands need of the window.
struct FitWindow {
    QWidget* widget = nullptr; // parent of the dialogs
    QTimer* timer = nullptr;   // the animation timer, held while a fit runs
    // The picture the collage shows (a loaded picture read again, or the
    // built-in disc), or nothing with `error` set.
    std::function<std::optional<SourcePicture>(QString* error)> sourcePicture;
    std::function<void()> showModel; // the model changed: the panel draws it to the end
    // Runs `change` as the user's step `text` (one undo step, the title kept up).
    std::function<void(const QString& text, const std::function<void()>& change)> record;
    std::function<void(const QString&)> reportError;
};

class FitCommands : public QObject {
    Q_OBJECT
public:
    FitCommands(SetupDocument& document, FitWindow window);
    ~FitCommands() override;

    // "Fit frames to picture...". The message for the user when the fit
    // cannot start; empty otherwise (a cancel included).
    QString Fit();

    // Starts a fit of the current source picture with `options` (a refine
    // starts from the model's maps). The message when it cannot start.
    QString Start(FitOptions options);
    bool Running() const { return worker_.joinable(); }
    // The fit ended by itself (its budget, or nothing left to search).
    bool Finished() const { return finished_; }
    // Stops the fit and keeps its best set as one undo step.
    void Accept();
    // Stops the fit; the frames are as they were, and nothing is recorded.
    void Cancel();

signals:
    // The best set so far, in the window's thread.
    void progressed(const FitProgress& progress);
    // The fit ended by itself.
    void finished(const FitResult& result);

private:
    void Poll();
    void Stop();
    void ShowMaps(const std::vector<Matrix>& maps);

    SetupDocument& document_;
    FitWindow window_;
    QTimer* poll_;
    // The animation timer held while the fit runs, and whether it ran: put
    // back when the fit ends, never after the timer is gone.
    QPointer<QTimer> held_;
    bool heldWasOn_ = false;
    std::optional<Model> before_; // the model as it was when the fit started
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    bool finished_ = false;
    std::mutex mutex_;            // guards what the worker reports
    std::optional<FitProgress> latest_;
    FitResult result_;
    long long shownEvaluations_ = -1;
};
