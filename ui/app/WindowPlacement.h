#pragma once
#include <QList>
#include <QRect>

namespace velar {

/// The main window's placement in the registry profile: "LEFT", "TOP", "RIGHT" and
/// "BOTTOM" of section "Sound" (right and bottom exclusive; 0 when missing).
namespace WindowPlacement {

QRect Read();
void Write(const QRect& rect);
/// The rectangle to use: the saved one, or the whole of the first screen at (0, 0) when
/// it is empty or does not lie on any of the screens.
QRect Choose(const QRect& saved, const QList<QRect>& screens);

} // namespace WindowPlacement
} // namespace velar
