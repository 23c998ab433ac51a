/*
 * Builds the two dialogs around a fit and turns their controls into values and texts. The first is
 * modal and lives only as long as the call, so its choices are read into a FitOptions before the
 * function returns. The second outlives its constructor: ShowProgress can repaint it repeatedly
 * and ShowFinished gives it its final state. Neither dialog runs or stops a search itself; the
 * second only reports the user's answer through QDialog's accept and reject.
 */
#include "app/FitDialog.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultFitSeconds = 30;
constexpr int kMaxFitSeconds = 3600;

// A dialog as narrow as its controls gets its title cut short by the
// window manager's decoration: it is made wide enough for the title, with
// room for the decoration's buttons.
void KeepTitleWhole(QWidget& dialog)
{
    // The title is measured in bold, plus six line heights for the buttons: a line height of 16
    // pixels reserves 96. The title must be set before the call, or only the button room is
    // counted; a larger minimum width is kept.
    QFont font = dialog.font();
    font.setBold(true); // decorations often draw titles bold
    const int buttons = 6 * QFontMetrics(font).height();
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(),
                                    QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + buttons));
}

QString Score(double score, double iou, int resolution)
{
    // One argument fills both %3 marks, so 128 reads 128 x 128. The overlap arrives as a fraction
    // and is shown as a whole percentage: 0.874 becomes 87.
    return QObject::tr("score %1, overlap %2 % at %3 x %3")
        .arg(score, 0, 'f', 4)
        .arg(std::lround(iou * 100.0))
        .arg(resolution);
}

} // namespace

std::optional<FitOptions> AskFitOptions(QWidget* parent, int currentMaps)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FitOptionsDialog"));
    dialog.setWindowTitle(QObject::tr("Fit frames to picture"));
    KeepTitleWhole(dialog);

    auto* keep = new QRadioButton(currentMaps == 1 ? QObject::tr("Keep 1 map")
                                                   : QObject::tr("Keep %1 maps").arg(currentMaps));
    auto* choose = new QRadioButton(QObject::tr("Use"));
    auto* count = new QSpinBox;
    count->setRange(kFitMinMaps, kFitMaxMaps);
    count->setValue(std::clamp(currentMaps, kFitMinMaps, kFitMaxMaps));
    count->setSuffix(QObject::tr(" maps"));
    auto* automatic = new QRadioButton(QObject::tr("Let the fitter choose (2 to %1)").arg(kFitAutoMaxMaps));
    // With fewer maps than kFitMinMaps, keeping and refining are both disabled and the automatic
    // count is preselected. The buttons have no parent yet and do not exclude each other here, so
    // the test below is what leaves exactly one checked.
    keep->setChecked(currentMaps >= kFitMinMaps);
    keep->setEnabled(currentMaps >= kFitMinMaps);
    if (!keep->isChecked())
        automatic->setChecked(true);

    auto* refine = new QRadioButton(QObject::tr("Refine the frames shown"));
    auto* scratch = new QRadioButton(QObject::tr("From scratch"));
    refine->setEnabled(currentMaps >= kFitMinMaps);
    scratch->setChecked(true);
    // Radio buttons under one parent exclude each other by default, and the layouts make all five
    // children of the dialog. Without this group, checking a start would uncheck the choice of map
    // count.
    auto* starts = new QButtonGroup(&dialog);
    starts->addButton(refine);
    starts->addButton(scratch);
    // A refine starts from the maps shown, so it keeps their number.
    const auto follow = [=] {
        choose->setEnabled(!refine->isChecked());
        count->setEnabled(!refine->isChecked() && choose->isChecked());
        automatic->setEnabled(!refine->isChecked());
        // Checking keep can uncheck choose, whose signal runs this lambda again; the inner run
        // finds keep already checked and ends. Without this step a count picked earlier would
        // still be read as the answer.
        if (refine->isChecked())
            keep->setChecked(true);
    };
    QObject::connect(refine, &QRadioButton::toggled, &dialog, follow);
    QObject::connect(choose, &QRadioButton::toggled, &dialog, follow);
    follow();

    auto* seconds = new QSpinBox;
    seconds->setRange(1, kMaxFitSeconds);
    seconds->setValue(kDefaultFitSeconds);
    seconds->setSuffix(QObject::tr(" s"));

    auto* maps = new QVBoxLayout;
    maps->addWidget(keep);
    auto* chooseRow = new QHBoxLayout;
    chooseRow->addWidget(choose);
    chooseRow->addWidget(count);
    chooseRow->addStretch(1);
    maps->addLayout(chooseRow);
    maps->addWidget(automatic);
    auto* start = new QVBoxLayout;
    start->addWidget(refine);
    start->addWidget(scratch);

    auto* form = new QFormLayout;
    form->addRow(QObject::tr("Maps:"), maps);
    form->addRow(QObject::tr("Start:"), start);
    form->addRow(QObject::tr("Time:"), seconds);
    auto* note = new QLabel(QObject::tr("The frames are fitted to the source picture (\"Load image\"), light "
                                        "shape on dark ground. The panel shows the best set as it is found."));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QObject::tr("Fit"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    FitOptions options;
    options.start = refine->isChecked() ? FitStart::Refine : FitStart::Scratch;
    // Zero stands for the automatic choice. Keep passes the number of maps as it is, not the
    // clamped value of the spin box.
    options.maps = keep->isChecked() ? currentMaps : choose->isChecked() ? count->value() : 0;
    options.seconds = seconds->value();
    // A new search each time: the same options may well find a better set.
    options.seed = std::uint32_t(QDateTime::currentMSecsSinceEpoch());
    return options;
}

FitProgressDialog::FitProgressDialog(QWidget* parent, const FitOptions& options) : QDialog(parent)
{
    setObjectName(QStringLiteral("FitProgressDialog"));
    setWindowTitle(tr("Fitting frames to the picture"));
    KeepTitleWhole(*this);
    status_ = new QLabel(options.start == FitStart::Refine ? tr("Refining the frames shown...")
                                                           : tr("Looking for frames from scratch..."));
    status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 36);
    bar_ = new QProgressBar;
    bar_->setRange(0, 1000);
    auto* buttons = new QDialogButtonBox;
    done_ = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done_->setToolTip(tr("Stop and keep the best frames found so far (one undo step)"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setToolTip(tr("Stop and keep the frames as they were"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    // The panel behind shows the fit: the dialog leaves it in view.
    setWindowModality(Qt::WindowModal);
}

void FitProgressDialog::ShowProgress(const FitProgress& p)
{
    // The bar counts in integers, so the fraction is shown in thousandths: 0.4567 becomes 457, and
    // values outside 0 to 1 stop at the ends.
    bar_->setValue(int(std::lround(std::clamp(p.done, 0.0, 1.0) * 1000.0)));
    status_->setText(tr("Best so far: %1 maps, score %2 at %3 x %3")
                         .arg(p.maps)
                         .arg(p.bestScore, 0, 'f', 4)
                         .arg(p.resolution));
}

void FitProgressDialog::ShowFinished(const FitResult& result)
{
    bar_->setValue(bar_->maximum());
    // After an error there is nothing to keep: Done is disabled, which leaves Cancel or Esc, and
    // the early return stops the summary from replacing the message.
    if (!result.error.empty()) {
        status_->setText(QString::fromStdString(result.error));
        done_->setEnabled(false);
        return;
    }
    status_->setText(tr("Finished: %1 maps, %2. \"Done\" keeps them.")
                         .arg(result.maps.size())
                         .arg(Score(result.score, result.iou, result.resolution)));
    done_->setDefault(true);
}
