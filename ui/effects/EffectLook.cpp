/*
 * Gives a widget the application's palette, in place of colours inherited from its parent.
 */
#include "ui/effects/EffectLook.h"

#include <QApplication>
#include <QWidget>

namespace velar {

void KeepSystemColours(QWidget* widget) { widget->setPalette(QApplication::palette(widget)); }

} // namespace velar
