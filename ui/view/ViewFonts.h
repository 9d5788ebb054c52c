#pragma once
#include <QFont>

namespace velar {

/// The font of the view's rulers, grid labels and marker labels: 12-pixel "Times New Roman",
/// normal weight (fontconfig maps the family to its metric twin).
QFont ViewFont();

} // namespace velar
