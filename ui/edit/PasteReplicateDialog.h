#pragma once
#include <QDialog>

class QLineEdit;

namespace velar {

class CUpDownControl;

/// "Paste Replicate": how many copies of the clipboard wave to paste one after the other,
/// 1 … 20, typed in the field or stepped with the up-down control or the arrow and page
/// keys; OK refuses a count outside the range.
class CPasteReplicateDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasteReplicateDlg(QWidget* parent = nullptr);

    int Count() const;
    void accept() override;
    CUpDownControl* Spin() const { return m_spin; }
    QLineEdit* Field() const { return m_count; }

private:
    QLineEdit* m_count = nullptr;
    CUpDownControl* m_spin = nullptr;
};

} // namespace velar
