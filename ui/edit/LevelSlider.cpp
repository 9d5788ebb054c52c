/*
 * Pairs a vertical slider with a text label and turns the slider's whole-number position into a
 * gain and a readable level through one scale. A change of position, by hand or through
 * SetPosition, goes through valueChanged to ShowValue, so the text follows the slider. The scale
 * is kept by reference and must outlive the widget.
 */
#include "ui/edit/LevelSlider.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "document/MixLevels.h"

namespace velar {

CLevelSlider::CLevelSlider(const QString& title, const QString& name, const MixLevelScale& scale, QWidget* parent)
    : QWidget(parent), m_scale(scale)
{
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(name);
    m_slider->setRange(0, scale.maxPos);
    // Position 0 is the top of the scale, the loudest level.
    m_slider->setInvertedAppearance(true);
    // Without this, the Up key would raise the position and so move the handle down.
    m_slider->setInvertedControls(true);
    m_slider->setPageStep(10);
    m_slider->setMinimumHeight(120);
    m_value = new QLabel(this);
    m_value->setObjectName(name + QStringLiteral("Text"));
    m_value->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, this), 0, Qt::AlignHCenter);
    layout->addWidget(m_slider, 1, Qt::AlignHCenter);
    layout->addWidget(m_value);
    connect(m_slider, &QSlider::valueChanged, this, &CLevelSlider::ShowValue);
    m_slider->setValue(scale.startPos);
    // valueChanged is silent when startPos equals the 0 the slider already holds, so the label is
    // filled here in any case.
    ShowValue();
}

int CLevelSlider::Position() const { return m_slider->value(); }

void CLevelSlider::SetPosition(int pos) { m_slider->setValue(pos); }

double CLevelSlider::Gain() const { return m_scale.Gain(Position()); }

QString CLevelSlider::ValueText() const { return m_value->text(); }

void CLevelSlider::ShowValue() { m_value->setText(QString::fromStdString(m_scale.Text(Position()))); }

} // namespace velar
