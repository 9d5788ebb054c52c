/*
 * Asks where and in what format to record, then can hold the dialog through a wait before it
 * closes with OK. Init has to come before the first show, which copies the members into the
 * controls; from then on clicks and edits update the members, and accept reads most controls once
 * more before the getters are used. Channels and bits are held as 0 or 1 for the first or second
 * radio button. The active sound's format is kept apart in the m_nDoc members, so that it can be
 * restored when the user turns away from a new window.
 */
#include "ui/transport/RecordDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/NewSoundDialog.h"
#include "ui/transport/ProgressDlg.h"

namespace velar {
namespace {

QRadioButton* Radio(int id, const char* text, QWidget* parent)
{
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    button->setObjectName(QStringLiteral("radio%1").arg(id));
    return button;
}

QCheckBox* Check(int id, const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QStringLiteral("check%1").arg(id));
    return box;
}

} // namespace

// Builds and connects the controls but leaves them without values, since Init has yet to supply
// the format.
CRecordDialog::CRecordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecordDialog"));
    setWindowTitle(QStringLiteral("Record"));

    auto* format = new QGroupBox(QStringLiteral("Format"), this);
    m_rateBox = new QComboBox(format);
    m_rateBox->setObjectName(QStringLiteral("combo1125"));
    for (int rate : CNewSoundDlg::kRates) m_rateBox->addItem(QString::number(rate));
    m_mono = Radio(1110, "&Mono Channel", format);
    m_stereo = Radio(1111, "&Stereo Channel", format);
    m_bits8 = Radio(1112, "&8 Bits Data", format);
    m_bits16 = Radio(1113, "&16 Bit Data", format);
    // Radio buttons with the same parent exclude one another, so without the two groups choosing
    // 16 bits would clear the channel choice.
    auto* channels = new QButtonGroup(this);
    channels->addButton(m_mono);
    channels->addButton(m_stereo);
    auto* bits = new QButtonGroup(this);
    bits->addButton(m_bits8);
    bits->addButton(m_bits16);
    auto* grid = new QGridLayout(format);
    grid->addWidget(new QLabel(QStringLiteral("Sampling Rate:"), format), 0, 0);
    grid->addWidget(m_rateBox, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Channel Type:"), format), 1, 0);
    grid->addWidget(m_mono, 1, 1);
    grid->addWidget(m_stereo, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data Bit:"), format), 2, 0);
    grid->addWidget(m_bits8, 2, 1);
    grid->addWidget(m_bits16, 2, 2);

    auto* pre = new QGroupBox(QStringLiteral("Pre Record Set"), this);
    m_newWindowBox = Check(1127, "&New Window", pre);
    m_waitingBox = Check(1128, "&Waiting", pre);
    // The value is handed to the wait as milliseconds: 1000 is one second.
    m_waitingLabel = new QLabel(QStringLiteral("Waiting Time(1/1000 Sec ) :"), pre);
    m_waitingLabel->setObjectName(QStringLiteral("static1130"));
    m_waitingEdit = new QLineEdit(pre);
    m_waitingEdit->setObjectName(QStringLiteral("edit1126"));
    m_waitingEdit->setMaxLength(10);
    // Only the arrows of the spin box show: the edit box beside it holds the number.
    m_spin = new QSpinBox(pre);
    m_spin->setObjectName(QStringLiteral("spin1129"));
    m_spin->setFixedWidth(18);
    m_spin->setKeyboardTracking(false);
    auto* preLayout = new QGridLayout(pre);
    preLayout->addWidget(m_newWindowBox, 0, 0);
    preLayout->addWidget(m_waitingBox, 0, 1);
    preLayout->addWidget(m_waitingLabel, 1, 0);
    auto* waitRow = new QHBoxLayout;
    waitRow->setSpacing(0);
    waitRow->addWidget(m_waitingEdit);
    waitRow->addWidget(m_spin);
    preLayout->addLayout(waitRow, 1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    connect(ok, &QPushButton::clicked, this, &CRecordDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CRecordDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(format);
    left->addWidget(pre);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the list selection by code cannot overwrite m_nRate.
    connect(m_rateBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) m_nRate = m_rateBox->itemText(index).toInt();
    });
    connect(m_newWindowBox, &QCheckBox::clicked, this, &CRecordDialog::OnNewWindowClicked);
    connect(m_waitingBox, &QCheckBox::clicked, this, [this](bool on) {
        m_bWaiting = on;
        EnableWaiting();
    });
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) {
        m_nWaitingTime = value;
        const QSignalBlocker quiet(m_waitingEdit);
        m_waitingEdit->setText(QString::number(value));
    });
    connect(m_waitingEdit, &QLineEdit::textEdited, this, &CRecordDialog::OnWaitingTimeEdited);
}

// A sound of 22050 Hz, 2 channels and 16 bits gives m_nRate 22050, m_nChannel 1 and m_nBits 1. Any
// channel count but 1 counts as stereo and any width but 8 as 16 bits. When a new window is
// forced, channels and bits keep their defaults, mono and 8 bits.
void CRecordDialog::Init(bool forcedNew, int rate, int channels, int bits)
{
    m_bForced = forcedNew;
    m_bNewWindow = forcedNew;
    if (rate != 0) m_nRate = rate;
    m_nDocRate = rate;
    m_nDocChannels = channels;
    m_nDocBits = bits;
    if (!forcedNew) {
        m_nChannel = channels == 1 ? 0 : 1;
        m_nBits = bits == 8 ? 0 : 1;
    }
}

// Show events come again whenever the dialog is hidden and shown, so the flag keeps a later one
// from resetting what the user entered.
void CRecordDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) OnInitDialog();
    QDialog::showEvent(event);
}

void CRecordDialog::OnInitDialog()
{
    m_bInitialized = true;
    {
        const QSignalBlocker quiet(m_spin);
        // The range goes first: a spin box starts with 0 … 99 and would cut the default of 1000
        // down to 99.
        m_spin->setRange(0, kMaxWaitingTime);
        m_spin->setValue(kDefaultWaitingTime);
    }
    // A rate that is not in the list selects nothing and is kept.
    m_rateBox->setCurrentIndex(m_rateBox->findText(QString::number(m_nRate)));
    ShowValues();
    m_bWaiting = true;
    m_waitingBox->setChecked(true);
    // Called by hand because setChecked does not emit clicked, the signal the handler listens to.
    EnableWaiting();
    UpdateFormatControls();
}

// Copies the members into the controls. Neither setChecked nor setText emits the signals connected
// here, clicked and textEdited, so OnNewWindowClicked can call this without being entered again.
void CRecordDialog::ShowValues()
{
    m_rateBox->setCurrentIndex(m_rateBox->findText(QString::number(m_nRate)));
    (m_nChannel == 0 ? m_mono : m_stereo)->setChecked(true);
    (m_nBits == 0 ? m_bits8 : m_bits16)->setChecked(true);
    m_newWindowBox->setChecked(m_bNewWindow);
    m_waitingBox->setChecked(m_bWaiting);
    m_waitingEdit->setText(QString::number(m_nWaitingTime));
}

// Copies the controls into the members, except the rate: m_nRate is kept up to date by the list's
// own handler and may hold a rate the list lacks. The other members are already written when a bad
// waiting time makes this return false.
bool CRecordDialog::ReadValues()
{
    m_nChannel = m_stereo->isChecked() ? 1 : 0;
    m_nBits = m_bits16->isChecked() ? 1 : 0;
    m_bNewWindow = m_newWindowBox->isChecked();
    m_bWaiting = m_waitingBox->isChecked();
    bool number = false;
    // The ten characters allowed can exceed an int: 9999999999 converts here and is then refused
    // by the range test, as is -5. Empty text and 1.5 fail the conversion itself.
    const qlonglong value = m_waitingEdit->text().trimmed().toLongLong(&number);
    if (!number || value < 0 || value > kMaxWaitingTime) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Record"),
                        QStringLiteral("Please enter an integer between 0 and %1.").arg(kMaxWaitingTime), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("RangeMessage"));
        box.exec();
        m_waitingEdit->setFocus();
        m_waitingEdit->selectAll();
        return false;
    }
    m_nWaitingTime = static_cast<int>(value);
    return true;
}

// Follows m_bWaiting and not the check box, so the member must be set first. The number stays in
// the greyed box.
void CRecordDialog::EnableWaiting()
{
    // The casts give the braced list a single element type, which the loop needs to compile.
    for (QWidget* w : {static_cast<QWidget*>(m_waitingLabel), static_cast<QWidget*>(m_waitingEdit), static_cast<QWidget*>(m_spin)})
        w->setEnabled(m_bWaiting);
}

void CRecordDialog::UpdateFormatControls()
{
    if (m_bNewWindow) {
        for (QWidget* w : {static_cast<QWidget*>(m_rateBox), static_cast<QWidget*>(m_mono), static_cast<QWidget*>(m_stereo),
                           static_cast<QWidget*>(m_bits8), static_cast<QWidget*>(m_bits16)})
            w->setEnabled(true);
        // Without an active sound there is nothing else to record into.
        m_newWindowBox->setEnabled(!m_bForced);
        return;
    }
    // Into the active sound: its own format, which the recording must keep.
    m_rateBox->setEnabled(false);
    // For a stereo 16-bit sound only Stereo and 16 Bit stay enabled, and Init or
    // OnNewWindowClicked has already selected these two.
    m_mono->setEnabled(m_nDocChannels == 1);
    m_stereo->setEnabled(m_nDocChannels != 1);
    m_bits8->setEnabled(m_nDocBits == 8);
    m_bits16->setEnabled(m_nDocBits != 8);
}

// Takes over the radio buttons first, then replaces them with the active sound's format if the box
// was cleared. Someone who chose mono and 8 bits for a new window and clears the box gets the
// sound's stereo and 16 bits back; checking it again does not bring the earlier choice back.
void CRecordDialog::OnNewWindowClicked()
{
    m_bNewWindow = m_newWindowBox->isChecked();
    m_nChannel = m_stereo->isChecked() ? 1 : 0;
    m_nBits = m_bits16->isChecked() ? 1 : 0;
    if (!m_bForced && !m_bNewWindow) {
        if (m_nDocRate != 0) m_nRate = m_nDocRate;
        m_nChannel = m_nDocChannels == 1 ? 0 : 1;
        m_nBits = m_nDocBits == 8 ? 0 : 1;
        ShowValues();
    }
    UpdateFormatControls();
}

// Carries typed numbers to the spin box, as the spin box's handler carries its steps to the edit
// box; blocking the signals keeps the change from coming back and rewriting the text being typed.
// Typing 50000 into an empty box leaves the member and the spin box at 5000, the last value in
// range.
void CRecordDialog::OnWaitingTimeEdited(const QString& text)
{
    // Out-of-range text is refused when the dialog is confirmed, not at every key.
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (!number || value < 0 || value > kMaxWaitingTime) return;
    m_nWaitingTime = value;
    const QSignalBlocker quiet(m_spin);
    m_spin->setValue(value);
}

void CRecordDialog::accept()
{
    if (!ReadValues()) return;
    if (m_bWaiting) {
        // The wait handles events, so an enabled dialog could take a second OK and start another
        // wait. The progress window is a window of its own and stays enabled although its parent
        // is not.
        setEnabled(false);
        auto* wait = new CProgressDlg(QStringLiteral("User Moving Sound"), this);
        m_wait = wait;
        wait->Create();
        wait->WaitWithProgress(m_nWaitingTime);
        setEnabled(true);
        // Cleared before the delete, so WaitWindow does not hand out a window that is being
        // destroyed.
        m_wait = nullptr;
        delete wait;
    }
    QDialog::accept();
}

} // namespace velar
