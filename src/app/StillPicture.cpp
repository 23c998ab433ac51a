/*
 * Compares hashes of the drawn picture to find when redraws stop changing it. Still() is asked
 * before a redraw and Drawn() told after it; Wake() discards what was gathered so far.
 */
#include "app/StillPicture.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <utility>

bool RotationTurnsFrames(const Model& m)
{
    return m.rotanim && m.vrotdt != 0.0 &&
           std::any_of(m.frames.begin(), m.frames.begin() + m.nframes, [](const TFrame& f) { return f.vrot != 0.0; });
}

bool StillPicture::Still(std::uint64_t inputs)
{
    if (still_ && inputs != inputs_)
        Wake();
    return still_;
}

void StillPicture::Drawn(std::uint64_t inputs, bool changesItself, const std::function<std::uint64_t()>& pictureHash)
{
    // New inputs restart the count with this redraw as the first; one that changes itself is not
    // counted.
    if (changesItself || inputs != inputs_) {
        Wake();
        inputs_ = inputs;
        if (changesItself)
            return;
    }
    if (++sinceCheck_ < kCheckEvery)
        return;
    sinceCheck_ = 0;
    const std::uint64_t hash = pictureHash();
    // After a wake the 8th counted redraw only stores a hash; the 16th is the earliest that can
    // find the picture still.
    still_ = hasHash_ && hash == hash_;
    hash_ = hash;
    hasHash_ = true;
}

void StillPicture::Wake()
{
    hasHash_ = false;
    sinceCheck_ = 0;
    still_ = false;
}

InputWakes::InputWakes(QObject* parent, std::function<void()> wake) : QObject(parent), wake_(std::move(wake))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputWakes::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        wake_();
        break;
    default:
        break;
    }
    // The base class returns false, so the event still reaches its control.
    return QObject::eventFilter(watched, event);
}
