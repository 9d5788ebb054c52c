/*
 * Lets the user choose devices and buffer sizes, with the device list arriving after the page is
 * already visible. OnInitPage starts the listing and a timer; PollListing waits for the result and
 * passes it to Fill, which loads the boxes and then reads the settings, since a stored device
 * number can only be judged against the list. Afterwards each buffer field and its spin button
 * follow each other through OnSpin and OnFieldEdited. Validate must accept the fields before
 * OnApply converts their text.
 */
#include "ui/prefs/OptionWave.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "audio/DeviceList.h"
#include "audio/DeviceSettings.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/UpDownControl.h"

namespace velar {
namespace {

// The spin buttons count in units of 1024 frames.
constexpr int kSpinUnit = 1024;
// The top position stands for 32 * 1024 = 32768 frames, one more than the largest size allowed;
// OnSpin clamps it to 32767.
constexpr int kSpinMax = 32;
constexpr int kPollMs = 20;

QComboBox* DeviceBox(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    // Stays disabled until Fill has put the devices in.
    box->setEnabled(false);
    return box;
}

QLineEdit* SizeField(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(6);
    field->setFixedWidth(80);
    return field;
}

// Entry k of a box is device k − 2; a number past the list selects the default device.
int EntryOf(int device, int listed, bool& gone)
{
    // With 3 devices listed, device 2 gives entry 4, while device 3 is gone and gives entry 1, the
    // default. The negative numbers need no special case: -1 gives entry 1 and -2 gives entry 0,
    // "None".
    gone = device >= listed;
    return gone ? 1 : device + 2;
}

} // namespace

COptionWave::COptionWave() : COptionPage(QStringLiteral("Wave"))
{
    setObjectName(QStringLiteral("OptionWave"));
    m_playDevice = DeviceBox("PlayDeviceBox", this);
    m_recordDevice = DeviceBox("RecordDeviceBox", this);
    m_playBuffer = SizeField("PlayBufferField", this);
    m_recordBuffer = SizeField("RecordBufferField", this);
    m_playSpin = new CUpDownControl(QStringLiteral("PlaySpin"), this);
    m_recordSpin = new CUpDownControl(QStringLiteral("RecordSpin"), this);
    for (CUpDownControl* spin : {m_playSpin, m_recordSpin}) spin->SetRange(0, kSpinMax);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("DeviceNote"));
    m_note->setWordWrap(true);

    auto* grid = new QGridLayout;
    // Takes two grid rows, the device box on r and the buffer size on r + 1, which is why the
    // record block starts at row 2.
    auto row = [&](int r, const char* label, QWidget* box, QLineEdit* field, CUpDownControl* spin) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), r, 0);
        grid->addWidget(box, r, 1, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Buffer Size (frames)"), this), r + 1, 0);
        grid->addWidget(field, r + 1, 1);
        grid->addWidget(spin, r + 1, 2, Qt::AlignLeft);
    };
    row(0, "Playback Device", m_playDevice, m_playBuffer, m_playSpin);
    row(2, "Record Device", m_recordDevice, m_recordBuffer, m_recordSpin);
    grid->setColumnStretch(3, 1);
    grid->setRowMinimumHeight(2, 24);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_note);
    layout->addStretch(1);

    connect(m_playSpin, &CUpDownControl::stepped, this, [this](int, int position) { OnSpin(m_playBuffer, position); });
    connect(m_recordSpin, &CUpDownControl::stepped, this, [this](int, int position) { OnSpin(m_recordBuffer, position); });
    // textEdited fires for typing only, not for setText, so the text written by OnSpin or Fill
    // does not come back here as an edit.
    connect(m_playBuffer, &QLineEdit::textEdited, this, [this] { OnFieldEdited(m_playBuffer, m_playSpin); });
    connect(m_recordBuffer, &QLineEdit::textEdited, this, [this] { OnFieldEdited(m_recordBuffer, m_recordSpin); });
    // activated is emitted for a choice by the user, not for setCurrentIndex, so selecting the
    // stored device does not mark the page as changed.
    for (QComboBox* box : {m_playDevice, m_recordDevice})
        connect(box, &QComboBox::activated, this, [this] {
            if (!m_bFilling) SetChanged();
        });
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &COptionWave::PollListing);
}

COptionWave::~COptionWave() = default;

void COptionWave::OnInitPage()
{
    m_listing = CDeviceListing::Start();
    m_note->setText(QStringLiteral("Listing the audio devices…"));
    m_poll.start();
    // Asks once right away, so a listing that is ready already fills the page without waiting for
    // the first tick.
    PollListing();
}

void COptionWave::PollListing()
{
    if (!m_listing || !m_listing->Ready()) return;
    // Stopped before filling, as the result is taken once. The listing is let go only after Fill
    // has used its result.
    m_poll.stop();
    Fill(m_listing->Result());
    m_listing.reset();
}

void COptionWave::Fill(const DeviceChoices& choices)
{
    m_bFilling = true;
    m_note->clear();
    const auto fill = [](QComboBox* box, const std::string& mapper, const std::vector<DeviceInfo>& devices) {
        box->clear();
        box->addItem(QStringLiteral("None"));
        box->addItem(QString::fromStdString(mapper));
        for (const DeviceInfo& d : devices) box->addItem(QString::fromStdString(d.name));
        // Leaves nothing selected, because adding the first item to an empty box selects it. The
        // stored device is chosen further down, when there are playback devices.
        box->setCurrentIndex(-1);
        box->setEnabled(true);
    };
    fill(m_playDevice, choices.defaultOutput, choices.outputs);
    fill(m_recordDevice, choices.defaultInput, choices.inputs);
    if (choices.outputs.empty()) {
        m_playBuffer->setText(QStringLiteral("0"));
        m_recordBuffer->setText(QStringLiteral("0"));
        m_note->setText(QStringLiteral("The audio system (%1) lists no playback device.").arg(QString::fromStdString(choices.backend)));
    } else {
        QStringList gone;
        bool playGone = false, recordGone = false;
        // The page shows what the documents take from the keys.
        const int play = ReadDeviceSetting(kPlaybackDeviceId, kPlaybackDeviceId.fallback);
        const int record = ReadDeviceSetting(kRecordDeviceId, kRecordDeviceId.fallback);
        m_playDevice->setCurrentIndex(EntryOf(play, static_cast<int>(choices.outputs.size()), playGone));
        m_recordDevice->setCurrentIndex(EntryOf(record, static_cast<int>(choices.inputs.size()), recordGone));
        if (playGone) gone << QStringLiteral("The playback device %1 is no longer there.").arg(play);
        if (recordGone) gone << QStringLiteral("The recording device %1 is no longer there.").arg(record);
        // The fallback is only shown: the changed flag stays down, so the stored number remains
        // until the user changes something on the page and applies it.
        if (!gone.isEmpty()) m_note->setText(gone.join(QLatin1Char(' ')) + QStringLiteral(" The default device is selected instead."));
        const int playSize = ReadBufferSetting(kPlaybackBufferSize, kPlaybackBufferSize.fallback);
        const int recordSize = ReadBufferSetting(kRecordBufferSize, kRecordBufferSize.fallback);
        m_playBuffer->setText(QString::number(playSize));
        m_recordBuffer->setText(QString::number(recordSize));
        // Whole units only: a stored size of 5000 puts the spin button at 4, while the field keeps
        // showing 5000.
        m_playSpin->SetPosition(playSize / kSpinUnit);
        m_recordSpin->SetPosition(recordSize / kSpinUnit);
    }
    m_bListed = true;
    m_bFilling = false;
}

void COptionWave::OnSpin(QLineEdit* field, int position)
{
    // Position 3 gives 3072. The ends are clamped: position 0 gives 128 instead of 0, and position
    // 32 gives 32767 instead of 32768.
    field->setText(QString::number(std::clamp(position * kSpinUnit, kMinBufferFrames, kMaxBufferFrames)));
    SetChanged();
}

void COptionWave::OnFieldEdited(QLineEdit* field, CUpDownControl* spin)
{
    // The range is checked when the page is applied: a half-typed number is no mistake yet.
    long long value = 0;
    // A valid number moves the spin button to the unit below it, so after typing 5000 it stands at
    // 4 and position 5 would write 5120. Other text leaves it where it was.
    if (DialogFields::ParseInt(field->text(), value) && value >= kMinBufferFrames && value <= kMaxBufferFrames)
        spin->SetPosition(static_cast<int>(value / kSpinUnit));
    SetChanged();
}

bool COptionWave::Validate()
{
    long long value = 0;
    // Playback is checked first, and the first refused field ends the check.
    for (QLineEdit* field : {m_playBuffer, m_recordBuffer})
        if (!DialogFields::ReadInt(field, kMinBufferFrames, kMaxBufferFrames, value, this)) return false;
    return true;
}

bool COptionWave::OnApply()
{
    // The four keys are written together even if one control changed, so a default selected in
    // place of a missing device is then stored as -1. toInt gives 0 for text that is no number,
    // hence the need for Validate beforehand.
    WriteIntSettings({{&kPlaybackDeviceId, m_playDevice->currentIndex() - 2},
                      {&kPlaybackBufferSize, m_playBuffer->text().trimmed().toInt()},
                      {&kRecordDeviceId, m_recordDevice->currentIndex() - 2},
                      {&kRecordBufferSize, m_recordBuffer->text().trimmed().toInt()}});
    return true;
}

} // namespace velar
