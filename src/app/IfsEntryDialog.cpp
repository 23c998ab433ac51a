/*
 * Lists the entries of a .ifs file that has already been read and draws a small picture of the
 * current row. Selecting a row drives everything: it sets the state of the "Import" button and
 * calls ShowPreview, which fits the entry, walks it and shows either the picture or the reason why
 * there is none. The rows stand in the order of file_.entries, so a row number is also an entry
 * index. Choose runs the dialog modally and returns that index.
 */
#include "app/IfsEntryDialog.h"

#include "io/IfsImport.h"
#include "model/Generator.h"
#include "model/RandomWalk.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// One side in pixels, shared by the walk, the label and the width limit of the note below it.
constexpr int kPreviewSize = 160;
constexpr long long kPreviewPoints = 200000;

// The walk's grey picture of the fitted set, top row first as QImage wants.
QImage Preview(const IfsEntry& entry, QString& why)
{
    std::string reason;
    const std::optional<Setup> setup = SetupFromIfs(entry, reason);
    if (!setup) {
        why = QString::fromStdString(reason);
        return {};
    }
    // The frames go into a model made for this walk alone, so a preview does not disturb the set
    // in the window.
    auto model = std::make_unique<Model>();
    ApplySetupFrames(*setup, *model);
    RandomWalk walk(kPreviewSize);
    Generator gen;
    walk.Run(*model, gen, kPreviewPoints);
    walk.ToGrey(4);
    const QImage bottomUp(walk.Pixels().data(), kPreviewSize, kPreviewSize, kPreviewSize * 3, QImage::Format_RGB888);
    // bottomUp only wraps the walk's buffer. The flip makes a new image with pixels of its own,
    // which may outlive the walk.
    return bottomUp.mirrored(false, true);
}

} // namespace

IfsEntryDialog::IfsEntryDialog(const IfsReadResult& file, const QString& fileName, QWidget* parent)
    : QDialog(parent), file_(file)
{
    setObjectName(QStringLiteral("IfsEntryDialog"));
    setWindowTitle(QStringLiteral("Import from %1").arg(QFileInfo(fileName).fileName()));

    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("ifsentries"));
    for (const IfsEntry& e : file.entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.name) + (e.is3d ? QStringLiteral(" (3D)") : QString()));
        if (e.problem) {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setToolTip(QString::fromStdString(e.problem->Message()));
        } else {
            item->setToolTip(QStringLiteral("%1 maps").arg(e.maps.size()));
        }
        list_->addItem(item);
    }

    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("ifspreview"));
    preview_->setFixedSize(kPreviewSize, kPreviewSize);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: black; color: white"));
    preview_->setWordWrap(true);
    note_ = new QLabel;
    note_->setWordWrap(true);
    note_->setMaximumWidth(kPreviewSize);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Import"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before the first setCurrentRow below, so that the initial row gets its preview
    // too.
    connect(list_, &QListWidget::currentRowChanged, this, [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(ChosenIndex() >= 0);
        ShowPreview();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (ChosenIndex() >= 0)
            accept();
    });

    auto* side = new QVBoxLayout;
    side->addWidget(preview_);
    side->addWidget(note_);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);

    // The pointer's distance from the start of the entries is the row: entry 2 gives row 2. When
    // nothing can be imported, row 0 is made current all the same, so that its reason is shown.
    const IfsEntry* first = FirstImportableEntry(file);
    list_->setCurrentRow(first ? static_cast<int>(first - file.entries.data()) : 0);
    // An empty list has no row to select and sends no signal, so without this line the button
    // would stay enabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(ChosenIndex() >= 0);
}

int IfsEntryDialog::ChosenIndex() const
{
    // The current row is -1 when nothing is selected. A row with a problem can still be current,
    // hence the test of the entry itself.
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(file_.entries.size()) || file_.entries[row].problem)
        return -1;
    return row;
}

void IfsEntryDialog::ShowPreview()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(file_.entries.size()))
        return;
    const IfsEntry& e = file_.entries[row];
    QString why;
    const QImage picture = e.problem ? QImage() : Preview(e, why);
    if (picture.isNull()) {
        preview_->setPixmap(QPixmap());
        preview_->setText(QStringLiteral("no preview"));
        note_->setText(e.problem ? QString::fromStdString(e.problem->Message()) : why);
        return;
    }
    // A label holds either text or a picture, so this also removes a "no preview" left by another
    // row.
    preview_->setPixmap(QPixmap::fromImage(picture));
    note_->setText(QStringLiteral("%1 maps").arg(e.maps.size()));
}

int IfsEntryDialog::Choose(QWidget* parent, const IfsReadResult& file, const QString& fileName)
{
    IfsEntryDialog dialog(file, fileName, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.ChosenIndex();
}
