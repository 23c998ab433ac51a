#include "app/Splash.h"

#include "app/SplashPicture.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

Tsplash::Tsplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splash"));
    // Modal for the window behind it: a click there before "OK" (a
    // "Clear", a drag) would change a picture the user has not seen yet.
    setWindowModality(Qt::WindowModal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureSize, kPictureSize);
    Image1->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    QFont font = BitBtn1->font();
    font.setBold(true);
    font.setPixelSize(19);
    BitBtn1->setFont(font);
    QPalette palette = BitBtn1->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    BitBtn1->setPalette(palette);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &Tsplash::BitBtn1Click);

    BitBtn1->setMinimumSize(49, 33);

    // The button sits on the picture, at its right edge.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1, 0, 0);
    auto* corner = new QGridLayout;
    // Beside the title, clear of the line of text under it.
    corner->setContentsMargins(0, 0, 22, kPictureSize / 8);
    corner->addWidget(BitBtn1, 0, 0);
    layout->addLayout(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tsplash::ShowOver(const QWidget* over)
{
    // Drawn when first needed: a window that never shows the splash (a
    // test, for one) does not pay for the picture.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap::fromImage(MakeSplashPicture(kPictureSize)));
    adjustSize();
    if (over != over_) {
        if (over_)
            over_->removeEventFilter(this);
        over_ = const_cast<QWidget*>(over);
        if (over_)
            over_->installEventFilter(this); // follows it while the window manager places it
    }
    Centre();
    show();
    raise();
    activateWindow();
}

void Tsplash::Centre()
{
    if (over_)
        move(over_->frameGeometry().center() - rect().center());
}

bool Tsplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == over_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Centre();
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        BitBtn1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tsplash::BitBtn1Click()
{
    hide();
    emit dismissed();
}
