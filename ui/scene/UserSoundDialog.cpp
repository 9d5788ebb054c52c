/*
 * Builds the dialog around one CUserScene: the four-view widget draws it, the side panel edits it,
 * and a render object turns it into sound. Each edit follows the same path: change the scene, call
 * SyncList to bring the table and buttons into line, then update the view. Points recorded in the
 * view come back through its pathChanged signal to the same SyncList. Preview and OK both pass
 * CanRender first and then hand a SceneSource snapshot to the rendering. Handlers that change the
 * path or the mode do nothing while a rendering runs.
 */
#include "ui/scene/UserSoundDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "settings/ShippedSettings.h"
#include "spatial/LocalizationPresets.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/scene/HrirSetBox.h"
#include "ui/scene/PresetBox.h"
#include "ui/scene/SourcePositionDialog.h"
#include "ui/scene/UserSceneView.h"

namespace velar {
namespace {

// The id becomes part of the object name, so 1015 gives "edit1015". The read-only kind serves x, y
// and z, which only ShowPosition writes.
QLineEdit* NumberEdit(const QString& text, int id, QWidget* parent, bool readOnly = false)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    edit->setMaximumWidth(60);
    edit->setReadOnly(readOnly);
    return edit;
}

// The starting state is set before BuildSide connects toggled, so it reaches no handler.
// Auto-default is off so that Enter does not press a toggle that happens to have the focus.
QPushButton* Toggle(const QString& text, const QString& name, bool on, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setChecked(on);
    b->setAutoDefault(false);
    b->setToolTip(tip);
    return b;
}

} // namespace

// The order matters: BuildControls creates the view, the preset box and the response box that the
// next lines use, and SetMode comes last because it writes to the edits, the list and the view.
// The response box is already connected when LoadKept runs, so a change it signals reaches the
// view.
CUserSoundDlg::CUserSoundDlg(CSoundDoc& document, CSoundView* view, QWidget* parent, const QString& modelPath)
    : CSceneDialog(document, view, parent)
{
    setObjectName(QStringLiteral("UserDefinedDialog"));
    setWindowTitle(QStringLiteral("User Defined"));
    const QString model = modelPath.isEmpty() ? QString::fromStdString(DataFolder()) + QLatin1Char('/') + QLatin1String(kListenerModelFile)
                                              : modelPath;
    m_model.Load(model.toStdString(), kUserSceneModelMessages);
    BuildControls();
    m_render.SetScene(m_pSceneView);
    m_pPresets->Fill();
    m_pHrir->LoadKept();
    SetMode(CUserScene::Mode::Fixed);
    // A zero timer holds the messages back until the event loop runs, after the constructor has
    // returned. With this as the context object, the call is dropped if the dialog is destroyed
    // first.
    if (!m_model.Messages().empty()) QTimer::singleShot(0, this, &CUserSoundDlg::ShowModelMessages);
}

CUserSoundDlg::~CUserSoundDlg() = default;

void CUserSoundDlg::BuildControls()
{
    QFrame* frame = MakeSceneFrame(QSize(520, 420));
    m_pSceneView = new CUserSceneView(m_scene, m_model, frame);
    frame->layout()->addWidget(m_pSceneView);

    QHBoxLayout* statusLine = MakeStatusLine(kStatusFirst, {1220, 1221, 1222});

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addWidget(BuildSide());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(statusLine);

    // Points changed by the mouse inside the view reach the table only through this signal;
    // without it the list and the Edit and Delete buttons would lag behind the scene.
    connect(m_pSceneView, &CUserSceneView::pathChanged, this, &CUserSoundDlg::SyncList);
    connect(m_pSceneView, &CUserSceneView::positionChanged, this, &CUserSoundDlg::ShowPosition);
}

QWidget* CUserSoundDlg::BuildSide()
{
    auto* side = new QWidget(this);
    auto* how = new QGroupBox(QStringLiteral("How to"), side);
    m_fixed = new QRadioButton(QStringLiteral("Fixed Source Position"), how);
    m_fixed->setObjectName(QStringLiteral("radio1155"));
    m_moving = new QRadioButton(QStringLiteral("Moving Source Position"), how);
    m_moving->setObjectName(QStringLiteral("radio1156"));
    auto* modes = new QButtonGroup(how);
    modes->addButton(m_fixed, 0);
    modes->addButton(m_moving, 1);
    // These texts are only a start: the constructor ends with SetMode(Fixed), whose ShowParameters
    // replaces time, distance and decay with what the scene holds.
    m_time = NumberEdit(QString::number(CUserScene::kDefaultRecordTime), 1015, how);
    m_distance = NumberEdit(QString::number(CUserScene::kDefaultDistance), 1016, how);
    m_decay = NumberEdit(QStringLiteral("1.5"), 1168, how);
    m_x = NumberEdit(QStringLiteral("0"), 1022, how, true);
    m_y = NumberEdit(QStringLiteral("0"), 1023, how, true);
    m_z = NumberEdit(QStringLiteral("0"), 1024, how, true);
    auto* howLayout = new QGridLayout(how);
    howLayout->addWidget(m_fixed, 0, 0, 1, 4);
    howLayout->addWidget(m_moving, 1, 0, 1, 4);
    howLayout->addWidget(new QLabel(QStringLiteral("Time"), how), 2, 0);
    howLayout->addWidget(m_time, 2, 1);
    howLayout->addWidget(new QLabel(QStringLiteral("distance"), how), 2, 2);
    howLayout->addWidget(m_distance, 2, 3);
    howLayout->addWidget(new QLabel(QStringLiteral("Decay[1-3]"), how), 3, 0);
    howLayout->addWidget(m_decay, 3, 1);
    auto* xyz = new QHBoxLayout;
    for (auto [label, edit] : {std::pair{"x=", m_x}, std::pair{"y=", m_y}, std::pair{"z=", m_z}}) {
        xyz->addWidget(new QLabel(QString::fromLatin1(label), how));
        xyz->addWidget(edit);
    }
    howLayout->addLayout(xyz, 4, 0, 1, 4);

    m_list = new QTableWidget(0, 4, side);
    m_list->setObjectName(QStringLiteral("list1096"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Ball ID"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The columns take 50 + 3 * 40 = 170 pixels, which fits in the minimum width of 190 set below.
    for (int c = 0; c < 4; ++c) m_list->setColumnWidth(c, c == 0 ? 50 : 40);
    m_list->setMinimumWidth(190);
    m_list->setMinimumHeight(120);
    m_add = DialogFields::Button(QStringLiteral("Add"), 1174, side);
    m_edit = DialogFields::Button(QStringLiteral("Edit"), 1175, side);
    m_delete = DialogFields::Button(QStringLiteral("Delete"), 1037, side);
    auto* pointButtons = new QHBoxLayout;
    pointButtons->addWidget(m_add);
    pointButtons->addWidget(m_edit);
    pointButtons->addWidget(m_delete);

    auto* presets = new QGroupBox(QStringLiteral("Presets"), side);
    auto* combo = new QComboBox(presets);
    combo->setObjectName(QStringLiteral("combo1028"));
    combo->setMinimumWidth(160);
    auto* save = DialogFields::Button(QStringLiteral("&Save"), 1179, presets);
    auto* remove = DialogFields::Button(QStringLiteral("&Delete"), 1180, presets);
    auto* presetLayout = new QGridLayout(presets);
    presetLayout->addWidget(combo, 0, 0, 1, 2);
    presetLayout->addWidget(save, 1, 0);
    presetLayout->addWidget(remove, 1, 1);
    m_pPresets = new CPresetBox(kUserPresetFormat, combo, this);
    // Run when the preset box asks for the values, so it reads the path as it is at that moment.
    // Only the coordinates go in, in path order; time, distance and decay are not part of a
    // preset.
    m_pPresets->values = [this] {
        std::vector<PresetPoint> points;
        for (const UserPoint& p : m_scene.Path()) points.push_back({p.x, p.y, p.z});
        return UserPresetValues(points);
    };
    m_pPresets->load = [this](const CPresetStore& store, const std::string& name) { LoadPreset(store, name); };

    m_rotate = Toggle(QStringLiteral("Rotate"), QStringLiteral("button1017"), false, QStringLiteral("Turn the front view by dragging"), side);
    auto* numbers = Toggle(QStringLiteral("Numbers"), QStringLiteral("button1211"), true, QStringLiteral("Show the points' numbers"), side);
    auto* grid = Toggle(QStringLiteral("Grid"), QStringLiteral("button1212"), true, QStringLiteral("Show the grids"), side);
    auto* dots = Toggle(QStringLiteral("Directions"), QStringLiteral("buttonDirections"), false,
                        QStringLiteral("Show where the responses in use were measured"), side);
    auto* toggles = new QHBoxLayout;
    for (QPushButton* b : {m_rotate, numbers, grid, dots}) toggles->addWidget(b);

    m_pHrir = new CHrirSetBox(m_doc.Sound().GetRate(), side);

    m_preview = DialogFields::Button(QStringLiteral("Preview"), 1005, side);
    m_reset = DialogFields::Button(QStringLiteral("Reset"), 1167, side);
    auto* ok = DialogFields::Button(QStringLiteral("OK"), 1, side);
    ok->setDefault(true);
    auto* cancel = DialogFields::Button(QStringLiteral("Cancel"), 2, side);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_preview, 0, 0);
    buttons->addWidget(m_reset, 0, 1);
    buttons->addWidget(ok, 1, 0);
    buttons->addWidget(cancel, 1, 1);

    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(how);
    column->addWidget(m_list, 1);
    column->addLayout(pointButtons);
    column->addWidget(presets);
    column->addLayout(toggles);
    column->addWidget(m_pHrir);
    column->addLayout(buttons);
    // The controls that ShowMode enables only for a moving source. Edit and Delete are listed too,
    // but ShowMode then narrows them further to a path that has points.
    m_movingOnly = {m_list, m_add, m_edit, m_delete, m_reset, combo, save, remove, m_rotate};

    // Uses clicked, not toggled: setChecked does not emit clicked, so ShowMode can set the radio
    // buttons without entering SetMode again.
    connect(m_fixed, &QRadioButton::clicked, this, [this] { SetMode(CUserScene::Mode::Fixed); });
    connect(m_moving, &QRadioButton::clicked, this, [this] { SetMode(CUserScene::Mode::Moving); });
    // Every change of the three edits reaches the scene at once when it is in range.
    connect(m_time, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Text that does not parse or is out of range is passed over without a message, and the
        // scene keeps its last good value; ReadControls is where the user is told. textEdited is
        // not emitted by setText, so ShowParameters does not come back here.
        long long v = 0;
        if (DialogFields::ParseInt(text, v) && v >= CUserScene::kMinRecordTime && v <= CUserScene::kMaxRecordTime)
            m_scene.SetRecordTime(static_cast<int>(v));
    });
    connect(m_distance, &QLineEdit::textEdited, this, [this](const QString& text) {
        long long v = 0;
        if (DialogFields::ParseInt(text, v) && v >= CUserScene::kMinDistance && v <= CUserScene::kMaxDistance)
            m_scene.SetDistance(static_cast<int>(v));
    });
    connect(m_decay, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The limits are inclusive: "3" is taken, while "4" leaves the scene's decay as it was.
        double v = 0;
        if (DialogFields::ParseNumber(text, v) && v >= 1.0 && v <= 3.0) m_scene.SetDecay(static_cast<float>(v));
    });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CUserSoundDlg::OnRowChosen);
    // A row shown selected after a recording is chosen again by a click on it.
    connect(m_list, &QTableWidget::cellClicked, this, &CUserSoundDlg::OnRowChosen);
    // The first click of the pair has already made this row the chosen one, so OnEdit, which goes
    // by m_nSelectedRow, opens the right point.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { OnEdit(); });
    connect(m_add, &QPushButton::clicked, this, &CUserSoundDlg::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &CUserSoundDlg::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CUserSoundDlg::OnDelete);
    connect(save, &QPushButton::clicked, this, [this] { m_pPresets->Save(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_pPresets->Delete(); });
    connect(m_rotate, &QPushButton::toggled, this, [this](bool on) {
        m_scene.SetRotateMode(on);
        m_pSceneView->update();
    });
    connect(numbers, &QPushButton::toggled, this, [this](bool on) {
        m_scene.showNumbers = on;
        m_pSceneView->update();
    });
    connect(grid, &QPushButton::toggled, this, [this](bool on) {
        m_scene.showGrid = on;
        m_pSceneView->update();
    });
    connect(dots, &QPushButton::toggled, this, [this](bool on) {
        m_scene.showDirections = on;
        m_pSceneView->update();
    });
    connect(m_pHrir, &CHrirSetBox::changed, this, [this] { m_pSceneView->SetDirections(m_pHrir->Choice().Responses().Measured()); });
    connect(m_preview, &QPushButton::clicked, this, &CUserSoundDlg::OnPreview);
    connect(m_reset, &QPushButton::clicked, this, &CUserSoundDlg::OnReset);
    connect(ok, &QPushButton::clicked, this, &CUserSoundDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CUserSoundDlg::reject);
    return side;
}

void CUserSoundDlg::ShowModelMessages()
{
    for (const std::string& text : m_model.Messages()) ShowMessage(text);
}

void CUserSoundDlg::ShowMode()
{
    // In an exclusive group the checked button cannot be unchecked directly. Going back to Fixed,
    // the first call therefore has no effect, and checking m_fixed is what releases m_moving.
    m_moving->setChecked(m_scene.IsMoving());
    m_fixed->setChecked(!m_scene.IsMoving());
    // Must run before the two calls below: it enables Edit and Delete along with the rest, and
    // they then switch these off again for an empty path.
    for (QWidget* w : m_movingOnly) w->setEnabled(m_scene.IsMoving());
    // Nothing to edit or delete in an empty list.
    const bool points = m_scene.IsMoving() && !m_scene.Path().empty();
    m_edit->setEnabled(points);
    m_delete->setEnabled(points);
}

void CUserSoundDlg::ShowParameters()
{
    m_time->setText(QString::number(m_scene.GetRecordTime()));
    m_distance->setText(QString::number(m_scene.GetDistance()));
    // The default format has six significant digits, which hides the float's rounding: 1.1f is
    // shown as 1.1.
    m_decay->setText(QString::number(static_cast<double>(m_scene.GetDecay())));
}

void CUserSoundDlg::ShowPosition()
{
    const UserPoint shown = m_scene.Shown();
    m_x->setText(QString::number(shown.x));
    m_y->setText(QString::number(shown.y));
    m_z->setText(QString::number(shown.z));
}

// Time and distance are both read before either is stored, so a refused distance does not leave a
// new time behind. A refused decay leaves the scene's old decay in place and the result is still
// true.
bool CUserSoundDlg::ReadControls()
{
    long long time = 0, distance = 0;
    if (!DialogFields::ReadInt(m_time, CUserScene::kMinRecordTime, CUserScene::kMaxRecordTime, time, this)) return false;
    if (!DialogFields::ReadInt(m_distance, CUserScene::kMinDistance, CUserScene::kMaxDistance, distance, this)) return false;
    m_scene.SetRecordTime(static_cast<int>(time));
    m_scene.SetDistance(static_cast<int>(distance));
    double decay = CUserScene::kDefaultDecay;
    if (DialogFields::ReadNumber(m_decay, 1.0, 3.0, decay, this)) m_scene.SetDecay(static_cast<float>(decay));
    return true;
}

void CUserSoundDlg::SetMode(CUserScene::Mode mode)
{
    // The click has already moved the radio button, so ShowMode puts it back to the mode the scene
    // is really in.
    if (m_render.IsRendering()) {
        ShowMode();
        return;
    }
    if (mode == CUserScene::Mode::Fixed) {
        m_scene.SetFixedMode();
        ShowParameters();
    } else {
        m_scene.SetMovingMode();
    }
    // The remembered row belongs to the previous mode's list, so it starts over at the top.
    // SyncList ends with ShowMode, which brings the radio buttons and the enabled controls into
    // line.
    m_nSelectedRow = 0;
    SyncList();
    ShowPosition();
    m_pSceneView->update();
}

// Makes the table match the scene's path and picks the row that counts as current. Existing cells
// are reused and written only when their text differs, so one more recorded point costs four new
// items rather than a rebuilt table.
void CUserSoundDlg::SyncList()
{
    const auto& path = m_scene.Path();
    // Resizing and selecting below would otherwise emit itemSelectionChanged and run OnRowChosen,
    // which would write a selection back into the scene in the middle of the update.
    const QSignalBlocker quiet(m_list);
    m_list->setRowCount(static_cast<int>(path.size()));
    const auto set = [this](int row, int column, int value) {
        const QString text = QString::number(value);
        QTableWidgetItem* item = m_list->item(row, column);
        if (!item) {
            item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(row, column, item);
        } else if (item->text() != text) {
            item->setText(text);
        }
    };
    for (int row = 0; row < static_cast<int>(path.size()); ++row) {
        const UserPoint& p = path[static_cast<size_t>(row)];
        set(row, 0, row + 1);
        set(row, 1, p.x);
        set(row, 2, p.y);
        set(row, 3, p.z);
    }
    // Keeps the row inside the path after points were removed: row 7 with five points becomes 4.
    // An empty path gives max(-1, 0) = 0, so the clamp never gets an upper limit below its lower
    // one.
    m_nSelectedRow = std::clamp(m_nSelectedRow, 0, std::max(static_cast<int>(path.size()) - 1, 0));
    // A point selected in the scene overrides the remembered row. With none selected the table
    // shows no selection, yet m_nSelectedRow stays and still steers Add, Edit and Delete.
    if (m_scene.SelectedPoint() >= 0) {
        m_nSelectedRow = m_scene.SelectedPoint();
        m_list->selectRow(m_nSelectedRow);
        if (m_scene.IsRecording()) m_list->scrollToBottom();
    } else {
        m_list->clearSelection();
    }
    ShowMode();
}

void CUserSoundDlg::OnRowChosen()
{
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    // With nothing selected the last chosen row is kept, so the buttons still have a row to work
    // on.
    if (ranges.isEmpty()) return;
    m_nSelectedRow = ranges.first().topRow();
    m_scene.SelectPoint(m_nSelectedRow);
    m_pSceneView->update();
}

void CUserSoundDlg::OnAdd()
{
    if (m_render.IsRendering() || !m_scene.IsMoving()) return;
    CSourcePositionDlg ask(this);
    // Rows count from 0 and ball numbers from 1, so + 2 proposes the place after the current row.
    // Row 2 is ball 3; ball 4 is proposed and becomes index 3. In an empty list ball 2 is
    // proposed, and the clamp below turns it into index 0.
    ask.SetValues(m_nSelectedRow + 2, 0, 0, 0, true);
    if (ask.exec() != QDialog::Accepted) return;
    // The ball number says where the point goes; the rows after it count on from it.
    const int index = std::clamp(ask.Ball() - 1, 0, static_cast<int>(m_scene.Path().size()));
    m_scene.InsertPoint(index, ask.X(), ask.Y(), ask.Z());
    // The next Add goes after this one; no point is taken for editing by clicks.
    m_scene.SelectPoint(-1);
    m_nSelectedRow = index;
    SyncList();
    m_pSceneView->update();
}

// Changes a point's coordinates but not its place in the path: the ball number is shown, and
// Ball() is not read back. The row is clamped first, which needs the non-empty path checked above
// it.
void CUserSoundDlg::OnEdit()
{
    if (m_render.IsRendering() || m_scene.Path().empty()) return;
    const int row = std::clamp(m_nSelectedRow, 0, static_cast<int>(m_scene.Path().size()) - 1);
    const UserPoint p = m_scene.Path()[static_cast<size_t>(row)];
    CSourcePositionDlg ask(this);
    ask.SetValues(row + 1, p.x, p.y, p.z, false);
    if (ask.exec() != QDialog::Accepted) return;
    m_scene.SetPoint(row, ask.X(), ask.Y(), ask.Z());
    SyncList();
    m_pSceneView->update();
}

void CUserSoundDlg::OnDelete()
{
    if (m_render.IsRendering() || m_scene.Path().empty()) return;
    const int row = std::clamp(m_nSelectedRow, 0, static_cast<int>(m_scene.Path().size()) - 1);
    QMessageBox ask(QMessageBox::Question, windowTitle(), QString::fromLatin1(kDeleteQuestion), QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName(QStringLiteral("DeletePointPrompt"));
    if (ask.exec() != QMessageBox::Yes) return;
    m_scene.DeletePoint(row);
    // The point that moved up becomes the current one. After deleting the last of five points, row
    // 4 no longer exists and the clamp in SyncList makes it 3, unless the scene has a selected
    // point of its own.
    m_nSelectedRow = row;
    SyncList();
    m_pSceneView->update();
}

void CUserSoundDlg::OnReset()
{
    if (m_render.IsRendering()) return;
    // Recording ends before the path is cleared, so that it cannot go on adding points to the
    // emptied scene.
    m_pSceneView->StopRecording();
    m_scene.Clear();
    m_nSelectedRow = 0;
    ShowParameters();
    SyncList();
    ShowPosition();
    m_pSceneView->update();
}

void CUserSoundDlg::LoadPreset(const CPresetStore& store, const std::string& name)
{
    // Needed although OnReset makes the same test: during a rendering OnReset would return without
    // clearing, and the preset's points would be appended to the old path.
    if (m_render.IsRendering()) return;
    OnReset();
    for (const PresetPoint& p : ParseUserPoints(store.Read(name, kPresetPointCountKey), store.Read(name, kPresetPointsKey)))
        m_scene.AddPoint(p[0], p[1], p[2]);
    SyncList();
    m_pSceneView->update();
}

// The gate shared by Preview and OK. A false result has already been explained to the user, so
// callers just return. A path needs at least two points, since a single one gives no segment to
// move along.
bool CUserSoundDlg::CanRender()
{
    if (!ReadControls()) return false;
    if (m_scene.IsMoving() && m_scene.Path().size() < 2) {
        ShowMessage(kTooFewPathPointsText);
        return false;
    }
    return true;
}

// Fills in both the fixed position and the path whatever the mode is; the moving flag tells the
// two cases apart.
SceneSource CUserSoundDlg::Source() const
{
    SceneSource source;
    source.moving = m_scene.IsMoving();
    source.position = m_scene.FixedRenderPosition();
    source.path = m_scene.RenderPath();
    source.responses = m_pHrir->Choice().Set();
    return source;
}

std::string CUserSoundDlg::Title() const { return m_scene.IsMoving() ? kMovingTitle : kFixedTitle; }

// One button does two jobs: while a preview plays, a click stops it, otherwise a click renders and
// plays a new one. Recording is stopped before the checks so that the path stays the same from
// CanRender to Source.
void CUserSoundDlg::OnPreview()
{
    if (m_render.IsRendering()) return;
    if (m_render.IsPreviewPlaying()) {
        m_render.StopPreview();
        ShowIdle(kStatusStopped);
        m_scene.SetPreviewPercent(100);
        m_pSceneView->update();
        return;
    }
    m_pSceneView->StopRecording();
    if (!CanRender()) return;
    ShowPreviewStarted();
    m_scene.StartPreview();
    const CSceneRender::Result result = m_render.Preview(Source(), Title());
    // A rendering can succeed and still leave nothing playing. Both cases undo StartPreview and
    // return to idle, so the button does not turn into "Stop" without a sound to stop.
    if (result != CSceneRender::Result::Rendered || !m_render.IsPreviewPlaying()) {
        ShowIdle(kStatusStopped);
        m_scene.EndPreview();
        m_pSceneView->update();
        return;
    }
    m_preview->setText(QStringLiteral("Stop"));
    // The view is given a test it can call to see whether the preview still plays, so the
    // animation need not be told when it ends. A fixed source has no path to follow and starts
    // none.
    if (m_scene.IsMoving()) m_pSceneView->StartAnimation([this] { return m_render.IsPreviewPlaying(); });
}

void CUserSoundDlg::OnPlayPosition(int bytePos, int dataBytes)
{
    const int percent = ShowPlayPercent(bytePos, dataBytes, kStatusPlayedToEnd);
    m_scene.SetPreviewPercent(percent);
    // Each report stores the percentage in the scene, but only the end asks for a repaint here: 99
    // does not, 100 does.
    if (percent > 99) m_pSceneView->update();
}

// When CanRender refuses, the dialog stays open with the user's input intact. Closing is left to
// ApplyAndClose, so this override does not call the base accept itself.
void CUserSoundDlg::accept()
{
    if (m_render.IsRendering()) return;
    m_pSceneView->StopRecording();
    if (CanRender()) ApplyAndClose(Source(), Title());
}

void CUserSoundDlg::OnClosing() { m_pSceneView->StopRecording(); }

} // namespace velar
