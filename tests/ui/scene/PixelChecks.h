// What the scene windows' tests look for in a frame: a ball's colour as the light shades it,
// and a colour near a point.
#pragma once
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "spatial/SystemScene.h"

namespace velar {

/// Whether a pixel is the colour c lit by some amount: its channels in c's proportions.
inline ::testing::AssertionResult LitAs(QRgb pixel, const SceneColour& c)
{
    const double p[3] = {double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel))};
    const double k[3] = {c.r * 255.0, c.g * 255.0, c.b * 255.0};
    const double scale = (p[0] * k[0] + p[1] * k[1] + p[2] * k[2]) / (k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
    double residual = 0;
    for (int i = 0; i < 3; ++i) residual = std::max(residual, std::abs(p[i] - scale * k[i]));
    if (scale > 0.25 && residual < 14) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p[0] << ", " << p[1] << ", " << p[2] << ") is not (" << c.r << ", " << c.g
                                         << ", " << c.b << ") lit; scale " << scale << ", off by " << residual;
}

/// Whether the ball drawn at at shows the colour: the lattice's nearer lines may cross its
/// middle, so the pixels two steps off it diagonally are looked at, and one must show it.
inline ::testing::AssertionResult BallLitAs(const QImage& image, const QPoint& at, const SceneColour& c)
{
    ::testing::AssertionResult last = ::testing::AssertionFailure();
    for (const QPoint d : {QPoint(2, 2), QPoint(-2, 2), QPoint(2, -2), QPoint(-2, -2)}) {
        last = LitAs(image.pixel(at + d), c);
        if (last) return last;
    }
    return last;
}

/// Whether a pixel within radius of at has the colour, exactly give or take tolerance.
inline bool ColourNear(const QImage& image, const QPoint& at, int radius, QRgb colour, int tolerance = 3)
{
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    return false;
}

} // namespace velar
