/*
 * Edits a marker's name and its location, which is kept as text in one of three units. LocationOf
 * turns frames into text and LocationFrame turns text back with a range check; both are static and
 * take the sound's figures as an argument, so they work without an open dialog. The arrows and a
 * change of unit read the current text, compute the new position and write it back to the field.
 * OK does not check the location, so the caller has to convert it and handle a refusal.
 */
#include "ui/dialogs/MarkerDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/TextFormat.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/view/StatusTexts.h"
#include "ui/dialogs/UpDownControl.h"

namespace velar {
namespace {

constexpr double kSecondStep = 0.01;

// Reads the text in one of the two time-based units. Callers deal with Samples beforehand, because
// here a frame number would be taken for seconds.
bool SecondsOf(int unit, const QString& text, double& seconds)
{
    if (unit == CMarkerDlg::Time) return StatusTexts::ParseTime(text.toStdString(), seconds);
    return DialogFields::ParseNumber(text, seconds);
}

} // namespace

CMarkerDlg::CMarkerDlg(const QString& name, int frame, int unit, const MarkerDialogSound& sound, QWidget* parent)
    : QDialog(parent), m_sound(sound), m_nUnit(std::clamp(unit, 0, 2))
{
    setObjectName(QStringLiteral("Marker"));
    setWindowTitle(QStringLiteral("Marker"));
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("Name"));
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("Location"));
    m_spin = new CUpDownControl(QStringLiteral("LocationSpin"), this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("Type"));
    m_type->addItems({QStringLiteral("Sample"), QStringLiteral("Second "), QStringLiteral("Time")});
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location);
    locationRow->addWidget(m_spin);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("Location:"), locationRow);
    form->addRow(QStringLiteral("Type:"), m_type);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Set before the signals are connected, so that UnitChanged does not run on a location that is
    // still empty.
    m_type->setCurrentIndex(m_nUnit);
    m_location->setText(LocationOf(m_nUnit, frame, m_sound));
    if (m_nUnit == Samples) {
        m_spin->SetRange(0, m_sound.frames / 1000 + 1);
        m_spin->SetPosition(frame / 1000);
    } else {
        m_spin->SetRange(0, static_cast<int>(m_sound.duration) + 1);
        m_spin->SetPosition(static_cast<int>(m_sound.framesPerSecond > 0 ? frame / m_sound.framesPerSecond : 0));
    }
    // Just the step is passed on, not the control's position, so a step starts from the text in
    // the field even after the user has typed there.
    connect(m_spin, &CUpDownControl::stepped, this, [this](int delta, int) { Step(delta); });
    connect(m_type, &QComboBox::currentIndexChanged, this, &CMarkerDlg::UnitChanged);
}

QString CMarkerDlg::Name() const { return m_name->text(); }

QString CMarkerDlg::LocationText() const { return m_location->text(); }

QString CMarkerDlg::LocationOf(int unit, double frame, const MarkerDialogSound& sound)
{
    if (unit == Samples) return QString::number(static_cast<long long>(frame));
    const double seconds = sound.framesPerSecond > 0 ? frame / sound.framesPerSecond : 0;
    if (unit == Seconds) return QString::fromStdString(Format("%.3f", seconds));
    return QString::fromStdString(TimeText(seconds));
}

bool CMarkerDlg::LocationFrame(int unit, const QString& text, const MarkerDialogSound& sound, int& frame)
{
    if (unit == Samples) {
        long long n = 0;
        // The frame count itself is accepted, so a marker can stand at the end, behind the last
        // frame.
        if (!DialogFields::ParseInt(text, n) || n < 0 || n > sound.frames) return false;
        frame = static_cast<int>(n);
        return true;
    }
    double seconds = 0;
    if (!SecondsOf(unit, text, seconds) || seconds < 0 || seconds > sound.duration) return false;
    // Truncated to the frame in which the time falls: 0.0125 s at 44100 frames per second is
    // 551.25, so frame 551. The clamp covers a duration slightly longer than the frame count.
    frame = std::clamp(static_cast<int>(std::trunc(seconds * sound.framesPerSecond)), 0, sound.frames);
    return true;
}

// Lenient counterpart of LocationFrame: a frame number that cannot be parsed counts as 0 and the
// range is not checked, so the result may lie outside the sound.
double CMarkerDlg::CurrentFrame() const
{
    const QString text = m_location->text();
    if (m_nUnit == Samples) {
        double n = 0;
        return DialogFields::ParseNumber(text, n) ? n : 0;
    }
    double seconds = 0;
    if (!SecondsOf(m_nUnit, text, seconds)) return 0;
    return seconds * m_sound.framesPerSecond;
}

void CMarkerDlg::Step(int delta)
{
    if (m_nUnit == Samples) {
        // CurrentFrame accepts a fraction even for frames, so it is cut off before the step: 12.7
        // and a delta of 1 give 13.
        const double frame = std::clamp<double>(std::trunc(CurrentFrame()) + delta, 0, m_sound.frames);
        m_location->setText(LocationOf(Samples, frame, m_sound));
        return;
    }
    double seconds = 0;
    // In the "Second " unit, text that cannot be read leaves seconds at 0, and the step starts
    // from the beginning of the sound.
    SecondsOf(m_nUnit, m_location->text(), seconds);
    // A delta of 1 turns 1.234 s into 1.244 s; a delta of -1 at 0.004 s stops at 0.
    seconds = std::max(0.0, seconds + delta * kSecondStep);
    if (seconds > m_sound.duration) seconds = m_sound.duration;
    // LocationOf takes frames and divides by the rate again. The product stays a double, so the
    // step is not rounded to a whole frame.
    m_location->setText(LocationOf(m_nUnit, seconds * m_sound.framesPerSecond, m_sound));
}

void CMarkerDlg::UnitChanged(int unit)
{
    // Must come before m_nUnit changes, because CurrentFrame reads the text in the old unit. A
    // change to Samples cuts the fraction: 0.500 s at 11025 frames per second is 5512.5 and shows
    // as 5512.
    const double frame = CurrentFrame();
    m_nUnit = std::clamp(unit, 0, 2);
    m_location->setText(LocationOf(m_nUnit, frame, m_sound));
}

} // namespace velar
