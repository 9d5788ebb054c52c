/*
 * Offers either one pan position or a crossfade between two positions, and keeps the group that is
 * not chosen disabled. Each of the three scroll bars has a Bar record that ties it to its
 * read-out, its percent sign and a pointer to its setting, so Moved and ShowPosition serve all
 * three alike. A move runs from the scroll bar through Moved into m_params and on to the preview.
 * The mode buttons go through ChooseMode, which follows the same pattern of storing, arranging and
 * informing the preview.
 */
#include "ui/effects/PanpotDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdlib>

#include "base/TextFormat.h"
#include "ui/effects/EffectLook.h"

namespace velar {

CPanpotDlg::CPanpotDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Panpot, {.resetId = 3, .caption = "   Panpot/Crossfade Settings"}, parent)
{
    auto* layout = new QVBoxLayout(Body());
    auto* modes = new QHBoxLayout;
    m_pan = new QRadioButton(QStringLiteral("Pan"), Body());
    m_pan->setObjectName(QStringLiteral("radio1237"));
    m_crossfade = new QRadioButton(QStringLiteral("Crossfade"), Body());
    m_crossfade->setObjectName(QStringLiteral("radio1238"));
    auto* group = new QButtonGroup(this);
    // The button ids are the mode values themselves, so idClicked can hand its argument straight
    // to ChooseMode.
    group->addButton(m_pan, CPanpotParams::Pan);
    group->addButton(m_crossfade, CPanpotParams::Crossfade);
    modes->addWidget(m_pan);
    modes->addWidget(m_crossfade);
    modes->addStretch(1);
    layout->addLayout(modes);

    // A scroll bar from Left to Right with its read-out and "%".
    auto addBar = [this](QGridLayout* grid, int row, int barId, int readoutId, int percentId, int* value, QWidget* parent) {
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setObjectName(QStringLiteral("scrollbar%1").arg(barId));
        bar->setRange(CPanpotParams::kMin, CPanpotParams::kMax);
        bar->setMinimumWidth(220);
        KeepSystemColours(bar);
        KeepPageSteps(bar);
        auto* readout = new QLabel(parent);
        readout->setObjectName(QStringLiteral("static%1").arg(readoutId));
        readout->setMinimumWidth(90);
        KeepSystemColours(readout);
        auto* percent = Text(QStringLiteral("%"), parent);
        percent->setObjectName(QStringLiteral("static%1").arg(percentId));
        grid->addWidget(Text(QStringLiteral("Left"), parent), row, 1);
        grid->addWidget(bar, row, 2);
        grid->addWidget(Text(QStringLiteral("Right"), parent), row, 3);
        grid->addWidget(readout, row, 4);
        grid->addWidget(percent, row, 5);
        // The index comes from the control number: 1231 is the pan bar at 0, 1232 "From" at 1 and
        // 1233 "To" at 2. Changing these numbers would shift the records.
        const int index = barId - 1231;
        m_bars[index] = {bar, readout, percent, value};
        // The index is captured because bar and the other names are local to this call, while
        // m_bars lives as long as the dialog.
        connect(bar, &QScrollBar::valueChanged, this, [this, index] { Moved(m_bars[index]); });
    };
    m_panGroup = new QGroupBox(QStringLiteral("Panpot"), Body());
    m_panGroup->setObjectName(QStringLiteral("group1245"));
    auto* panGrid = new QGridLayout(m_panGroup);
    addBar(panGrid, 0, 1231, 1240, 1242, &m_params.pan, m_panGroup);
    layout->addWidget(m_panGroup);

    m_fadeGroup = new QGroupBox(QStringLiteral("Crossfade"), Body());
    m_fadeGroup->setObjectName(QStringLiteral("group1243"));
    auto* fadeGrid = new QGridLayout(m_fadeGroup);
    fadeGrid->addWidget(Text(QStringLiteral("From :"), m_fadeGroup), 0, 0);
    addBar(fadeGrid, 0, 1232, 1234, 1244, &m_params.from, m_fadeGroup);
    fadeGrid->addWidget(Text(QStringLiteral("To :"), m_fadeGroup), 1, 0);
    addBar(fadeGrid, 1, 1233, 1235, 1247, &m_params.to, m_fadeGroup);
    m_nonlinear = new QCheckBox(QStringLiteral("Nonlinear"), m_fadeGroup);
    m_nonlinear->setObjectName(QStringLiteral("check1246"));
    fadeGrid->addWidget(m_nonlinear, 2, 2);
    layout->addWidget(m_fadeGroup);

    connect(group, &QButtonGroup::idClicked, this, &CPanpotDlg::ChooseMode);
    connect(m_nonlinear, &QCheckBox::toggled, this, [this](bool on) {
        m_params.nonlinear = on;
        SettingsChanged();
    });
    // Checking a button in code does not send idClicked, so ChooseMode does not run here;
    // ResetControls enables the right group through Arrange.
    m_pan->setChecked(true);
    ResetControls();
}

// Positions are tenths of a percent, and the side is told by the word instead of the sign: -125
// gives "Left : 12.50", 50 gives "Right : 5.00" and 0 gives "Center".
QString CPanpotDlg::PositionText(int position)
{
    if (position < 0) return QString::fromStdString(Format("Left : %5.2f", std::abs(position) * 0.1));
    if (position > 0) return QString::fromStdString(Format("Right : %.2f", position * 0.1));
    return QStringLiteral("Center");
}

void CPanpotDlg::ChooseMode(int mode)
{
    // Stored first, because Arrange and the Factory() call behind SettingsChanged depend on the
    // new mode.
    m_params.mode = mode;
    Arrange();
    if (mode == CPanpotParams::Crossfade) {
        m_bars[1].percent->show();
        m_bars[2].percent->show();
    }
    SettingsChanged();
}

void CPanpotDlg::Arrange()
{
    // Both groups are set from one test, so exactly one of them is enabled.
    const bool pan = m_params.mode == CPanpotParams::Pan;
    m_panGroup->setEnabled(pan);
    m_fadeGroup->setEnabled(!pan);
}

void CPanpotDlg::ShowPosition(const Bar& bar)
{
    bar.readout->setText(PositionText(*bar.value));
    // "Center" carries no number, so its percent sign is hidden.
    bar.percent->setVisible(*bar.value != 0);
}

// The value must be stored before the last two calls: ShowPosition reads it through the record's
// pointer, and the preview takes it from m_params.
void CPanpotDlg::Moved(Bar& bar)
{
    Arrange();
    *bar.value = bar.bar->value();
    ShowPosition(bar);
    SettingsChanged();
}

void CPanpotDlg::ResetControls()
{
    // The choice of Pan or Crossfade stays; every position goes back to the centre.
    m_params.pan = m_params.from = m_params.to = 0;
    for (Bar& b : m_bars) {
        // Keeps Moved from informing the preview once for each bar. The settings are already zero
        // at this point, so ShowPosition writes "Center" for all of them.
        const QSignalBlocker quiet(b.bar);
        b.bar->setValue(0);
        ShowPosition(b);
    }
    Arrange();
}

} // namespace velar
