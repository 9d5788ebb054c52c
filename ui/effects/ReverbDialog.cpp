/*
 * Builds four scroll bars and an edit field paired with a spin control, which all edit one
 * parameter struct, m_params. Each entry of m_bars holds a pointer to the m_params member its bar
 * sets, so a single handler and a single reset loop serve all four bars. A user's change goes from
 * the control into m_params, then to the read-out or the partner control, and ends in
 * SettingsChanged. ResetControls runs the other way, from default parameters to the controls,
 * while ReadFields checks the typed count and copies it into m_params.
 */
#include "ui/effects/ReverbDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/TextFormat.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/effects/EffectField.h"
#include "ui/effects/EffectLook.h"

namespace velar {

CReverbDlg::CReverbDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Reverb, {.resetId = 3, .caption = "   Reverberation Setting"}, parent)
{
    auto* layout = new QVBoxLayout(Body());
    auto* times = new QGroupBox(QStringLiteral("Reverb. Time"), Body());
    auto* timeGrid = new QGridLayout(times);
    auto* mixing = new QGroupBox(QStringLiteral("Mixing"), Body());
    auto* mixGrid = new QGridLayout(mixing);
    struct Row {
        QGroupBox* group;
        QGridLayout* grid;
        int row;
        const char* label;
        int barId, readoutId, high;
        int* value;
        bool level;
    };
    // A time takes two grid rows, its label above its bar, so the second one starts at row 2; a
    // level fits on one row.
    const Row rows[4] = {
        {times, timeGrid, 0, "Early Reflection", 1256, 1267, CReverbParams::kEarlyMax, &m_params.early, false},
        {times, timeGrid, 2, "Late Reverberation", 1257, 1268, CReverbParams::kLateMax, &m_params.late, false},
        {mixing, mixGrid, 0, "Dry", 1261, 1269, CReverbParams::kLevelMax, &m_params.dry, true},
        {mixing, mixGrid, 1, "Wet", 1262, 1270, CReverbParams::kLevelMax, &m_params.wet, true},
    };
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        auto* bar = new QScrollBar(Qt::Horizontal, r.group);
        bar->setObjectName(QStringLiteral("scrollbar%1").arg(r.barId));
        bar->setRange(0, r.high);
        bar->setMinimumWidth(200);
        KeepSystemColours(bar);
        KeepPageSteps(bar);
        auto* readout = new QLabel(r.group);
        readout->setObjectName(QStringLiteral("static%1").arg(r.readoutId));
        readout->setMinimumWidth(40);
        readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        KeepSystemColours(readout);
        if (r.level) {
            r.grid->addWidget(Text(QString::fromLatin1(r.label), r.group), r.row, 0);
            r.grid->addWidget(bar, r.row, 1);
        } else {
            r.grid->addWidget(Text(QString::fromLatin1(r.label), r.group), r.row, 0, 1, 2);
            r.grid->addWidget(bar, r.row + 1, 0, 1, 2);
        }
        // The read-out and unit stand beside the bar, which for a time is one row below the label:
        // Late Reverberation has its label in row 2 and these in row 3.
        const int at = r.level ? r.row : r.row + 1;
        r.grid->addWidget(readout, at, 2);
        r.grid->addWidget(Text(r.level ? QStringLiteral("%") : QStringLiteral("ms"), r.group), at, 3);
        m_bars[i] = {bar, readout, r.value, r.level};
        // The index is captured by value because i and the local table are gone by the time the
        // bar moves; m_bars lives as long as the dialog.
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int position) {
            Bar& b = m_bars[i];
            *b.value = position;
            // Levels count tenths of a percent, so position 505 reads "50.5"; times are shown as
            // they are.
            b.readout->setText(QString::fromStdString(b.level ? Format("%4.1f", position * 0.1) : Format("%d", position)));
            SettingsChanged();
        });
    }
    auto* count = new QHBoxLayout;
    count->addWidget(Text(QStringLiteral("E. Reflections"), times));
    m_reflections = new CEffectField(QStringLiteral("edit1191"), CReverbParams::kReflectionsMin, CReverbParams::kReflectionsMax, true, times);
    m_spin = new CUpDownControl(QStringLiteral("spin1266"), times);
    m_spin->SetRange(CReverbParams::kReflectionsMin, CReverbParams::kReflectionsMax);
    count->addWidget(m_reflections);
    count->addWidget(m_spin);
    count->addStretch(1);
    timeGrid->addLayout(count, 4, 0, 1, 4);
    layout->addWidget(times);
    layout->addWidget(mixing);

    connect(m_spin, &CUpDownControl::stepped, this, [this](int, int position) {
        m_params.reflections = position;
        m_reflections->SetValue(position);
        SettingsChanged();
    });
    connect(m_reflections, &CEffectField::valueEdited, this, [this](double v) {
        m_params.reflections = static_cast<int>(v);
        m_spin->SetPosition(m_params.reflections);
        SettingsChanged();
    });
    // Must come last: it dereferences every bar, the spin control and the field.
    ResetControls();
}

void CReverbDlg::ResetControls()
{
    // Assigning in place keeps the value pointers in m_bars valid.
    m_params = {};
    for (const Bar& b : m_bars) {
        // Without the blocker, setValue would run the handler above, calling SettingsChanged for
        // each bar that moves.
        const QSignalBlocker quiet(b.bar);
        b.bar->setValue(*b.value);
        // At the start the levels read as whole percents; a move shows the tenths.
        b.readout->setText(QString::fromStdString(Format("%d", b.level ? *b.value / 10 : *b.value)));
    }
    m_spin->SetPosition(m_params.reflections);
    m_reflections->SetValue(m_params.reflections);
}

bool CReverbDlg::ReadFields()
{
    // A failed check leaves m_params untouched.
    if (!m_reflections->Check()) return false;
    double v = 0;
    m_reflections->Value(v);
    m_params.reflections = static_cast<int>(v);
    return true;
}

} // namespace velar
