#pragma once
#include <QDialog>

class QComboBox;

namespace velar {

class CLevelSlider;
struct MixRegion;

/// "Crossfade": a start and an end level for the clipboard wave and for the destination, from
/// 0 dB to silence, all starting at 0 dB; each level runs linearly from start to end over the
/// mix. With the ranges they cover and a list of presets.
class CCrossfadeDlg : public QDialog {
    Q_OBJECT
public:
    CCrossfadeDlg(const MixRegion& region, QWidget* parent = nullptr);

    enum Level { ClipStart, ClipEnd, DestStart, DestEnd };
    /// The gain a level hands to the sound (percentage × 0.01).
    double Gain(Level level) const;
    CLevelSlider* Slider(Level level) const { return m_levels[level]; }
    QComboBox* Presets() const { return m_presets; }

private:
    CLevelSlider* m_levels[4] = {};
    QComboBox* m_presets = nullptr;
};

} // namespace velar
