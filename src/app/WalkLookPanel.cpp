#include "app/WalkLookPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

TWalkLookPanel::TWalkLookPanel(QWidget* parent)
    : QWidget(parent),
      colour_(new QComboBox),
      tone_(new QComboBox),
      gamma_(new QDoubleSpinBox),
      supersample_(new QComboBox)
{
    colour_->setObjectName(QStringLiteral("cbwalkcolour"));
    colour_->addItems({tr("Grey"), tr("Frame colours")});
    colour_->setToolTip(tr("Grey: the classic picture. Frame colours: each point in the colour of the frame "
                           "whose map placed it."));
    tone_->setObjectName(QStringLiteral("cbwalktone"));
    tone_->addItems({tr("Linear"), tr("Logarithmic")});
    tone_->setToolTip(tr("Logarithmic shows the faint outskirts beside the dense core; \"White:\" stays "
                         "the count that is full brightness."));
    gamma_->setObjectName(QStringLiteral("edwalkgamma"));
    gamma_->setRange(kMinWalkGamma, kMaxWalkGamma);
    gamma_->setDecimals(2);
    gamma_->setSingleStep(0.1);
    gamma_->setValue(1.0);
    gamma_->setToolTip(tr("Brightness to the power 1 / gamma: above 1 lifts the dim parts."));
    supersample_->setObjectName(QStringLiteral("cbsupersample"));
    supersample_->addItem(tr("Off"));
    for (int s = 2; s <= kMaxSupersample; ++s)
        supersample_->addItem(QStringLiteral("%1 %2 %1").arg(s).arg(QChar(0x00D7)));
    supersample_->setToolTip(tr("Counts at this many times the picture's resolution each way and averages, "
                                "for smooth edges; each step costs memory and time."));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("labwalkcolour", tr("&Colour:"), colour_), 0, 0);
    grid->addWidget(colour_, 0, 1);
    grid->addWidget(label("labwalktone", tr("T&one:"), tone_), 1, 0);
    grid->addWidget(tone_, 1, 1);
    grid->addWidget(label("labwalkgamma", tr("&Gamma:"), gamma_), 2, 0);
    grid->addWidget(gamma_, 2, 1);
    grid->addWidget(label("labsupersample", tr("S&upersample:"), supersample_), 3, 0);
    grid->addWidget(supersample_, 3, 1);
    grid->setColumnStretch(2, 1);

    connect(colour_, &QComboBox::currentIndexChanged, this, &TWalkLookPanel::Edited);
    connect(tone_, &QComboBox::currentIndexChanged, this, &TWalkLookPanel::Edited);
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
    look.gamma = exactGamma_;
    look.supersample = supersample_->currentIndex() + 1;
    return look;
}

void TWalkLookPanel::ShowLook(const WalkLook& look)
{
    showing_ = true;
    colour_->setCurrentIndex(look.colour == WalkColour::Frames ? 1 : 0);
    tone_->setCurrentIndex(look.tone == WalkTone::Logarithmic ? 1 : 0);
    gamma_->setValue(look.gamma);
    supersample_->setCurrentIndex(look.supersample - 1);
    exactGamma_ = look.gamma;
    showing_ = false;
}

void TWalkLookPanel::Edited()
{
    if (!showing_)
        emit lookChanged();
}
