#pragma once
#include "ui/scene/SceneDialog.h"
#include "spatial/ListenerModel.h"
#include "spatial/SystemScene.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace velar {

class CHrirSetBox;
class CPresetBox;
class CPresetStore;
class CSoundView;
class CSystemSceneView;

/// "System Defined": places the selection at one of the 26 positions of the system scene, or
/// moves it in a straight line from one to another. Preview renders into the preview sound
/// and plays it, its progress following playback; OK renders into the sound itself (a mono
/// sound's result stays in the preview sound, for the command to open as a new sound).
/// Start and end balls are kept as presets in "Systemsound.ini".
class CSystemSoundDlg : public CSceneDialog {
    Q_OBJECT
public:
    static constexpr const char* kStatusFirst = "Position Your Sound Sources";
    static constexpr const char* kStatusAfterPreview = "Select the position of the sound source";
    static constexpr const char* kFixedTitle = " System Positional Sound";
    static constexpr const char* kMovingTitle = "System Moving Sound";
    static constexpr float kDefaultDecay = 1.5f;

    /// view: the window the command came from, whose selection is rendered and which the
    /// "Se&lection" dialog changes (may be null: the whole sound is rendered and the button
    /// does nothing); the listener model is read from modelPath, by default the data folder's.
    CSystemSoundDlg(CSoundDoc& document, CSoundView* view, QWidget* parent = nullptr, const QString& modelPath = {});
    /// The listener model that ships with the program.
    static QString DefaultModelPath();
    ~CSystemSoundDlg() override;

    CSystemScene& Scene() { return m_scene; }
    CSystemSceneView* SceneView() const { return m_pSceneView; }
    const CListenerModel& Model() const { return m_model; }
    CPresetBox& Presets() const { return *m_pPresets; }
    CHrirSetBox& Responses() const { return *m_pHrir; }

    /// The Preview button: starts a preview, or stops the one that plays.
    void OnPreview();
    void OnReset();
    /// Takes the mode and the decay from the controls; a decay out of range shows the standard
    /// message and is not taken, and the caller goes on (the rendering does not use it).
    void ReadControls();

    void OnPlayPosition(int bytePos, int dataBytes) override;

    void accept() override;

private:
    void BuildControls();
    void SetMode(CSystemScene::Mode mode);
    void ShowMode();
    void LoadPreset(const CPresetStore& store, const std::string& name);
    void ShowModelMessages();
    void OpenSelection();
    SceneSource Source() const;
    std::string Title() const;

    CSoundView* m_pView;
    CSystemScene m_scene;
    CListenerModel m_model;
    CSystemSceneView* m_pSceneView = nullptr;
    CPresetBox* m_pPresets = nullptr;
    CHrirSetBox* m_pHrir = nullptr;
    QRadioButton* m_fixed = nullptr;
    QRadioButton* m_moving = nullptr;
    QLineEdit* m_decay = nullptr;
    QComboBox* m_presetCombo = nullptr;
};

} // namespace velar
