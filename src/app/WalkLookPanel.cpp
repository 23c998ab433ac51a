/*
 * Lays out the look controls in one row and converts between their rows and a WalkLook. Look()
 * reads the controls and ShowLook() writes them, so both must use the same row numbers. The gamma
 * is the exception: it is kept in exactGamma_ beside the box, because the box rounds to two
 * decimals. While showing_ is set, changes made by ShowLook() are neither reported nor taken as a
 * new gamma.
 */
#include "app/WalkLookPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

TWalkLookPanel::TWalkLookPanel(QWidget* parent)
    : QWidget(parent),
      colour_(new QComboBox),
      tone_(new QComboBox),
      gamma_(new QDoubleSpinBox),
      supersample_(new QComboBox)
{
    colour_->setObjectName(QStringLiteral("cbwalkcolour"));
    // Row 1 is Frames and row 1 of the tone box is Log; Look() and ShowLook() rely on these
    // positions.
    colour_->addItems({tr("Grey"), tr("Frames")});
    colour_->setToolTip(tr("Colour: Grey, the classic picture, or Frames: each point in the colour of the frame "
                           "whose map placed it."));
    tone_->setObjectName(QStringLiteral("cbwalktone"));
    tone_->addItems({tr("Linear"), tr("Log")});
    tone_->setToolTip(tr("Tone: Linear, or Log (logarithmic), which shows the faint outskirts beside the dense core; \"White:\" stays "
                         "the count that is full brightness."));
    gamma_->setObjectName(QStringLiteral("edwalkgamma"));
    gamma_->setRange(kMinWalkGamma, kMaxWalkGamma);
    gamma_->setDecimals(2);
    gamma_->setSingleStep(0.1);
    // Matches the initial exactGamma_, and is set before the handlers are connected.
    gamma_->setValue(1.0);
    gamma_->setToolTip(tr("Gamma, 1 to 4: brightness to the power 1 / gamma; above 1 lifts the dim parts."));
    supersample_->setObjectName(QStringLiteral("cbsupersample"));
    supersample_->addItem(tr("Off"));
    // Off is row 0 and stands for 1, so factor s lands on row s - 1. Both %1 markers take s, which
    // makes the text for 2 read 2×2.
    for (int s = 2; s <= kMaxSupersample; ++s)
        supersample_->addItem(QStringLiteral("%1%2%1").arg(s).arg(QChar(0x00D7)));
    supersample_->setToolTip(tr("Supersampling: counts at this many times the picture's resolution each way and averages, "
                                "for smooth edges; each step costs memory and time."));

    // One row, so the "Other" page grows no taller than the window's tallest
    // page and the picture keeps its size; the labels are the boxes' buddies
    // for their mnemonics.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto label = [](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    row->addWidget(label("labwalklook", tr("&Look:"), colour_));
    row->addWidget(colour_);
    row->addWidget(tone_);
    row->addWidget(label("labwalkgamma", tr("&%1").arg(QChar(0x03B3)), gamma_));
    row->addWidget(gamma_);
    row->addWidget(label("labsupersample", tr("&Samples:"), supersample_));
    row->addWidget(supersample_);
    row->addStretch(1);

    connect(colour_, &QComboBox::currentIndexChanged, this, &TWalkLookPanel::Edited);
    connect(tone_, &QComboBox::currentIndexChanged, this, &TWalkLookPanel::Edited);
    // The new gamma is stored before Edited() emits, so a listener that calls Look() at once gets
    // it.
    connect(gamma_, &QDoubleSpinBox::valueChanged, this, [this](double g) {
        if (!showing_)
            exactGamma_ = g;
        Edited();
    });
    connect(supersample_, &QComboBox::currentIndexChanged, this, &TWalkLookPanel::Edited);
}

WalkLook TWalkLookPanel::Look() const
{
    WalkLook look;
    look.colour = colour_->currentIndex() == 1 ? WalkColour::Frames : WalkColour::Grey;
    look.tone = tone_->currentIndex() == 1 ? WalkTone::Logarithmic : WalkTone::Linear;
    // Not read from the box: a shown gamma of 2.2222 appears as 2.22 but is returned as 2.2222,
    // until the user changes the box.
    look.gamma = exactGamma_;
    look.supersample = supersample_->currentIndex() + 1;
    return look;
}

void TWalkLookPanel::ShowLook(const WalkLook& look)
{
    // Each setter below can fire its change signal while the other controls still hold the old
    // look, so a report from here would carry a mixture of both.
    showing_ = true;
    colour_->setCurrentIndex(look.colour == WalkColour::Frames ? 1 : 0);
    tone_->setCurrentIndex(look.tone == WalkTone::Logarithmic ? 1 : 0);
    gamma_->setValue(look.gamma);
    supersample_->setCurrentIndex(look.supersample - 1);
    // Taken from the look itself, since the box may have rounded the value or clamped it to its
    // range.
    exactGamma_ = look.gamma;
    showing_ = false;
}

// Every control's change ends here, so this one test keeps ShowLook() silent.
void TWalkLookPanel::Edited()
{
    if (!showing_)
        emit lookChanged();
}
