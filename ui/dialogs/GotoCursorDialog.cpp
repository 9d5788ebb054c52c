/*
 * Lets the user name a frame as a count or as seconds and converts between the two. The text in
 * the position field is the one record of the position: a change of unit reads it back through
 * TypedFrame, the spin control overwrites it, and Frame parses it strictly for the caller. OK
 * closes the dialog without looking at the text, so the caller has to test what Frame returns.
 */
#include "ui/dialogs/GotoCursorDialog.h"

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
#include "ui/dialogs/UpDownControl.h"

namespace velar {
namespace {

constexpr int kSpinFrames = 1000;

} // namespace

CGotoCursorDlg::CGotoCursorDlg(int frames, double framesPerSecond, double duration, int cursor, int type, QWidget* parent)
    : QDialog(parent), m_nFrames(frames), m_dFps(framesPerSecond), m_dDuration(duration), m_nType(type == Seconds ? Seconds : Samples)
{
    setObjectName(QStringLiteral("GoToCursor"));
    setWindowTitle(QStringLiteral("Go to Cursor"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("PositionType"));
    m_type->addItems({QStringLiteral("Sample"), QStringLiteral("Time ( Second )")});
    m_position = new QLineEdit(this);
    m_position->setObjectName(QStringLiteral("Position"));
    m_spin = new CUpDownControl(QStringLiteral("PositionSpin"), this);
    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(m_position);
    positionRow->addWidget(m_spin);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Position Type"), m_type);
    form->addRow(QStringLiteral("Position"), positionRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    m_type->setCurrentIndex(m_nType);
    // The unit and the spin range come first, because ShowPosition writes in the unit held by
    // m_nType. The signals are connected after this setup, so it does not run the handlers.
    TypeChanged(m_nType);
    ShowPosition(cursor);
    // The control counts thousands of frames or whole seconds, rounded down: cursor 88200 at 44100
    // frames per second gives 88 or 2.
    m_spin->SetPosition(m_nType == Samples ? cursor / kSpinFrames : static_cast<int>(m_dFps > 0 ? cursor / m_dFps : 0));
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int t) {
        // The position stays where it is, in the new unit.
        const double frame = TypedFrame();
        // The frame must be read before this call, since TypedFrame interprets the text in the
        // unit m_nType still holds.
        TypeChanged(t);
        ShowPosition(frame);
    });
    connect(m_spin, &CUpDownControl::stepped, this, [this](int, int position) { Spun(position); });
}

int CGotoCursorDlg::GetType() const { return m_nType; }

void CGotoCursorDlg::TypeChanged(int type)
{
    m_nType = type == Seconds ? Seconds : Samples;
    // The extra step lets the arrows reach the very end: 44100 frames give the range 0 to 45, and
    // Spun cuts 45000 back to 44100.
    if (m_nType == Samples)
        m_spin->SetRange(0, m_nFrames / kSpinFrames + 1);
    else
        m_spin->SetRange(0, static_cast<int>(m_dDuration) + 1);
}

void CGotoCursorDlg::ShowPosition(double frame)
{
    if (m_nType == Samples)
        m_position->setText(QString::number(static_cast<long long>(frame)));
    else
        m_position->setText(QString::fromStdString(Format("%.3f", m_dFps > 0 ? frame / m_dFps : 0.0)));
}

// Reads leniently for the change of unit: text that is no number counts as frame 0, the range is
// not checked, and fractions of a frame are kept.
double CGotoCursorDlg::TypedFrame() const
{
    double value = 0;
    if (!DialogFields::ParseNumber(m_position->text(), value)) return 0;
    return m_nType == Samples ? value : value * m_dFps;
}

void CGotoCursorDlg::Spun(int position)
{
    if (m_nType == Samples) {
        m_position->setText(QString::number(std::clamp<long long>(static_cast<long long>(position) * kSpinFrames, 0, m_nFrames)));
    } else {
        m_position->setText(QString::fromStdString(Format("%.3f", std::clamp<double>(position, 0, m_dDuration))));
    }
}

bool CGotoCursorDlg::Frame(int& frame) const
{
    if (m_nType == Samples) {
        long long n = 0;
        if (!DialogFields::ParseInt(m_position->text(), n) || n < 0 || n > m_nFrames) return false;
        frame = static_cast<int>(n);
        return true;
    }
    double seconds = 0;
    if (!DialogFields::ParseNumber(m_position->text(), seconds) || seconds < 0 || seconds > m_dDuration) return false;
    // Truncation picks the frame in which the time falls: 0.0001 s at 44100 frames per second is
    // 4.41, so frame 4. The minimum covers a duration slightly longer than the frames account for.
    frame = std::min(static_cast<int>(std::trunc(m_dFps * seconds)), m_nFrames);
    return true;
}

} // namespace velar
