#include "app/WalkView.h"

#include "app/WalkRunner.h"
#include "document/SetupDocument.h"
#include "render/SceneRedraw.h"
#include "render/WalkPicture.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace {

// The units of "Total:"; the first is the classic one. 1000 units of the
// largest make 10^10 points: at about half a nanosecond a point on two
// cores that is a few seconds, and far beyond it a walk belongs to
// ifs-render (up to 10^11).
constexpr long long kPointsPerUnit[] = {100000, 1000000, 10000000};

long long PointsPerUnit(const QComboBox* unit)
{
    return kPointsPerUnit[std::clamp(unit->currentIndex(), 0, 2)];
}

} // namespace

WalkView::WalkView(SetupDocument& document, Widgets widgets, Window window)
    : document_(document), widgets_(widgets), window_(std::move(window)), runner_(new WalkRunner(this))
{
    ConnectRunner();
    RestartOnSettings();
}

void WalkView::ConnectRunner()
{
    connect(runner_, &WalkRunner::progressChanged, widgets_.progress, &QProgressBar::setValue);
    connect(runner_, &WalkRunner::runningChanged, widgets_.progress, &QWidget::setVisible);
    connect(runner_, &WalkRunner::finished, this, [this] { window_.redraw(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window_.window);
    connect(esc, &QShortcut::activated, runner_, &WalkRunner::Stop);
}

void WalkView::RestartOnSettings()
{
    // A setting the walk reads starts the walk anew when one is running.
    const auto restart = [this] {
        if (runner_->Running())
            window_.redraw();
    };
    connect(widgets_.total, &QSpinBox::valueChanged, this, restart);
    connect(widgets_.unit, &QComboBox::currentIndexChanged, this, [this, restart] {
        widgets_.unitText->setText(
            QStringLiteral("* %1 points").arg(QLocale(QLocale::English).toString(PointsPerUnit(widgets_.unit))));
        restart();
    });
    connect(widgets_.imageBased, &QRadioButton::toggled, runner_, [this](bool on) {
        if (on)
            runner_->Cancel();
    });
}

long long WalkView::WalkPoints() const
{
    return PointsPerUnit(widgets_.unit) * widgets_.total->value();
}

void WalkView::Redraw()
{
    Model& model = document_.model();
    model.eqweights = document_.controls().equiprob;
    long long n = 0;
    // A supersampling whose sums would not fit at this picture size (a large
    // window) steps down until they do; the set-up keeps the user's choice.
    WalkLook look = model.walklook;
    while (look.supersample > 1 && !WalkFits(walk_.Resolution(), look, std::max(model.nframes - 1, 0)))
        --look.supersample;
    walk_.SetLook(look);
    SceneRedraw redraw;
    redraw.method = RenderMethod::Walk;
    redraw.walk = [&]() -> RandomWalk* {
        RandomWalk* done = runner_->Walk(model, *window_.generator, WalkPoints(), walk_, n);
        if (!done)
            return nullptr; // on the worker: the panel keeps its picture until it is done
        // A walk from the worker summed in this look's colour and resolution;
        // its tone and gamma are the ones chosen now.
        done->SetLook(look);
        return done;
    };
    redraw.white = widgets_.white->value();
    // The panel's single picture buffer is the one presented: what the list
    // draws here is what the redraw sequence shows.
    const SceneRedrawResult shown = RedrawScene(model, window_.settings(), redraw);
    if (!shown.walk) {
        // No walk finished in this redraw: the last picture again, under
        // the outlines as they are now.
        const int resolution = walk_.Resolution();
        if (shownForeground_ && walk_.Pixels().size() == std::size_t(3) * resolution * resolution)
            DrawWalkPicture(model, walk_.Pixels(), resolution);
        else if (!shownForeground_ && shownResolution_ == resolution && !shownPixels_.empty())
            DrawWalkPicture(model, shownPixels_, resolution);
        return;
    }
    shownForeground_ = shown.walk == &walk_;
    if (shownForeground_) {
        shownPixels_.clear();
    } else {
        const std::span<const std::uint8_t> pixels = shown.walk->Pixels();
        shownPixels_.assign(pixels.begin(), pixels.end());
        shownResolution_ = shown.walk->Resolution();
    }
    widgets_.points->setText(QStringLiteral("#points: %1").arg(n));
    widgets_.largest->setText(QStringLiteral("Max #/pix = %1").arg(shown.largestCount));
}
