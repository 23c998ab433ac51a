// The frame-rate counter behind the "Fps: " label: every tenth redraw it
// gives the rate of the last ten, measured on a monotonic clock (a change of
// the time of day or midnight cannot make it negative or infinite).
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

class FrameRateCounter {
public:
    static constexpr int kRedrawsPerUpdate = 10;

    // Starts a new measurement at `nowNs` (monotonic nanoseconds).
    void Restart(std::int64_t nowNs);
    // Counts one redraw at `nowNs`. On every tenth: the rate in redraws per
    // second since the last restart, and a restart; std::nullopt otherwise,
    // and also when no time has passed (the shown rate is then left alone).
    std::optional<double> Count(std::int64_t nowNs);

    int count() const { return count_; }

private:
    int count_ = 0;
    std::int64_t startNs_ = 0;
};

// "Fps: " and the rate with one decimal in the locale's notation; a rate
// with more than five digits before the point is shown in exponent form
// with five significant digits.
QString FpsText(double rate, const QLocale& locale = QLocale());
