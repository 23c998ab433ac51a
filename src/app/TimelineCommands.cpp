#include "app/TimelineCommands.h"

#include "animation/AnimationFiles.h"
#include "animation/Timeline.h"
#include "animation/TimelineEdit.h"
#include "app/Dialogs.h"
#include "app/TimelinePanel.h"
#include "app/TimerPause.h"
#include "document/SetupDocument.h"
#include "document/UndoHistory.h"
#include "io/SetupWriter.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUndoStack>

#include <cmath>

namespace {

QString AnimationFilter()
{
    return QStringLiteral("IFS animation (*.ifsanim);;All files (*)");
}

bool CanDraw(const KeyedAnimation& animation)
{
    return !animation.keys.empty() &&
           !KeysProblem(animation.keys, std::vector<std::string>(animation.keys.size(), "key")) &&
           !TimelineProblem(animation);
}

// Two set-ups are the same when a set-up file holds them the same.
bool SameSetup(const Setup& a, const Setup& b)
{
    return WriteSetup(a) == WriteSetup(b);
}

// The most pictures an export of the timeline makes (ifs-render's bound).
constexpr long long kMaxTimelinePictures = 100000;

} // namespace

TimelineCommands::TimelineCommands(SetupDocument& document, TimelinePanel& panel, TimelineWindow window)
    : QObject(&panel), document_(document), panel_(panel), window_(std::move(window)), playTimer_(new QTimer(this))
{
    playTimer_->setObjectName(QStringLiteral("timelinePlayTimer"));
    playTimer_->setInterval(1);
    playTimer_->setTimerType(Qt::PreciseTimer);
    connect(playTimer_, &QTimer::timeout, this, &TimelineCommands::PlayTick);

    connect(&panel_, &TimelinePanel::timeChosen, this, &TimelineCommands::ShowTime);
    connect(&panel_, &TimelinePanel::setKeyClicked, this, [this] {
        if (QString error = SetKey(); !error.isEmpty())
            window_.reportError(error);
    });
    connect(&panel_, &TimelinePanel::deleteKeyClicked, this, &TimelineCommands::DeleteKey);
    connect(&panel_, &TimelinePanel::keyMoved, this, [this](int index, double seconds) {
        if (QString error = MoveKey(index, seconds); !error.isEmpty()) {
            Refresh(); // the field shows the key's time again
            window_.reportError(error);
        }
    });
    connect(&panel_, &TimelinePanel::goToKey, this, &TimelineCommands::GoToKey);
    connect(&panel_, &TimelinePanel::showTimelineClicked, this, &TimelineCommands::ShowTimeline);
    connect(&panel_, &TimelinePanel::playClicked, this, &TimelineCommands::TogglePlay);
    connect(&panel_, &TimelinePanel::loopChosen, this, &TimelineCommands::SetLoop);
    connect(&panel_, &TimelinePanel::pathChosen, this, &TimelineCommands::SetPath);
    connect(&panel_, &TimelinePanel::fpsChosen, this, &TimelineCommands::SetFps);

    connect(&document_, &SetupDocument::TimelineChanged, this, [this] {
        if (playing_ && !CanDraw(document_.Timeline()))
            Pause();
        Refresh();
    });
    // Any other step (an edit, an open, a fit, an undo) changed the set-up
    // the timeline showed: playback stops, so that the change stays in the
    // picture instead of being drawn over at the next tick.
    // Undo and redo bring back the time each step was taken at, with the
    // set-up shown then: "Add key" after undoing a playback lands where the
    // set-up shown belongs.
    document_.history().TrackMoment([this] { return time_; },
                                    [this](double seconds) {
                                        time_ = seconds;
                                        Refresh();
                                    });
    connect(document_.history().stack(), &QUndoStack::indexChanged, this, [this] {
        if (ownStep_ || document_.history().IsReplaying())
            return;
        Pause();
        SetEdited();
    });
    Refresh();
}

void TimelineCommands::SetEdited()
{
    if (edited_ || document_.Timeline().keys.empty())
        return;
    edited_ = true;
    Refresh();
}

void TimelineCommands::Refresh()
{
    TimelineView view;
    view.time = time_;
    view.playing = playing_;
    view.edited = edited_;
    view.pictures = PictureCount();
    panel_.Show(document_.Timeline(), view);
}

void TimelineCommands::Change(const QString& text, KeyedAnimation after)
{
    ownStep_ = true;
    window_.record(text, {}, [&] { document_.SetTimeline(std::move(after)); });
    ownStep_ = false;
}

QString TimelineCommands::SetKey()
{
    const KeyedAnimation& before = document_.Timeline();
    const bool replacing = KeyAt(before, KeyTime(time_)).has_value();
    TimelineEdit edit = ::SetKey(before, time_, document_.ToSetup());
    if (auto* refused = std::get_if<std::string>(&edit))
        return QString::fromStdString(*refused);
    const double at = KeyTime(time_);
    Change(replacing ? tr("Update key at %1 s").arg(QString::fromStdString(TimeText(at)))
                     : tr("Add key at %1 s").arg(QString::fromStdString(TimeText(at))),
           std::move(std::get<KeyedAnimation>(edit)));
    edited_ = false;
    if (const std::optional<int> key = KeyAt(document_.Timeline(), at))
        panel_.SelectKey(*key);
    Refresh();
    return {};
}

QString TimelineCommands::MoveKey(int index, double seconds)
{
    const KeyedAnimation& before = document_.Timeline();
    if (index < 0 || index >= int(before.keys.size()))
        return {};
    if (KeyTime(seconds) == before.keys[std::size_t(index)].time)
        return {};
    TimelineEdit edit = ::MoveKey(before, index, seconds);
    if (auto* refused = std::get_if<std::string>(&edit))
        return QString::fromStdString(*refused);
    const double to = KeyTime(seconds);
    Change(tr("Move key %1 to %2 s").arg(index + 1).arg(QString::fromStdString(TimeText(to))),
           std::move(std::get<KeyedAnimation>(edit)));
    if (const std::optional<int> key = KeyAt(document_.Timeline(), to))
        panel_.SelectKey(*key);
    Refresh();
    return {};
}

void TimelineCommands::DeleteKey(int index)
{
    const KeyedAnimation& before = document_.Timeline();
    if (index < 0 || index >= int(before.keys.size()))
        return;
    Change(tr("Delete key %1").arg(index + 1), ::DeleteKey(before, index));
    // The set-up shown may have been the deleted key's: it is then no
    // longer the timeline's moment, and the dock says so.
    const KeyedAnimation& after = document_.Timeline();
    if (!edited_ && CanDraw(after) && !SameSetup(document_.ToSetup(), SetupAt(after, time_)))
        SetEdited();
    Refresh();
}

void TimelineCommands::GoToKey(int index)
{
    const KeyedAnimation& animation = document_.Timeline();
    if (index < 0 || index >= int(animation.keys.size()))
        return;
    if (playing_)
        Pause();
    const double at = animation.keys[std::size_t(index)].time;
    ShowMoment(at, true, at);
    Refresh();
}

void TimelineCommands::ShowTime(double seconds)
{
    if (playing_)
        Pause();
    const double at = KeyTime(std::clamp(seconds, 0.0, kMaxKeyTime));
    // An edit not yet kept as a key stays in the picture: the user may be
    // choosing the time to key it at. "Show timeline" drops it.
    if (!edited_)
        ShowMoment(at, true, at);
    else
        time_ = at;
    Refresh();
}

void TimelineCommands::ShowTimeline()
{
    if (playing_)
        Pause();
    ShowMoment(time_, true);
    Refresh();
}

void TimelineCommands::ShowMoment(double seconds, bool still, std::optional<double> time)
{
    const KeyedAnimation& animation = document_.Timeline();
    if (!CanDraw(animation)) {
        if (time)
            time_ = *time;
        return;
    }
    // The set-up shown is the document's: showing a moment replaces it, as
    // one step that a run of moments joins.
    const Setup moment = SetupAt(animation, seconds);
    const bool insideOwnStep = ownStep_; // shown as part of a larger step of ours (an open)
    ownStep_ = true;
    window_.record(tr("Show %1 s").arg(QString::fromStdString(TimeText(KeyTime(seconds)))),
                   QStringLiteral("timeline moment"), [&] {
                       // The time changes inside the step, so that undo
                       // brings back the time it started at.
                       if (time)
                           time_ = *time;
                       window_.showMoment(moment, still);
                   });
    ownStep_ = insideOwnStep;
    edited_ = false;
}

void TimelineCommands::SetLoop(LoopMode loop)
{
    KeyedAnimation after = document_.Timeline();
    if (after.loop == loop)
        return;
    after.loop = loop;
    // A length that no longer fits the loop gives way to the default.
    if (TimelineProblem(after))
        after.length.reset();
    Change(tr("Loop %1").arg(QString::fromLatin1(LoopWord(loop).data(), int(LoopWord(loop).size()))), std::move(after));
    Refresh();
}

void TimelineCommands::SetPath(CentrePath path)
{
    KeyedAnimation after = document_.Timeline();
    if (after.path == path)
        return;
    after.path = path;
    Change(tr("Path %1").arg(QString::fromLatin1(PathWord(path).data(), int(PathWord(path).size()))), std::move(after));
    if (!playing_)
        ShowMoment(time_, true);
    Refresh();
}

void TimelineCommands::SetFps(int fps)
{
    KeyedAnimation after = document_.Timeline();
    if (after.fps == fps || fps < kMinAnimationFps || fps > kMaxAnimationFps)
        return;
    after.fps = fps;
    Change(tr("Frames a second %1").arg(fps), std::move(after));
    Refresh();
}

void TimelineCommands::Play()
{
    const KeyedAnimation& animation = document_.Timeline();
    if (playing_ || !CanDraw(animation))
        return;
    // "Once" at its end starts again from the beginning.
    playStart_ = animation.loop == LoopMode::Once && time_ >= animation.Length() ? 0.0 : time_;
    playing_ = true;
    shownPicture_ = -1;
    window_.holdAnimation(true);
    playClock_.start();
    playTimer_->start();
    Refresh();
}

void TimelineCommands::Pause()
{
    if (!playing_)
        return;
    playTimer_->stop();
    playing_ = false;
    window_.holdAnimation(false);
    Refresh();
}

void TimelineCommands::TogglePlay()
{
    if (playing_)
        Pause();
    else
        Play();
}

// Each tick redraws (the image-based picture goes on settling); the set-up
// changes once a picture of the timeline's frames a second.
void TimelineCommands::PlayTick()
{
    // Nothing moves behind a menu or a dialog, nor inside another command's
    // step (a dialog's event loop runs these ticks too): playback goes on
    // in real time once they are gone.
    if (document_.history().IsRecording() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    const KeyedAnimation& animation = document_.Timeline();
    const double t = playStart_ + playClock_.nsecsElapsed() / 1e9;
    const long long picture = (long long)std::floor(t * animation.fps);
    const bool ended = animation.loop == LoopMode::Once && t >= animation.Length();
    if (picture != shownPicture_ || ended) {
        shownPicture_ = picture;
        const double at = ended ? animation.Length() : double(picture) / animation.fps;
        ShowMoment(at, false, TimelineMoment(animation, at));
        Refresh();
    }
    window_.redraw();
    if (ended)
        Pause();
}

QString TimelineCommands::OpenAnimation()
{
    TimerPause pause(window_.timer);
    // The animation's first moment replaces the set-up shown too.
    if (!MaybeSaveTimeline() || !window_.maybeSaveSetup())
        return {};
    const QString name =
        window_.dialogs->OpenFileName(window_.widget, tr("Open animation"), AnimationFilter());
    if (name.isEmpty())
        return {};
    Pause();
    ownStep_ = true;
    QString error;
    // Reading the file and showing its first moment are one step. The
    // set-up shown is then the animation's, no longer the set-up file's:
    // it belongs to no file (a "Save" asks for a name), and undoing the
    // step brings back the set-up file with its name and saved state.
    window_.record(tr("Open animation %1").arg(QFileInfo(name).fileName()), {}, [&] {
        error = document_.OpenTimeline(name);
        if (!error.isEmpty())
            return;
        time_ = 0.0;
        if (CanDraw(document_.Timeline())) {
            ShowMoment(0.0, true);
            document_.ReplaceFile({});
            document_.history().SetCleanAfterStep();
        }
    });
    ownStep_ = false;
    if (!error.isEmpty())
        return error;
    window_.dialogs->FileUsed(name, AnimationFilter());
    panel_.SelectKey(0);
    Refresh();
    return {};
}

bool TimelineCommands::MaybeSaveTimeline()
{
    if (document_.TimelineIsSaved())
        return true;
    TimerPause pause(window_.timer);
    const QString file = document_.TimelineFileName();
    const SaveChoice answer = window_.dialogs->AskSaveChanges(
        window_.widget, tr("the animation %1").arg(file.isEmpty() ? tr("Untitled") : QFileInfo(file).fileName()));
    if (answer == SaveChoice::Discard)
        return true;
    if (answer == SaveChoice::Cancel)
        return false;
    if (QString error = SaveAnimationAs(); !error.isEmpty()) {
        window_.reportError(error);
        return false;
    }
    return document_.TimelineIsSaved(); // a cancelled save dialog goes no further
}

QString TimelineCommands::SaveAnimationAs()
{
    TimerPause pause(window_.timer);
    if (document_.Timeline().keys.empty())
        return tr("The timeline has no keys to save: \"Add key\" makes the set-up shown the first.");
    const QString name =
        window_.dialogs->SaveFileName(window_.widget, tr("Save animation as"), AnimationFilter(), {});
    if (name.isEmpty())
        return {};
    QString error = document_.SaveTimelineAs(name);
    if (error.isEmpty())
        window_.dialogs->FileUsed(name, AnimationFilter());
    return error;
}

int TimelineCommands::PictureCount() const
{
    const KeyedAnimation& animation = document_.Timeline();
    if (!CanDraw(animation))
        return 0;
    const double period = animation.Period() * animation.fps;
    long long count = animation.loop == LoopMode::Once ? std::llround(period) + 1 : std::llround(period);
    return int(std::clamp(count, 1LL, kMaxTimelinePictures));
}

std::optional<KeyedAnimation> TimelineCommands::Renderable() const
{
    if (!CanDraw(document_.Timeline()))
        return std::nullopt;
    return document_.Timeline();
}
