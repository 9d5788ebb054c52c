/*
 * Turns seven vertical sliders into equalizer settings and shows their effect as gain read-outs
 * and a response curve. A moved slider writes its position into m_params, and the read-out, the
 * curve and the preview are then refreshed from there. Positions are tenths of a decibel with the
 * sign reversed, since the loud end is the slider's minimum. Reset takes a separate path that
 * blocks the slider signals and refreshes the display itself.
 */
#include "ui/effects/EqualizerDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "ui/effects/EffectLook.h"
#include "ui/effects/EqualizerCurve.h"

namespace velar {

CGraphicEqDlg::CGraphicEqDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Equalizer,
                    {.resetId = 1213, .caption = "    7-Band Graphic EQ", .captionId = 1219, .captionBackground = kCaptionEqualizer, .background = kEqualizerBackground, .barId = 1240, .percentId = 1241, .selectCaption = "Select Tab Number or Delay Time"},
                    parent)
{
    auto* layout = new QVBoxLayout(Body());
    auto* grid = new QGridLayout;
    grid->addWidget(Text(QStringLiteral("Gain\n(dB)"), Body()), 0, 0, Qt::AlignTop);
    // The band labels and the curve both depend on the sound's rate, so it is read once and given
    // to both.
    const int rate = doc.Sound().GetRate();
    for (int k = 0; k < CEqualizerParams::kBands; ++k) {
        auto* s = new QSlider(Qt::Vertical, Body());
        s->setObjectName(QStringLiteral("slider%1").arg(1187 + k));
        // The top is the slider's minimum, the loudest; Up and PageUp move toward it.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
        s->setRange(CEqualizerParams::kMin, CEqualizerParams::kMax);
        s->setPageStep(10);
        s->setTickInterval(40);
        s->setTickPosition(QSlider::TicksBothSides);
        s->setMinimumHeight(150);
        KeepSystemColours(s);
        auto* gain = new QLabel(Body());
        // The read-out numbers run downward while the label numbers run upward: band 0 has
        // static1202 and static1228, band 1 has static1201 and static1229.
        gain->setObjectName(QStringLiteral("static%1").arg(1202 - k));
        gain->setAlignment(Qt::AlignCenter);
        KeepSystemColours(gain);
        auto* label = Text(QString::fromStdString(EqualizerBandLabel(k, rate)), Body());
        label->setObjectName(QStringLiteral("static%1").arg(1228 + k));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(s, 0, k + 1, Qt::AlignHCenter);
        grid->addWidget(gain, 1, k + 1);
        grid->addWidget(label, 2, k + 1);
        m_sliders[k] = s;
        m_gains[k] = gain;
        connect(s, &QSlider::valueChanged, this, [this, k](int position) {
            // The position is stored first, because Gains() and the Factory() call behind
            // SettingsChanged both read m_params. The read-out reverses the sign: position -125
            // shows "12.5" and position 60 shows "-6.0".
            m_params.positions[static_cast<size_t>(k)] = position;
            m_gains[k]->setText(QString::fromStdString(Format("%.1f", -position * 0.1)));
            m_curve->SetGains(m_params.Gains());
            SettingsChanged();
        });
    }
    layout->addLayout(grid);
    m_curve = new CEqualizerCurve(rate, Body());
    layout->addWidget(m_curve);
    // Must stay last: it uses the sliders, the read-outs and the curve, which all have to exist by
    // then.
    ResetControls();
}

void CGraphicEqDlg::ResetControls()
{
    for (QLabel* gain : m_gains) gain->clear();
    m_params = {};
    for (int k = 0; k < CEqualizerParams::kBands; ++k) {
        // With signals on, each slider that moves would send a half-reset equalizer to the
        // preview. Since the handler is silenced, the read-out is written here and the curve once
        // after the loop.
        const QSignalBlocker quiet(m_sliders[k]);
        m_sliders[k]->setValue(0);
        m_gains[k]->setText(QString::fromStdString(Format("%.1f", m_params.positions[static_cast<size_t>(k)] * 0.1)));
    }
    m_curve->SetGains(m_params.Gains());
}

} // namespace velar
