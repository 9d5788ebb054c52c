#pragma once
#include <QDialog>
#include <QTimer>
#include <memory>

class QLineEdit;
class QPushButton;

namespace velar {

class CWaveDeck;

/// "Clipboard Contents": the format, size and length of the wave on the clipboard (read
/// without its samples), and "Preview", which reads it with its samples into a sound of the
/// dialog's own and plays it; the button then reads "&Stop" until the wave has played (a timer
/// of its length, kPreviewTimerId) or is stopped. OK and Cancel only close it.
class CClipboardContentsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewTimerId = 12291;

    explicit CClipboardContentsDlg(QWidget* parent = nullptr);
    ~CClipboardContentsDlg() override;

    QLineEdit* Field(int i) const { return m_fields[i]; }
    QPushButton* PreviewButton() const { return m_preview; }
    const QTimer& PreviewTimer() const { return m_timer; }
    CWaveDeck& Sound() const { return *m_sound; }

    /// The "Preview" button: stops a preview that plays, else starts one.
    void TogglePreview();

private:
    void StopPreview();
    void PreviewEnded();

    std::unique_ptr<CWaveDeck> m_sound;
    QLineEdit* m_fields[4] = {};
    QPushButton* m_preview = nullptr;
    QTimer m_timer;
};

} // namespace velar
