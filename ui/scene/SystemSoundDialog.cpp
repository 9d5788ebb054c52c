/*
 * Builds the system-defined 3D dialog and keeps its controls, the scene and the renderer in step.
 * The scene is the authority on balls and mode: a user action changes it first, then the view is
 * repainted and the radios are set from it. Preview and OK reread the controls, copy the scene
 * into a SceneSource and pass that on for rendering. Window events are still handled while a
 * rendering runs, so the handlers for mode, reset, preset loading, selection, preview and OK
 * return early during one.
 */
#include "ui/scene/SystemSoundDialog.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "settings/ShippedSettings.h"
#include "spatial/LocalizationPresets.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/SelectionDialog.h"
#include "ui/scene/HrirSetBox.h"
#include "ui/scene/PresetBox.h"
#include "ui/scene/SystemSceneView.h"

namespace velar {

QString CSystemSoundDlg::DefaultModelPath() { return QString::fromStdString(DataFolder()) + QLatin1Char('/') + QLatin1String(kListenerModelFile); }

CSystemSoundDlg::CSystemSoundDlg(CSoundDoc& document, CSoundView* view, QWidget* parent, const QString& modelPath)
    : CSceneDialog(document, view, parent), m_pView(view)
{
    setObjectName(QStringLiteral("SystemDefinedDialog"));
    setWindowTitle(QStringLiteral("System Defined"));
    // A failed load does not stop the dialog; the messages are kept in the model and shown once
    // the event loop runs.
    m_model.Load((modelPath.isEmpty() ? DefaultModelPath() : modelPath).toStdString(), kSystemSceneModelMessages);
    BuildControls();
    // The scene view exists only after BuildControls, so the renderer is told here which widget to
    // disable. Filling the presets also has to wait for it, as the box and its callbacks are made
    // there.
    m_render.SetScene(m_pSceneView);
    m_pPresets->Fill();
    m_pHrir->LoadKept();
    ReadControls();
    // After the dialog is up, so the scene stands drawn (without the model) behind the message.
    if (!m_model.Messages().empty()) QTimer::singleShot(0, this, &CSystemSoundDlg::ShowModelMessages);
}

CSystemSoundDlg::~CSystemSoundDlg() = default;

void CSystemSoundDlg::BuildControls()
{
    QFrame* frame = MakeSceneFrame(QSize(440, 380));
    m_pSceneView = new CSystemSceneView(m_scene, m_model, frame);
    // Relies on MakeSceneFrame having given the frame a layout.
    frame->layout()->addWidget(m_pSceneView);

    auto* how = new QGroupBox(QStringLiteral("How to"), this);
    m_fixed = new QRadioButton(QStringLiteral("Fixed Source Position"), how);
    m_fixed->setObjectName(QStringLiteral("radio1152"));
    m_moving = new QRadioButton(QStringLiteral("Moving Source Position"), how);
    m_moving->setObjectName(QStringLiteral("radio1153"));
    m_fixed->setChecked(true);
    auto* modes = new QButtonGroup(how);
    modes->addButton(m_fixed, 0);
    modes->addButton(m_moving, 1);
    // The same value as kDefaultDecay, written separately as text, so change the two together.
    m_decay = new QLineEdit(QStringLiteral("1.5"), how);
    m_decay->setObjectName(QStringLiteral("edit1168"));
    m_decay->setMaximumWidth(60);
    auto* howLayout = new QGridLayout(how);
    howLayout->addWidget(m_fixed, 0, 0, 1, 2);
    howLayout->addWidget(m_moving, 1, 0, 1, 2);
    howLayout->addWidget(new QLabel(QStringLiteral("Decay[1-3]"), how), 2, 0);
    howLayout->addWidget(m_decay, 2, 1);

    auto* presets = new QGroupBox(QStringLiteral("Presets"), this);
    m_presetCombo = new QComboBox(presets);
    m_presetCombo->setObjectName(QStringLiteral("combo1028"));
    m_presetCombo->setMinimumWidth(180);
    auto* save = DialogFields::Button(QStringLiteral("&Save as..."), 1214, presets);
    auto* remove = DialogFields::Button(QStringLiteral("&Delete"), 1037, presets);
    auto* presetLayout = new QGridLayout(presets);
    presetLayout->addWidget(m_presetCombo, 0, 0, 1, 2);
    presetLayout->addWidget(save, 1, 0);
    presetLayout->addWidget(remove, 1, 1);
    m_pPresets = new CPresetBox(kSystemPresetFormat, m_presetCombo, this);
    // Reads the balls from the scene when called, so a preset gets the current pair and not the
    // one at construction.
    m_pPresets->values = [this] { return SystemPresetValues(m_scene.StartBall(), m_scene.EndBall()); };
    m_pPresets->load = [this](const CPresetStore& store, const std::string& name) { LoadPreset(store, name); };

    auto* selection = DialogFields::Button(QStringLiteral("Se&lection"), 1218, this);
    auto* help = DialogFields::Button(QStringLiteral("H&elp"), 1219, this);
    m_preview = DialogFields::Button(QStringLiteral("Preview"), 1020, this);
    auto* reset = DialogFields::Button(QStringLiteral("Reset"), 1213, this);
    auto* ok = DialogFields::Button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    auto* cancel = DialogFields::Button(QStringLiteral("Cancel"), 2, this);

    auto* buttons = new QGridLayout;
    buttons->addWidget(selection, 0, 0);
    buttons->addWidget(help, 0, 1);
    buttons->addWidget(m_preview, 1, 0);
    buttons->addWidget(reset, 1, 1);
    buttons->addWidget(ok, 2, 0);
    buttons->addWidget(cancel, 2, 1);

    // The rate is read once, when the dialog is built.
    m_pHrir = new CHrirSetBox(m_doc.Sound().GetRate(), this);

    auto* side = new QVBoxLayout;
    side->addWidget(how);
    side->addWidget(presets);
    side->addWidget(m_pHrir);
    side->addStretch(1);
    side->addLayout(buttons);

    QHBoxLayout* statusLine = MakeStatusLine(kStatusFirst, {1226, 1224, 1225});

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(statusLine);

    // The radios are connected by clicked, which setChecked does not emit, so ShowMode can set
    // them without coming back into SetMode.
    connect(m_fixed, &QRadioButton::clicked, this, [this] { SetMode(CSystemScene::Mode::Fixed); });
    connect(m_moving, &QRadioButton::clicked, this, [this] { SetMode(CSystemScene::Mode::Moving); });
    connect(save, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_pPresets->Save();
    });
    connect(remove, &QPushButton::clicked, this, [this] { m_pPresets->Delete(); });
    connect(selection, &QPushButton::clicked, this, &CSystemSoundDlg::OpenSelection);
    connect(m_preview, &QPushButton::clicked, this, &CSystemSoundDlg::OnPreview);
    connect(reset, &QPushButton::clicked, this, &CSystemSoundDlg::OnReset);
    connect(ok, &QPushButton::clicked, this, &CSystemSoundDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSystemSoundDlg::reject);
}

void CSystemSoundDlg::ShowModelMessages()
{
    for (const std::string& text : m_model.Messages()) ShowMessage(text);
}

// The radios form an exclusive group, where checking one unchecks the other and unchecking the
// checked one is ignored. Going from moving to fixed, the first call therefore does nothing and
// the second makes the switch.
void CSystemSoundDlg::ShowMode()
{
    m_moving->setChecked(m_scene.IsMoving());
    m_fixed->setChecked(!m_scene.IsMoving());
}

void CSystemSoundDlg::ReadControls()
{
    // The scene holds the mode (a preset may have changed it); the radios show it.
    ShowMode();
    double decay = kDefaultDecay;
    // When the number is refused, the scene keeps the decay it had; the default above is not put
    // in its place. With 2 in the scene and 4 typed, it stays 2.
    if (DialogFields::ReadNumber(m_decay, 1.0, 3.0, decay, this)) m_scene.SetDecay(static_cast<float>(decay));
}

void CSystemSoundDlg::SetMode(CSystemScene::Mode mode)
{
    if (m_render.IsRendering()) {
        // The click has already moved the radio mark, so it is put back to the mode the scene
        // still has.
        ShowMode();
        return;
    }
    if (mode == CSystemScene::Mode::Moving) m_scene.SetMovingMode();
    else m_scene.SetFixedMode();
    m_pSceneView->update();
    ReadControls();
}

void CSystemSoundDlg::OnReset()
{
    if (m_render.IsRendering()) return;
    m_scene.Reset();
    m_pSceneView->update();
}

// Loads the start and end balls into the scene, then calls ReadControls so that the radios follow
// a mode the new pair may have brought. Both balls start at 0 in case parsing leaves them alone.
void CSystemSoundDlg::LoadPreset(const CPresetStore& store, const std::string& name)
{
    if (m_render.IsRendering()) return;
    int start = 0, end = 0;
    ParseSystemPoints(store.Read(name, kPresetPointsKey, " "), start, end);
    m_scene.SelectBalls(start, end);
    m_pSceneView->update();
    ReadControls();
}

// Changes the view's own selection. The renderer reads that selection when a rendering starts, so
// the change counts from the next Preview or OK.
void CSystemSoundDlg::OpenSelection()
{
    if (!m_pView || m_render.IsRendering()) return;
    CSelectionDlg selection(*m_pView, this);
    selection.exec();
}

// Fills in both the fixed position and the path whatever the mode; the renderer uses one of them
// according to moving. The shared pointer keeps the chosen responses alive as long as the source.
SceneSource CSystemSoundDlg::Source() const
{
    SceneSource source;
    source.moving = m_scene.IsMoving();
    source.position = m_scene.FixedPosition();
    source.path = m_scene.Path();
    source.responses = m_pHrir->Choice().Set();
    return source;
}

std::string CSystemSoundDlg::Title() const { return m_scene.IsMoving() ? kMovingTitle : kFixedTitle; }

// Whether a click starts or stops is decided by the preview sound's state, not by the button's
// text.
void CSystemSoundDlg::OnPreview()
{
    if (m_render.IsRendering()) return;
    if (m_render.IsPreviewPlaying()) {
        m_render.StopPreview();
        ShowIdle(kStatusAfterPreview);
        // Reports the preview as played through, the same range above 99 that OnPlayPosition
        // treats as the end.
        m_scene.SetPreviewPercent(100);
        m_pSceneView->update();
        return;
    }
    ShowPreviewStarted();
    // The scene enters its preview before the timer starts, because the timer stops itself when
    // the scene says so.
    m_scene.StartPreview();
    m_pSceneView->StartPreviewTimer();
    ReadControls();
    const CSceneRender::Result result = m_render.Preview(Source(), Title());
    // Rendered alone does not mean that sound is playing: a moving source whose preview sound has
    // no data returns Rendered without starting playback. Without the second test the button would
    // read Stop with nothing to stop.
    if (result != CSceneRender::Result::Rendered || !m_render.IsPreviewPlaying()) {
        ShowIdle(kStatusAfterPreview);
        m_scene.EndPreview();
        m_pSceneView->update();
        return;
    }
    m_preview->setText(QStringLiteral("Stop"));
}

void CSystemSoundDlg::OnPlayPosition(int bytePos, int dataBytes)
{
    const int percent = ShowPlayPercent(bytePos, dataBytes, kStatusAfterPreview);
    m_scene.SetPreviewPercent(percent);
    // Until then the view's 100 ms timer does the repainting. At 40 percent the scene just takes
    // the number; at 100 the last frame is asked for here, whether or not the timer still runs.
    if (percent > 99) m_pSceneView->update();
}

// Returning early during a rendering keeps the dialog open, since closing is left to
// ApplyAndClose. A refused decay does not hold OK back.
void CSystemSoundDlg::accept()
{
    if (m_render.IsRendering()) return;
    ReadControls();
    ApplyAndClose(Source(), Title());
}

} // namespace velar
