#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;

namespace velar {

class CLevelSlider;
struct MixRegion;

/// "Mix": the levels of the clipboard wave and of the destination, from +15 dB to silence,
/// both starting at 0 dB, with the ranges they cover and a list of presets.
class CMixDlg : public QDialog {
    Q_OBJECT
public:
    CMixDlg(const MixRegion& region, QWidget* parent = nullptr);

    /// Gains handed to the sound (percentage × 0.01).
    double ClipGain() const;
    double DestGain() const;
    CLevelSlider* ClipLevel() const { return m_clip; }
    CLevelSlider* DestLevel() const { return m_dest; }
    QComboBox* Presets() const { return m_presets; }

private:
    CLevelSlider* m_clip = nullptr;
    CLevelSlider* m_dest = nullptr;
    QComboBox* m_presets = nullptr;
};

/// A group of the Mix and Crossfade dialogs: its level sliders side by side and the two range
/// texts below them (object names prefix + "Start" and prefix + "End").
QGroupBox* MixGroup(const QString& title, const QString& prefix, const std::vector<CLevelSlider*>& sliders, const std::string& startText,
                    const std::string& endText, QWidget* parent);

/// The rest of both dialogs below their groups: the "Preset:" list, then OK, Cancel and Help.
void LayOutMixDialog(QDialog& dialog, QGroupBox* clip, QGroupBox* dest, QComboBox* presets);

} // namespace velar
