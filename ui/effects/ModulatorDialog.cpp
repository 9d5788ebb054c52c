/*
 * Builds two equal sets of oscillator controls and keeps them in step with m_params. The frequency
 * comes from a scroll bar with a read-only display, while delay and amplitude can each be typed or
 * stepped with arrows, either of which updates the other. Changes reach m_params and the preview
 * as they happen; OK then checks the typed fields once more through ReadFields(). Index o selects
 * the same oscillator in kIds, m_controls and m_params.oscillators, so the three must keep the
 * same order.
 */
#include "ui/effects/ModulatorDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "base/TextFormat.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/effects/EffectField.h"
#include "ui/effects/EffectLook.h"

namespace velar {
namespace {

// The control ids of each oscillator: group, frequency bar and read-out, delay edit and spin,
// amplitude edit and spin.
struct OscillatorIds {
    int group, bar, readout, delay, delaySpin, amplitude, amplitudeSpin;
};
// The values follow the member order of OscillatorIds, with one row for each oscillator.
constexpr OscillatorIds kIds[2] = {{1236, 1221, 1226, 1224, 1227, 1225, 1228}, {1237, 1222, 1233, 1229, 1230, 1231, 1232}};

// Positions are tenths of a hertz. %g drops trailing zeros and rounds away the float's small
// error: 5 gives "0.5", 10 gives "1" and 25 gives "2.5".
QString FrequencyText(int position) { return QString::fromStdString(Format("%g", static_cast<double>(static_cast<float>(position) * 0.1f))); }

} // namespace

CModulatorDlg::CModulatorDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Modulator, {.resetId = 3, .caption = "   Modulator Settings"}, parent)
{
    auto* layout = new QHBoxLayout(Body());
    for (int o = 0; o < 2; ++o) {
        const OscillatorIds& id = kIds[o];
        auto* group = new QGroupBox(QStringLiteral("Oscillator %1").arg(o + 1), Body());
        group->setObjectName(QStringLiteral("group%1").arg(id.group));
        auto* grid = new QGridLayout(group);
        // c, like p below, refers to an element of a member array, so the handlers that capture
        // them by reference remain valid after this turn of the loop ends.
        Oscillator& c = m_controls[o];
        c.frequency = new QScrollBar(Qt::Horizontal, group);
        c.frequency->setObjectName(QStringLiteral("scrollbar%1").arg(id.bar));
        c.frequency->setRange(0, CModulatorOscillator::kFrequencyMax);
        c.frequency->setMinimumWidth(120);
        KeepSystemColours(c.frequency);
        KeepPageSteps(c.frequency);
        c.readout = new QLineEdit(group);
        c.readout->setObjectName(QStringLiteral("edit%1").arg(id.readout));
        c.readout->setReadOnly(true);
        c.readout->setMaximumWidth(60);
        // The false lets the field take fractions, while its arrows work in whole numbers over the
        // same range.
        c.delay = new CEffectField(QStringLiteral("edit%1").arg(id.delay), 0, CModulatorOscillator::kDelayMax, false, group);
        c.delaySpin = new CUpDownControl(QStringLiteral("spin%1").arg(id.delaySpin), group);
        c.delaySpin->SetRange(0, CModulatorOscillator::kDelayMax);
        c.amplitude = new CEffectField(QStringLiteral("edit%1").arg(id.amplitude), CModulatorOscillator::kAmplitudeMin,
                                       CModulatorOscillator::kAmplitudeMax, false, group);
        c.amplitudeSpin = new CUpDownControl(QStringLiteral("spin%1").arg(id.amplitudeSpin), group);
        c.amplitudeSpin->SetRange(CModulatorOscillator::kAmplitudeMin, CModulatorOscillator::kAmplitudeMax);
        grid->addWidget(Text(QStringLiteral("Freq."), group), 0, 0);
        grid->addWidget(c.frequency, 0, 1, 1, 2);
        grid->addWidget(c.readout, 1, 1);
        grid->addWidget(Text(QStringLiteral("Hz"), group), 1, 2);
        auto fieldRow = [&](int row, const QString& label, QWidget* field, QWidget* spin, const QString& unit) {
            grid->addWidget(Text(label, group), row, 0);
            auto* cells = new QHBoxLayout;
            cells->addWidget(field);
            cells->addWidget(spin);
            cells->addWidget(Text(unit, group));
            grid->addLayout(cells, row, 1, 1, 2);
        };
        fieldRow(2, QStringLiteral("Delay"), c.delay, c.delaySpin, QStringLiteral("ms"));
        fieldRow(3, QStringLiteral("Amp."), c.amplitude, c.amplitudeSpin, QStringLiteral("%"));
        layout->addWidget(group);

        CModulatorOscillator& p = m_params.oscillators[static_cast<size_t>(o)];
        connect(c.frequency, &QScrollBar::valueChanged, this, [this, &c, &p](int position) {
            // The setting keeps the raw position in tenths; only the read-out is converted to
            // hertz.
            p.frequency = position;
            c.readout->setText(FrequencyText(position));
            SettingsChanged();
        });
        // A field and its arrows follow each other; both set the setting.
        auto pair = [this](CEffectField* field, CUpDownControl* spin, float& setting) {
            connect(spin, &CUpDownControl::stepped, this, [this, field, &setting](int, int position) {
                setting = static_cast<float>(position);
                field->SetValue(position);
                SettingsChanged();
            });
            connect(field, &CEffectField::valueEdited, this, [this, spin, &setting](double v) {
                setting = static_cast<float>(v);
                // The arrows hold whole numbers only, so the fraction is cut off for them but kept
                // in the setting: typing 12.7 stores 12.7 and puts the arrows at 12.
                spin->SetPosition(static_cast<int>(v));
                SettingsChanged();
            });
        };
        pair(c.delay, c.delaySpin, p.delay);
        pair(c.amplitude, c.amplitudeSpin, p.amplitude);
    }
    ResetControls();
}

void CModulatorDlg::ResetControls()
{
    // Defaults are assigned first, and the controls are then filled from them, so the opening
    // values are defined by CModulatorParams alone.
    m_params = {};
    for (size_t o = 0; o < 2; ++o) {
        const CModulatorOscillator& p = m_params.oscillators[o];
        Oscillator& c = m_controls[o];
        // Blocks only the scroll bar, and only for this turn of the loop. Its handler would
        // otherwise write the read-out and inform the preview midway, so the read-out is set
        // directly below.
        const QSignalBlocker quiet(c.frequency);
        c.frequency->setValue(p.frequency);
        c.readout->setText(FrequencyText(p.frequency));
        c.delay->SetValue(p.delay);
        c.delaySpin->SetPosition(static_cast<int>(p.delay));
        c.amplitude->SetValue(p.amplitude);
        c.amplitudeSpin->SetPosition(static_cast<int>(p.amplitude));
    }
}

// Called by accept() before the preview is stopped. The frequency is not read here, because its
// scroll bar writes the setting directly and its read-out cannot be edited.
bool CModulatorDlg::ReadFields()
{
    for (size_t o = 0; o < 2; ++o) {
        Oscillator& c = m_controls[o];
        double delay = 0, amplitude = 0;
        // The test stops at the first field that fails, so one OK brings up one range message at
        // most. If the second oscillator fails, the first one's values have already been stored.
        if (!c.delay->Check() || !c.amplitude->Check()) return false;
        // The result needs no test, since Check() has just accepted the same text.
        c.delay->Value(delay);
        c.amplitude->Value(amplitude);
        m_params.oscillators[o].delay = static_cast<float>(delay);
        m_params.oscillators[o].amplitude = static_cast<float>(amplitude);
    }
    return true;
}

} // namespace velar
