/*
 * Sets a volume with one vertical slider whose position runs opposite to the value: the volume is
 * kMax less the position, and the same subtraction turns it back. A move stores the volume in
 * m_params, Show prints it from there, and SettingsChanged follows. ResetControls restores the
 * default and moves the slider without going through that handler.
 */
#include "ui/effects/VolumeDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "base/TextFormat.h"
#include "ui/effects/EffectLook.h"

namespace velar {

CVolumeDlg::CVolumeDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
    : CEffectDialog(doc, selStart, selEnd, EffectKind::Volume,
                    {.resetId = 1213, .caption = "   Volume Settings", .captionId = 1217, .captionBackground = kCaptionTeal, .barId = 1238, .percentId = 1239, .selectCaption = "Select Volume "}, parent)
{
    auto* layout = new QHBoxLayout(Body());
    auto* frame = new QGroupBox(Body());
    auto* inside = new QVBoxLayout(frame);
    m_slider = new QSlider(Qt::Vertical, frame);
    m_slider->setObjectName(QStringLiteral("slider1188"));
    // The top is the slider's minimum: position 0 is 300 %. Up and PageUp move toward it.
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    m_slider->setRange(CVolumeParams::kMin, CVolumeParams::kMax);
    m_slider->setTickInterval(50);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->setMinimumHeight(160);
    KeepSystemColours(m_slider);
    inside->addWidget(m_slider, 0, Qt::AlignHCenter);
    auto* readout = new QHBoxLayout;
    m_readout = new QLabel(frame);
    m_readout->setObjectName(QStringLiteral("static1210"));
    m_readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KeepSystemColours(m_readout);
    readout->addWidget(m_readout);
    readout->addWidget(Text(QStringLiteral("%"), frame));
    inside->addLayout(readout);
    layout->addWidget(frame);
    layout->addStretch(1);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // With 300 as the maximum, position 200 gives 100 %. The volume is stored first because
        // Show reads m_params, not the slider.
        m_params.volume = CVolumeParams::kMax - position;
        Show();
        SettingsChanged();
    });
    // Needs both the slider and the read-out to exist, so it closes the constructor.
    ResetControls();
}

void CVolumeDlg::Show() { m_readout->setText(QString::fromStdString(Format("%d ", m_params.volume))); }

void CVolumeDlg::ResetControls()
{
    m_params = {};
    m_readout->clear();
    // Keeps the reset from reaching SettingsChanged through the slider's handler. As that also
    // mutes the handler's text update, Show is called by hand below.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(CVolumeParams::kMax - m_params.volume);
    Show();
}

} // namespace velar
