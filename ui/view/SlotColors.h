#pragma once
#include <QColor>

#include "settings/ColorScheme.h"

namespace velar {

/// A scheme colour as the painters use it, and back.
inline QColor ToQColor(const SlotColor& c) { return QColor(c.r, c.g, c.b); }
inline SlotColor ToSlotColor(const QColor& c)
{
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

} // namespace velar
