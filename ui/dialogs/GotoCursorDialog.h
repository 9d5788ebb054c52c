#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velar {

class CUpDownControl;

/// "Go to Cursor": a position typed as a frame number ("Sample") or in seconds
/// ("Time ( Second )"), with an up-down control that steps by 1000 frames or whole seconds.
class CGotoCursorDlg : public QDialog {
    Q_OBJECT
public:
    enum Type { Samples = 0, Seconds = 1 };

    /// The sound's frames, frames per second and duration in seconds; the cursor and the
    /// type used last.
    CGotoCursorDlg(int frames, double framesPerSecond, double duration, int cursor, int type, QWidget* parent = nullptr);

    int GetType() const;
    /// The frame the closed dialog names; false when its text is out of range or no number.
    bool Frame(int& frame) const;

private:
    void ShowPosition(double frame);
    void Spun(int position);
    void TypeChanged(int type);
    double TypedFrame() const;

    int m_nFrames;
    double m_dFps;
    double m_dDuration;
    int m_nType;
    QComboBox* m_type = nullptr;
    QLineEdit* m_position = nullptr;
    CUpDownControl* m_spin = nullptr;
};

} // namespace velar
