/*
 * Stores a rectangle as four edges and decides whether a saved one still fits the screens.
 */
#include "ui/app/WindowPlacement.h"

#include "ui/app/ProfileSettings.h"

namespace velar::WindowPlacement {
namespace {

constexpr ProfileKey kLeft{"Sound", "LEFT"};
constexpr ProfileKey kTop{"Sound", "TOP"};
constexpr ProfileKey kRight{"Sound", "RIGHT"};
constexpr ProfileKey kBottom{"Sound", "BOTTOM"};

} // namespace

QRect Read()
{
    const int left = kLeft.Read(0).toInt(), top = kTop.Read(0).toInt();
    // With all keys missing this is an empty rectangle, which Choose replaces.
    return QRect(left, top, kRight.Read(0).toInt() - left, kBottom.Read(0).toInt() - top);
}

void Write(const QRect& rect)
{
    kLeft.Write(rect.left());
    kTop.Write(rect.top());
    // QRect::right() is left + width - 1, so the exclusive edge is computed instead: left 100 and
    // width 800 store 900, and Read gets 800 back.
    kRight.Write(rect.left() + rect.width());
    kBottom.Write(rect.top() + rect.height());
}

QRect Choose(const QRect& saved, const QList<QRect>& screens)
{
    if (screens.isEmpty()) return saved.isValid() ? saved : QRect(0, 0, 800, 600);
    // One screen must hold the whole rectangle; a window straddling two side by side is not kept.
    if (!saved.isEmpty())
        for (const QRect& screen : screens)
            if (screen.contains(saved)) return saved;
    return QRect(QPoint(0, 0), screens.front().size());
}

} // namespace velar::WindowPlacement
