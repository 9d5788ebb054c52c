#pragma once
#include <QDialog>
#include <QPointer>

#include "ui/transport/ProgressDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace velar {


/// The "Record" dialog: record into a new window or into the active sound, the format of a new
/// recording (rate, mono or stereo, 8 or 16 bits), and an optional wait before capture starts,
/// counted in milliseconds. Without an active sound the new window is forced. Controls carry
/// their ids as object names ("combo1125", "edit1126", …).
class CRecordDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWaitingTime = 30000;
    static constexpr int kDefaultWaitingTime = 1000;

    explicit CRecordDialog(QWidget* parent);

    /// Before showing: forcedNew when there is no active sound (it also checks "&New Window");
    /// rate (0 keeps 44100), channels and bits of the active sound.
    void Init(bool forcedNew, int rate, int channels, int bits);

    // --- results after OK ---------------------------------------------------------------
    bool NewWindow() const { return m_bNewWindow; }
    int Rate() const { return m_nRate; }
    /// 1 or 2.
    int Channels() const { return m_nChannel == 0 ? 1 : 2; }
    /// 8 or 16.
    int Bits() const { return m_nBits == 0 ? 8 : 16; }
    bool Waiting() const { return m_bWaiting; }
    /// Milliseconds.
    int WaitingTime() const { return m_nWaitingTime; }

    /// The progress window of the wait while it runs, else nullptr.
    CProgressDlg* WaitWindow() const { return m_wait; }
    /// OK: reads the controls (a waiting time outside 0 … 30000 is refused and the dialog stays),
    /// waits when waiting is on, and closes with OK whether the wait ended or was cancelled.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void ShowValues();
    /// False when the waiting time is out of range (the message was shown).
    bool ReadValues();
    void EnableWaiting();
    void UpdateFormatControls();
    void OnNewWindowClicked();
    void OnWaitingTimeEdited(const QString& text);

    QComboBox* m_rateBox = nullptr;
    QRadioButton* m_mono = nullptr;
    QRadioButton* m_stereo = nullptr;
    QRadioButton* m_bits8 = nullptr;
    QRadioButton* m_bits16 = nullptr;
    QCheckBox* m_newWindowBox = nullptr;
    QCheckBox* m_waitingBox = nullptr;
    QLabel* m_waitingLabel = nullptr;
    QLineEdit* m_waitingEdit = nullptr;
    QSpinBox* m_spin = nullptr;
    QPointer<CProgressDlg> m_wait;

    int m_nRate = 44100;
    int m_nChannel = 0;
    int m_nBits = 0;
    bool m_bNewWindow = false;
    bool m_bWaiting = true;
    int m_nWaitingTime = kDefaultWaitingTime;
    bool m_bForced = false;
    int m_nDocRate = 0;
    int m_nDocChannels = 0;
    int m_nDocBits = 0;
    bool m_bInitialized = false;
};

} // namespace velar
