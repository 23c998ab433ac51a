#include "app/ExportProgress.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QProgressDialog>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kShowAfterMs = 500;

QString Duration(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace

ExportProgress::ExportProgress(QWidget* parent, int total)
    : dialog_(std::make_unique<QProgressDialog>(QStringLiteral("Saving the animation..."),
                                                QStringLiteral("Cancel"), 0, total, parent))
{
    dialog_->setObjectName(QStringLiteral("ExportProgress"));
    dialog_->setWindowTitle(QStringLiteral("Save animation"));
    dialog_->setWindowModality(Qt::WindowModal);
    // Wide enough for its title and the longest line it shows ("Frame
    // 10000 of 10000, about 10:00:00 left"): a dialog sized to its first
    // label cut both.
    const QFontMetrics metrics = dialog_->fontMetrics();
    dialog_->setMinimumWidth(
        std::max(metrics.horizontalAdvance(QStringLiteral("Frame 100000 of 100000, about 100:00:00 left")),
                 metrics.horizontalAdvance(dialog_->windowTitle()) * 2) + 80);
    // Shown by Report, not by QProgressDialog's own estimate: it would
    // otherwise show itself only from a setValue, and reset on the last one.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    clock_.start();
}

ExportProgress::~ExportProgress() = default;

bool ExportProgress::Report(int done, int total)
{
    const qint64 elapsed = clock_.elapsed();
    if (!dialog_->isVisible() && elapsed >= kShowAfterMs && done < total)
        dialog_->show();
    dialog_->setLabelText(QStringLiteral("Frame %1 of %2, %3").arg(done).arg(total).arg(TimeLeftText(elapsed, done, total)));
    dialog_->setValue(done);
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                          : QEventLoop::ExcludeUserInputEvents);
    return !dialog_->wasCanceled();
}

QString ExportProgress::TimeLeftText(qint64 elapsedMs, int done, int total)
{
    if (done <= 0)
        return QStringLiteral("time left unknown");
    const qint64 leftMs = elapsedMs * (total - done) / done;
    return QStringLiteral("about %1 left").arg(Duration((leftMs + 999) / 1000));
}
