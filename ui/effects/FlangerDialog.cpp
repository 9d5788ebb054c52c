/*
 * Turns two horizontal sliders into the flanger's delay and modulation settings. Both count in
 * tenths, so a position is multiplied by 0.1 for its read-out, while m_params keeps the
 * whole-number position. Each move stores the setting, rewrites the read-out and informs the
 * preview; a reset does the first two with the signals blocked and leaves the preview to the base
 * class.
 */
#include "ui/effects/FlangerDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "base/TextFormat.h"
#include "ui/effects/EffectLook.h"

namespace velar {

CFlangerDlg::CFlangerDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Flanger,
                    {.resetId = 1213, .caption = "   Flanger Settings", .captionId = 1244, .captionBackground = kCaptionTeal, .barId = 1242, .percentId = 1243, .selectCaption = "Select Delay Factor"}, parent)
{
    auto* layout = new QVBoxLayout(Body());
    auto* group = new QGroupBox(QStringLiteral("Flanger"), Body());
    auto* grid = new QGridLayout(group);
    // Builds one row of the grid. The slider and read-out pointers are taken by reference, so the
    // call fills in the member variables that the connections below rely on.
    auto slider = [&](int row, const char* label, int id, int high, int tick, int readoutId, const char* unit, QSlider*& s, QLabel*& text) {
        s = new QSlider(Qt::Horizontal, group);
        s->setObjectName(QStringLiteral("slider%1").arg(id));
        s->setRange(0, high);
        s->setPageStep(10);
        // The interval counts positions, not units: 10 puts a tick at every 1.0 ms of delay, and 5
        // at every 0.5 Hz of modulation.
        s->setTickInterval(tick);
        s->setTickPosition(QSlider::TicksBelow);
        s->setMinimumWidth(220);
        KeepSystemColours(s);
        text = new QLabel(group);
        text->setObjectName(QStringLiteral("static%1").arg(readoutId));
        text->setMinimumWidth(36);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        KeepSystemColours(text);
        grid->addWidget(Text(QString::fromLatin1(label), group), row, 0);
        grid->addWidget(s, row, 1);
        grid->addWidget(text, row, 2);
        grid->addWidget(Text(QString::fromLatin1(unit), group), row, 3);
    };
    slider(0, "Delay", 1187, CFlangerParams::kDelayMax, 10, 1203, "ms", m_delay, m_delayText);
    slider(1, "Modulation", 1188, CFlangerParams::kModulationMax, 5, 1204, "Hz", m_modulation, m_modulationText);
    layout->addWidget(group);
    connect(m_delay, &QSlider::valueChanged, this, [this](int position) {
        // Stored before SettingsChanged, which has Factory() read m_params. A position of 75 is
        // kept as 75 and shown as "7.5".
        m_params.delay = position;
        m_delayText->setText(QString::fromStdString(Format("%.1f", position * 0.1)));
        SettingsChanged();
    });
    connect(m_modulation, &QSlider::valueChanged, this, [this](int position) {
        m_params.modulation = position;
        m_modulationText->setText(QString::fromStdString(Format("%.1f", position * 0.1)));
        SettingsChanged();
    });
    ResetControls();
}

void CFlangerDlg::ResetControls()
{
    m_params = {};
    m_delayText->clear();
    m_modulationText->clear();
    for (QSlider* s : {m_delay, m_modulation}) {
        // The blocker lasts for one turn of the loop and keeps the valueChanged handlers from
        // running, which is why the read-outs are set by hand below.
        const QSignalBlocker quiet(s);
        s->setValue(0);
    }
    m_delayText->setText(QStringLiteral("0.0"));
    m_modulationText->setText(QStringLiteral("0.0"));
}

} // namespace velar
