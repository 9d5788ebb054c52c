#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velar {

class CSoundView;
class CUpDownControl;

/// "선택" (select): the selection of a view edited by number, reached from the system-
/// defined 3D dialog. It keeps start, end and length (end − start) in frames and shows them
/// in the format of "입력 포맷": "Sample" frames, "Second" seconds with three decimals, "Time"
/// the time text. The up-down controls step start and end (one frame, or for the two time
/// formats a hundredth and a thousandth of a second); "Snap Zero" moves them outward to the
/// nearest frames where channel 0 is silent, "Snap Time" to whole seconds; "재생" plays the
/// range. OK gives the view the new selection.
class CSelectionDlg : public QDialog {
    Q_OBJECT
public:
    enum InputFormat { Samples = 0, Seconds = 1, Time = 2 };

    explicit CSelectionDlg(CSoundView& view, QWidget* parent = nullptr);

    int Start() const { return m_nStart; }
    int End() const { return m_nEnd; }
    int Length() const { return m_nEnd - m_nStart; }
    int GetFormat() const { return m_nFormat; }
    void SetFormat(int format);

    /// One step of the start or the end control (delta +1 up, −1 down).
    void StepStart(int delta);
    void StepEnd(int delta);
    void SnapZero();
    void SnapTime();
    /// Plays start … end of the view's sound, without looping.
    void Play();

    /// A number of frames as a format shows it.
    static QString Text(int format, long long frames, double framesPerSecond);
    /// The frames a text names in a format; false when it names none.
    static bool ParseFrames(int format, const QString& text, double framesPerSecond, long long& frames);

    void accept() override;

private:
    void ShowTexts();
    void Typed(QLineEdit* field, bool start);

    CSoundView& m_view;
    int m_nFrames = 0;
    double m_dFps = 0;
    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nFormat = Samples;
    QComboBox* m_format = nullptr;
    QLineEdit* m_startText = nullptr;
    QLineEdit* m_endText = nullptr;
    QLineEdit* m_lengthText = nullptr;
    CUpDownControl* m_startSpin = nullptr;
    CUpDownControl* m_endSpin = nullptr;
};

} // namespace velar
