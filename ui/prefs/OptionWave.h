#pragma once
#include <QTimer>
#include <memory>

#include "ui/prefs/OptionPage.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velar {

class CDeviceListing;
class CUpDownControl;
struct DeviceChoices;

/// The "Wave" page: the playback and recording devices and buffer sizes. The boxes list
/// "None", the default device and every device of the audio backend in use; entry k stands
/// for device number k − 2. The devices are listed in the background, so the page never
/// waits for the sound server; it reads the settings once they are there.
class COptionWave : public COptionPage {
    Q_OBJECT
public:
    COptionWave();
    ~COptionWave() override;

    QComboBox* PlayDeviceBox() const { return m_playDevice; }
    QComboBox* RecordDeviceBox() const { return m_recordDevice; }
    QLineEdit* PlayBufferField() const { return m_playBuffer; }
    QLineEdit* RecordBufferField() const { return m_recordBuffer; }
    CUpDownControl* PlaySpin() const { return m_playSpin; }
    CUpDownControl* RecordSpin() const { return m_recordSpin; }
    /// Says when a stored device is no longer there.
    QLabel* Note() const { return m_note; }
    /// True once the devices have been listed.
    bool IsListed() const { return m_bListed; }

    /// Both fields must hold integers from 128 to 32767.
    bool Validate() override;

protected:
    void OnInitPage() override;
    bool OnApply() override;

private:
    void PollListing();
    void Fill(const DeviceChoices& choices);
    void OnSpin(QLineEdit* field, int position);
    void OnFieldEdited(QLineEdit* field, CUpDownControl* spin);

    QComboBox* m_playDevice;
    QComboBox* m_recordDevice;
    QLineEdit* m_playBuffer;
    QLineEdit* m_recordBuffer;
    CUpDownControl* m_playSpin;
    CUpDownControl* m_recordSpin;
    QLabel* m_note;
    std::shared_ptr<CDeviceListing> m_listing;
    QTimer m_poll;
    bool m_bListed = false;
    bool m_bFilling = false;
};

} // namespace velar
