#pragma once
#include <QDialog>

class QLineEdit;

namespace velar {

/// The input-string dialog: a modal prompt with one edit field of at most 256 characters; the
/// prompt is its caption. The preferences' presets, the sample database and the 3D presets ask
/// for names with it.
class CInputStringDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 256;

    CInputStringDlg(const QString& prompt, QWidget* parent);
    /// The text typed (after OK).
    QString Text() const;
    void SetText(const QString& text);
    QLineEdit* Field() const { return m_field; }

    /// Asks; true and the text after OK, false after Cancel.
    static bool Ask(QWidget* parent, const QString& prompt, QString& text);

private:
    QLineEdit* m_field;
};

} // namespace velar
