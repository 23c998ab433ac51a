#include "app/SplashPicture.h"

#include "model/Generator.h"
#include "model/Matrix.h"
#include "model/Trans.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Where the spiral winds to, in picture coordinates (y up); above the title.
constexpr double kCentreX = 0.5;
constexpr double kCentreY = 0.57;

// A map about the spiral's centre: scale, turn, then move the centre by (dx, dy).
Matrix AboutCentre(double scale, double degrees, double dx, double dy)
{
    Trans t;
    TransIdentity(t);
    TransTranslate(t, -kCentreX, -kCentreY);
    TransScale(t, scale, scale);
    TransRotate(t, degrees);
    TransTranslate(t, kCentreX + dx, kCentreY + dy);
    return t.m;
}

struct Hits {
    double count = 0.0;
    double r = 0.0, g = 0.0, b = 0.0;
};

// Hits per pixel of a chaos game, with the sum of the points' colours. The
// spiral map winds a small copy of the whole picture round the centre; a
// point's colour follows how many turns it has made since the small copy
// last placed it, so the arms shade from warm at the rim to cold inside.
std::vector<Hits> ChaosGame(int size)
{
    const Matrix spiral = AboutCentre(0.925, 17.0, 0.0, 0.0);
    const Matrix copy = AboutCentre(0.17, -30.0, 0.38, 0.0);
    std::vector<Hits> hits(static_cast<std::size_t>(size) * size);
    Generator gen;
    gen.seed = 20240601u;
    Vec2 p{kCentreX, kCentreY};
    int turns = 0;
    for (int i = 0; i < 300000; ++i) {
        if (gen.Random(100) < 88) {
            p = MatApply(spiral, p.x, p.y);
            ++turns;
        } else {
            p = MatApply(copy, p.x, p.y);
            turns = 0;
        }
        if (i < 20)
            continue;
        const int x = static_cast<int>(p.x * size);
        const int y = static_cast<int>((1.0 - p.y) * size);
        if (x < 0 || y < 0 || x >= size || y >= size)
            continue;
        const QColor c = QColor::fromHsvF(std::fmod(0.0 + turns * 0.028, 1.0), 1.0, 1.0);
        Hits& h = hits[static_cast<std::size_t>(y) * size + x];
        h.count += 1.0;
        h.r += c.redF();
        h.g += c.greenF();
        h.b += c.blueF();
    }
    return hits;
}

void DrawAttractor(QImage& image)
{
    const int size = image.width();
    const auto hits = ChaosGame(size);
    double peak = 0.0;
    for (const Hits& h : hits)
        peak = std::max(peak, h.count);
    if (peak <= 0.0)
        return;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Hits& h = hits[static_cast<std::size_t>(y) * size + x];
            if (h.count == 0.0)
                continue;
            // The mean colour of the pixel's points, at a logarithmic
            // brightness so the thin outer arms stay visible.
            const double level = 255.0 * std::sqrt(std::log1p(h.count) / std::log1p(peak)) / h.count;
            image.setPixel(x, y, qRgb(std::min(255, static_cast<int>(h.r * level)),
                                      std::min(255, static_cast<int>(h.g * level)),
                                      std::min(255, static_cast<int>(h.b * level))));
        }
    }
}

void DrawTitle(QImage& image)
{
    const int size = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(size / 7);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    const int left = size / 24;
    painter.drawText(QRect(left, size * 3 / 4, size, size / 6), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("IFS"));

    QFont credit(QStringLiteral("Sans Serif"));
    credit.setPixelSize(size / 26);
    painter.setFont(credit);
    painter.setPen(QColor(190, 190, 190));
    painter.drawText(QRect(left, size * 3 / 4 + size / 6, size, size / 12), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("iterated function systems, live on OpenGL"));
}

} // namespace

QImage MakeSplashPicture(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    DrawAttractor(image);
    DrawTitle(image);
    return image;
}
