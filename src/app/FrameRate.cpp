#include "app/FrameRate.h"

void FrameRateCounter::Restart(std::int64_t nowNs)
{
    count_ = 0;
    startNs_ = nowNs;
}

std::optional<double> FrameRateCounter::Count(std::int64_t nowNs)
{
    if (++count_ < kRedrawsPerUpdate)
        return std::nullopt;
    const std::int64_t elapsedNs = nowNs - startNs_;
    Restart(nowNs);
    if (elapsedNs <= 0)
        return std::nullopt;
    return kRedrawsPerUpdate / (static_cast<double>(elapsedNs) * 1e-9);
}

QString FpsText(double rate, const QLocale& userLocale)
{
    // The user's decimal separator, but no digit grouping in a fixed notation.
    QLocale locale = userLocale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString prefix = QStringLiteral("Fps: ");
    // Five significant digits first, then one decimal: 12345.67 reads 12346.0.
    const double rounded = QString::number(rate, 'g', 5).toDouble();
    if (rounded >= 100000.0)
        return prefix + locale.toString(rate, 'e', 4);
    return prefix + locale.toString(rounded, 'f', 1);
}
