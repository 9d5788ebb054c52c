/*
 * Builds the spectrogram page and moves its values between the controls and SpectrogramSettings.
 * The constructor sets up lists and ranges and connects the change signals; OnInitPage later puts
 * the stored values in without raising the changed flag. After that a user's edit calls
 * SetChanged, and OnApply collects all controls, writes them and has the open documents read the
 * settings again.
 */
#include "ui/prefs/OptionSpectrogram.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dsp/SpectralWindow.h"
#include "settings/SpectrogramSettings.h"

namespace velar {
namespace {

QSpinBox* DecibelBox(const char* name, int lo, int hi, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(lo, hi);
    box->setSuffix(QStringLiteral(" dB"));
    return box;
}

} // namespace

COptionSpectrogram::COptionSpectrogram() : COptionPage(QStringLiteral("Spectrogram"))
{
    setObjectName(QStringLiteral("OptionSpectrogram"));
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("SizeBox"));
    // Doubling from 256 gives six entries, from "256 (hop 64)" to "8192 (hop 2048)". The bare size
    // is the item's data, which OnInitPage searches for and OnApply reads back, so the text can
    // change freely.
    for (int n = 256; n <= 8192; n *= 2) m_size->addItem(QStringLiteral("%1 (hop %2)").arg(n).arg(n / 4), n);
    m_shape = new QComboBox(this);
    m_shape->setObjectName(QStringLiteral("ShapeBox"));
    // The shape's number is kept as item data, so the stored value does not depend on the order of
    // the list.
    for (const WindowShapeInfo& s : WindowShapes()) m_shape->addItem(QString::fromUtf8(s.name), static_cast<int>(s.shape));
    m_range = DecibelBox("RangeBox", SpectrogramSettings::kLeastRange, SpectrogramSettings::kMostRange, this);
    m_gain = DecibelBox("GainBox", SpectrogramSettings::kLeastGain, SpectrogramSettings::kMostGain, this);
    m_linear = new QRadioButton(QStringLiteral("&Linear"), this);
    m_linear->setObjectName(QStringLiteral("LinearButton"));
    m_logarithmic = new QRadioButton(QStringLiteral("Lo&garithmic"), this);
    m_logarithmic->setObjectName(QStringLiteral("LogButton"));

    auto* window = new QGroupBox(QStringLiteral("Window"), this);
    auto* windowForm = new QFormLayout(window);
    windowForm->addRow(QStringLiteral("&Size (frames):"), m_size);
    windowForm->addRow(QStringLiteral("&Type:"), m_shape);
    auto* levels = new QGroupBox(QStringLiteral("Levels"), this);
    auto* levelForm = new QFormLayout(levels);
    levelForm->addRow(QStringLiteral("&Range:"), m_range);
    levelForm->addRow(QStringLiteral("G&ain:"), m_gain);
    // With a gain of 20 and a range of 90, for example, the colours run from −20 dB at the top
    // down to −110 dB.
    levelForm->addRow(new QLabel(QStringLiteral("The top colour is −gain dB (0 dB: a full-scale sine), the bottom one a range below."), levels));
    auto* scale = new QGroupBox(QStringLiteral("Frequency Scale"), this);
    auto* scaleLayout = new QHBoxLayout(scale);
    // Radio buttons exclude each other only among siblings, so both must have the same parent.
    m_linear->setParent(scale);
    m_logarithmic->setParent(scale);
    scaleLayout->addWidget(m_linear);
    scaleLayout->addWidget(m_logarithmic);
    scaleLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(window);
    layout->addWidget(levels);
    layout->addWidget(scale);
    layout->addStretch(1);

    // Connected only after the lists and ranges are set: the first addItem moves a combo's index
    // from −1 to 0, and setRange can move a spin box's value, either of which would count as a
    // user's change.
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(m_shape, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(m_range, &QSpinBox::valueChanged, this, [this] { SetChanged(); });
    connect(m_gain, &QSpinBox::valueChanged, this, [this] { SetChanged(); });
    // clicked comes from the user alone, not from setChecked, which is why OnInitPage needs no
    // blocker for these two.
    for (QRadioButton* b : {m_linear, m_logarithmic}) connect(b, &QAbstractButton::clicked, this, [this] { SetChanged(); });
}

void COptionSpectrogram::OnInitPage()
{
    // Without the blockers, filling the controls would raise the changed flag and enable Apply
    // before the user touched anything.
    const QSignalBlocker a(m_size), b(m_shape), c(m_range), d(m_gain);
    const SpectrogramSettings s = SpectrogramSettings::Read();
    m_size->setCurrentIndex(m_size->findData(s.windowSize));
    m_shape->setCurrentIndex(m_shape->findData(s.windowType));
    m_range->setValue(s.range);
    m_gain->setValue(s.gain);
    (s.logScale ? m_logarithmic : m_linear)->setChecked(true);
}

bool COptionSpectrogram::OnApply()
{
    // Starts from the settings as they are now, so a member without a control on this page keeps
    // its current value.
    SpectrogramSettings s = SpectrogramSettings::Read();
    s.windowSize = m_size->currentData().toInt();
    s.windowType = m_shape->currentData().toInt();
    s.range = m_range->value();
    s.gain = m_gain->value();
    s.logScale = m_logarithmic->isChecked();
    s.WritePage();
    ApplyToDocuments();
    return true;
}

} // namespace velar
