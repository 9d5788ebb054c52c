#pragma once
#include <QColor>
#include <QDockWidget>
#include <functional>

#include "ui/app/CommandTarget.h"

class QMenu;

namespace velar {

class CLevelMeter;

/// The docking "Play Meter" bar, 60 × 200 at the right of the main window: the levels of the
/// left and the right channel while a sound plays or records. A tall bar stands its meters
/// side by side, a wide one puts the left meter above the right. The scale ("PLAYING METER
/// TYPE") and the labels ("SHOW LABELS") are read when the bar is made and written at once
/// by its commands, which it handles as part of the main frame's command map.
class CPlayMeterBar : public QDockWidget, public CCommandTarget {
    Q_OBJECT
public:
    static constexpr int kWidth = 60;
    static constexpr int kHeight = 200;
    static constexpr int kLeftMeterId = 16385;
    static constexpr int kRightMeterId = 16386;

    explicit CPlayMeterBar(QWidget* parent);
    QSize sizeHint() const override { return {kWidth, kHeight}; }

    /// Peaks as the sounds report them (8-bit 0 … 128, 16-bit 0 … 32768).
    void SetLeftLevel(int peak);
    void SetRightLevel(int peak);
    /// Full scale + 1 of the sound being metered (256 or 65536).
    void SetFullScale(int fullScalePlusOne);
    /// The view's background and grid colours.
    void SetMeterColors(const QColor& back, const QColor& tick);
    /// 0 … 3; written to Options.ini.
    void SetMeterType(int type);
    /// Shows or hides the labels and writes the new switch.
    void ToggleLabels();
    int GetMeterType() const { return m_nType; }
    int GetLabels() const { return m_nLabels; }

    CLevelMeter* LeftMeter() const { return m_left; }
    CLevelMeter* RightMeter() const { return m_right; }
    /// Lays the meters out for the face's size now (done on every resize).
    void LayoutMeters();

    /// Builds the context menu (the main frame's "Play Meter" pop-up, routed like its menus).
    std::function<QMenu*(QWidget* parent)> makeContextMenu;
    /// Opens the context menu at a screen position; returns it (it deletes itself when closed).
    QMenu* OpenContextMenu(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_face = nullptr;
    CLevelMeter* m_left = nullptr;
    CLevelMeter* m_right = nullptr;
    int m_nType = 1;
    int m_nLabels = 0;
};

} // namespace velar
