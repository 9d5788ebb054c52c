#include "ui/app/WindowPlacement.h"

#include "ui/app/ProfileSettings.h"

namespace velar::WindowPlacement {

QRect Read()
{
    auto settings = ProfileSettings();
    settings->beginGroup(QStringLiteral("Sound"));
    const int left = settings->value(QStringLiteral("LEFT"), 0).toInt();
    const int top = settings->value(QStringLiteral("TOP"), 0).toInt();
    const int right = settings->value(QStringLiteral("RIGHT"), 0).toInt();
    const int bottom = settings->value(QStringLiteral("BOTTOM"), 0).toInt();
    return QRect(left, top, right - left, bottom - top);
}

void Write(const QRect& rect)
{
    auto settings = ProfileSettings();
    settings->beginGroup(QStringLiteral("Sound"));
    settings->setValue(QStringLiteral("LEFT"), rect.left());
    settings->setValue(QStringLiteral("TOP"), rect.top());
    settings->setValue(QStringLiteral("RIGHT"), rect.left() + rect.width());
    settings->setValue(QStringLiteral("BOTTOM"), rect.top() + rect.height());
}

QRect Choose(const QRect& saved, const QList<QRect>& screens)
{
    if (screens.isEmpty()) return saved.isValid() ? saved : QRect(0, 0, 800, 600);
    if (!saved.isEmpty())
        for (const QRect& screen : screens)
            if (screen.contains(saved)) return saved;
    return QRect(QPoint(0, 0), screens.front().size());
}

} // namespace velar::WindowPlacement
