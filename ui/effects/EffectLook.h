#pragma once
#include <QColor>

class QWidget;

namespace velar {

/// The teal of the status captions of Volume and Flanger, and that of the Graphic EQ.
inline const QColor kCaptionTeal{20, 222, 219};
inline const QColor kCaptionEqualizer{20, 215, 215};
inline const QColor kEqualizerBackground{200, 215, 215};

/// Sliders, scroll bars, edit fields and value read-outs keep the desktop's own colours
/// inside the coloured dialogs.
void KeepSystemColours(QWidget* widget);

} // namespace velar
