#pragma once
#include <QDockWidget>

namespace velar {

/// The docking "Play Meter" bar, 60 × 200 at the right of the main window. It resizes and
/// docks by itself; its level meters come with playback.
class CPlayMeterBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 60;
    static constexpr int kHeight = 200;

    explicit CPlayMeterBar(QWidget* parent);
    QSize sizeHint() const override { return {kWidth, kHeight}; }
};

} // namespace velar
