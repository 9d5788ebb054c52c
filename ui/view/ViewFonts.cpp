/*
 * Builds the view's font with its size in pixels, not points.
 */
#include "ui/view/ViewFonts.h"

namespace velar {

QFont ViewFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace velar
