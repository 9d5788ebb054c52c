#pragma once
#include "ui/scene/SceneDialog.h"
#include "spatial/ListenerModel.h"
#include "spatial/UserScene.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velar {

class CHrirSetBox;
class CPresetBox;
class CPresetStore;
class CSoundView;
class CUserSceneView;

/// "User Defined": places the selection anywhere in the four views of the user scene, or
/// moves it along a path of numbered points that are recorded by dragging, placed by double
/// clicks or typed in "Source Position Assignment", with the same time for every segment.
/// Preview renders into the preview sound and plays it while the scene shows the source on
/// its way; OK renders into the sound itself (a mono sound's result stays in the preview
/// sound, for the command to open as a new sound). Paths are kept as presets in
/// "Usersound.ini"; a listener's own SOFA set may replace the built-in responses.
class CUserSoundDlg : public CSceneDialog {
    Q_OBJECT
public:
    static constexpr const char* kStatusFirst = "Position Your Sound Sources";
    static constexpr const char* kStatusPlayedToEnd = "Drag the selected point to a new position";
    static constexpr const char* kStatusStopped = "Select the position of the sound source";
    static constexpr const char* kFixedTitle = " User Positional Sound";
    static constexpr const char* kMovingTitle = "User Moving Sound";
    static constexpr const char* kDeleteQuestion = "Do you want to Delete?";

    /// view: the window the command came from, whose selection is rendered (may be null: the
    /// whole sound); the listener model is read from modelPath, by default the data folder's.
    CUserSoundDlg(CSoundDoc& document, CSoundView* view, QWidget* parent = nullptr, const QString& modelPath = {});
    ~CUserSoundDlg() override;

    CUserScene& Scene() { return m_scene; }
    CUserSceneView* SceneView() const { return m_pSceneView; }
    CPresetBox& Presets() const { return *m_pPresets; }
    CHrirSetBox& Responses() const { return *m_pHrir; }
    QTableWidget* PointList() const { return m_list; }

    void OnPreview();
    void OnReset();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    /// Takes "Time", "distance" and "Decay[1-3]" from their edits: a distance or a time out
    /// of range is refused with the standard message (false: nothing is rendered); a decay out
    /// of range too, but the caller goes on, as the rendering does not use it.
    bool ReadControls();

    void OnPlayPosition(int bytePos, int dataBytes) override;

    void accept() override;

protected:
    void OnClosing() override;

private:
    void BuildControls();
    QWidget* BuildSide();
    void SetMode(CUserScene::Mode mode);
    void ShowMode();
    void ShowParameters();
    void ShowPosition();
    void SyncList();
    void OnRowChosen();
    void LoadPreset(const CPresetStore& store, const std::string& name);
    void ShowModelMessages();
    bool CanRender();
    SceneSource Source() const;
    std::string Title() const;

    CUserScene m_scene;
    CListenerModel m_model;
    CUserSceneView* m_pSceneView = nullptr;
    CPresetBox* m_pPresets = nullptr;
    CHrirSetBox* m_pHrir = nullptr;
    QRadioButton* m_fixed = nullptr;
    QRadioButton* m_moving = nullptr;
    QLineEdit* m_time = nullptr;
    QLineEdit* m_distance = nullptr;
    QLineEdit* m_decay = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_z = nullptr;
    QTableWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_rotate = nullptr;
    QList<QWidget*> m_movingOnly;
    int m_nSelectedRow = 0;
};

} // namespace velar
