#pragma once
#include <QLineEdit>

namespace velar {

/// A number field of an effect dialog with its range. Typing is never interrupted: each text
/// that reads as a number in range is passed on at once (valueEdited), and only leaving the
/// field, or OK, checks it with the standard range message.
class CEffectField : public QLineEdit {
    Q_OBJECT
public:
    /// integer: whole numbers only ("Please enter an integer …"), else any number.
    CEffectField(const QString& name, double low, double high, bool integer, QWidget* parent);

    /// The value the text reads as, when it is a number in range.
    bool Value(double& value) const;
    /// The same, else the range message (the field then has the focus).
    bool Check();
    /// Shows a value as the field writes it.
    void SetValue(double value);

    /// Whether leaving the field checks it (off while its dialog closes).
    void SetCheckOnLeave(bool on) { m_bCheckOnLeave = on; }

signals:
    void valueEdited(double value);

private:
    double m_dLow;
    double m_dHigh;
    bool m_bInteger;
    bool m_bCheckOnLeave = true;
    bool m_bChecking = false;
    bool m_bRefused = false; ///< the text as it stands was refused on leaving
};

} // namespace velar
