#include "app/FrameNumbersPanel.h"

#include "edit/FrameNumbers.h"
#include "edit/NumberText.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const kFieldNames[TFrameNumbersPanel::kFields] = {
    QT_TRANSLATE_NOOP("TFrameNumbersPanel", "Origin x"), QT_TRANSLATE_NOOP("TFrameNumbersPanel", "Origin y"),
    QT_TRANSLATE_NOOP("TFrameNumbersPanel", "X side end x"), QT_TRANSLATE_NOOP("TFrameNumbersPanel", "X side end y"),
    QT_TRANSLATE_NOOP("TFrameNumbersPanel", "Y side end x"), QT_TRANSLATE_NOOP("TFrameNumbersPanel", "Y side end y"),
    "a", "b", "c", "d", "e", "f",
};

constexpr int kFirstCoefficient = 6;

QString Text(double v)
{
    return QString::fromStdString(ShortestText(v));
}

} // namespace

TFrameNumbersPanel::TFrameNumbersPanel(Model& model, EditFunction edit, RefuseFunction refuse, QWidget* parent)
    : QWidget(parent), model_(model), edit_(std::move(edit)), refuse_(std::move(refuse))
{
    setObjectName(QStringLiteral("FrameNumbers"));
    auto* column = new QVBoxLayout(this);
    title_ = new QLabel(this);
    column->addWidget(title_);

    auto* grid = new QGridLayout;
    const QString rows[] = {tr("Origin"), tr("X side end"), tr("Y side end")};
    grid->addWidget(new QLabel(QStringLiteral("x")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("y")), 0, 2);
    for (int r = 0; r < 3; ++r)
        grid->addWidget(new QLabel(rows[r]), r + 1, 0);
    // The coefficients in two columns, x' = a·x + b·y + c beside
    // y' = d·x + e·y + f, as narrow as the corners above them: the panel
    // fits below the controls.
    grid->addWidget(new QLabel(tr("x' = a·x + b·y + c")), 4, 1);
    grid->addWidget(new QLabel(tr("y' = d·x + e·y + f")), 4, 2);
    for (int i = 0; i < kFields; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("FrameNumbers_%1").arg(i));
        box->setAccessibleName(tr(kFieldNames[i]));
        box->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.12345678901234567")));
        fields_[i] = box;
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, [this, i] { FieldEdited(i); });
        if (i < kFirstCoefficient) {
            grid->addWidget(box, 1 + i / 2, 1 + i % 2);
        } else {
            const int k = i - kFirstCoefficient;
            auto* pair = new QHBoxLayout;
            pair->addWidget(new QLabel(QString::fromLatin1(kFieldNames[i])));
            pair->addWidget(box);
            grid->addLayout(pair, 5 + k % 3, 1 + k / 3);
        }
    }
    column->addLayout(grid);
    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("FrameNumbersFigures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(figures_);
    column->addStretch(1);

    refresh_.setSingleShot(true);
    refresh_.setInterval(50);
    connect(&refresh_, &QTimer::timeout, this, &TFrameNumbersPanel::Refresh);
    Refresh();
}

int TFrameNumbersPanel::Selected() const
{
    const int sel = model_.selframe;
    return sel >= 0 && sel < model_.nframes ? sel : -1;
}

void TFrameNumbersPanel::RequestRefresh()
{
    if (isVisible() && !refresh_.isActive())
        refresh_.start();
}

void TFrameNumbersPanel::Refresh()
{
    const int sel = Selected();
    std::array<QString, kFields> texts;
    if (sel < 0) {
        title_->setText(tr("No frame selected: click a frame on the panel."));
        figures_->clear();
    } else {
        title_->setText(sel == 0 ? tr("Base frame") : tr("Frame %1").arg(sel));
        const FrameCorners c = CornersOf(model_, sel);
        const double corners[] = {c.origin.x, c.origin.y, c.xend.x, c.xend.y, c.yend.x, c.yend.y};
        for (int i = 0; i < kFirstCoefficient; ++i)
            texts[i] = Text(corners[i]);
        if (sel > 0) {
            const MapCoefficients k = CoefficientsOf(model_, sel);
            for (int i = 0; i < 6; ++i)
                texts[kFirstCoefficient + i] = Text(k[i]);
        }
        const FrameFigures f = FiguresOf(model_, sel);
        QString figures = tr("Rotation %1°\nSides %2 and %3\nShear %4°\nDeterminant %5")
                              .arg(Text(f.angle), Text(f.xside), Text(f.yside), Text(f.shear), Text(f.det));
        if (!std::isnan(f.prob))
            figures += tr("\nProbability in the walk %1").arg(Text(f.prob));
        figures_->setText(figures);
    }
    for (int i = 0; i < kFields; ++i) {
        QLineEdit* box = fields_[i];
        // The base frame has no map of its own: its coefficients stay empty.
        box->setEnabled(sel >= 0 && (i < kFirstCoefficient || sel > 0));
        shown_[i] = texts[i];
        // A field with the focus is the user's, modified or not: replacing
        // its text would drop the selection and the cursor under the user's
        // keys (the animation refreshes many times a second). It shows the
        // stored value again when it loses the focus.
        if (!box->hasFocus()) {
            box->setText(texts[i]);
            box->setModified(false);
        }
    }
}

void TFrameNumbersPanel::FieldEdited(int i)
{
    QLineEdit* box = fields_[i];
    const int sel = Selected();
    if (sel < 0 || !box->isModified() || box->text() == shown_[i]) {
        box->setText(shown_[i]);
        box->setModified(false);
        return;
    }
    const std::optional<double> value = ReadFinite(box->text().toStdString());
    if (!value) {
        const QString typed = box->text();
        // Put the stored value back first: the message box takes the focus,
        // which finishes the edit once more.
        box->setText(shown_[i]);
        box->setModified(false);
        refuse_(tr("%1: \"%2\" is not a finite number. Nothing was changed.").arg(tr(kFieldNames[i]), typed));
        return;
    }
    box->setModified(false);
    const QString what = sel == 0 ? tr("the base frame") : tr("frame %1").arg(sel);
    if (i < kFirstCoefficient) {
        FrameCorners c = CornersOf(model_, sel);
        double* corners[] = {&c.origin.x, &c.origin.y, &c.xend.x, &c.xend.y, &c.yend.x, &c.yend.y};
        *corners[i] = *value;
        edit_(tr("Set %1 of %2").arg(tr(kFieldNames[i]), what), [this, sel, c] { SetCorners(model_, sel, c); });
    } else {
        MapCoefficients k = CoefficientsOf(model_, sel);
        k[i - kFirstCoefficient] = *value;
        edit_(tr("Set %1 of %2").arg(tr(kFieldNames[i]), what), [this, sel, k] { SetCoefficients(model_, sel, k); });
    }
    Refresh();
    box->setText(shown_[i]); // the value taken, as stored
    box->setModified(false);
}

bool TFrameNumbersPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a field that was not edited finishes nothing (QLineEdit
    // reports no edit then): it shows the stored value again here.
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < kFields; ++i) {
            if (watched == fields_[i] && !fields_[i]->isModified()) {
                fields_[i]->setText(shown_[i]);
                fields_[i]->setModified(false);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
