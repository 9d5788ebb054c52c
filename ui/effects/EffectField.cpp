/*
 * Reads typed text as a number within a range, silently through Value() on each edit and with a
 * message through Check() when the field is left or its dialog asks. Flags keep a running check,
 * or a text already refused, from setting off another check on leaving.
 */
#include "ui/effects/EffectField.h"

#include <QTimer>
#include <cmath>

#include "base/TextFormat.h"
#include "ui/dialogs/DialogFields.h"

namespace velar {

CEffectField::CEffectField(const QString& name, double low, double high, bool integer, QWidget* parent)
    : QLineEdit(parent), m_dLow(low), m_dHigh(high), m_bInteger(integer)
{
    setObjectName(name);
    setMaximumWidth(70);
    // Qt emits textEdited for typing but not for setText(), so SetValue() never comes back as
    // valueEdited.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_bRefused = false;
        double v = 0;
        if (Value(v)) emit valueEdited(v);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // A text refused once is not refused again until it changes: the message and the focus
        // coming back would otherwise chase each other.
        if (!m_bCheckOnLeave || m_bChecking || m_bRefused || !window()->isVisible()) return;
        if (Check()) return;
        m_bRefused = true;
        // The focus returns from the event loop, once the focus change now under way has finished.
        QTimer::singleShot(0, this, [this] {
            setFocus();
            selectAll();
        });
    });
}

bool CEffectField::Value(double& value) const
{
    if (m_bInteger) {
        long long v = 0;
        if (!DialogFields::ParseInt(text(), v) || v < m_dLow || v > m_dHigh) return false;
        value = static_cast<double>(v);
        return true;
    }
    double v = 0;
    if (!DialogFields::ParseNumber(text(), v) || v < m_dLow || v > m_dHigh) return false;
    value = v;
    return true;
}

bool CEffectField::Check()
{
    // The message can itself take the focus and bring on editingFinished; the flag makes that
    // nested signal return.
    m_bChecking = true;
    bool ok = false;
    if (m_bInteger) {
        long long v = 0;
        ok = DialogFields::ReadInt(this, static_cast<long long>(m_dLow), static_cast<long long>(m_dHigh), v, window());
    } else {
        double v = 0;
        ok = DialogFields::ReadNumber(this, m_dLow, m_dHigh, v, window());
    }
    m_bChecking = false;
    return ok;
}

void CEffectField::SetValue(double value)
{
    // %g drops trailing zeros: 20 shows as "20", 12.5 as "12.5".
    setText(QString::fromStdString(m_bInteger ? Format("%lld", static_cast<long long>(value)) : Format("%g", value)));
}

} // namespace velar
