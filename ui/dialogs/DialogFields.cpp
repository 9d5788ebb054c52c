/*
 * Turns the text of dialog fields into numbers and tells the user when an entry is refused.
 * ReadInt and ReadNumber parse through ParseInt and ParseNumber, check the range with both limits
 * included, and on failure pass the matching message to Refuse, which shows it modally and then
 * selects the field's text for retyping. The caller's value is written on success alone, so a
 * refused entry leaves it as it was.
 */
#include "ui/dialogs/DialogFields.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

#include "base/TextFormat.h"

namespace velar::DialogFields {
namespace {

void Refuse(QLineEdit* field, const QString& text, QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velar Studio"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("RangeMessage"));
    box.exec();
    if (field) {
        field->setFocus();
        field->selectAll();
    }
}

} // namespace

QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->setAutoDefault(false);
    return b;
}

QString IntRangeMessage(long long low, long long high)
{
    return QString::fromStdString(Format("Please enter an integer between %lld and %lld.", low, high));
}

QString NumberRangeMessage(double low, double high)
{
    // Up to 15 significant digits without trailing zeros, so 0.5 prints as 0.5 and 20 as 20.
    return QString::fromStdString(Format("Please enter a number between %.15g and %.15g.", low, high));
}

bool ParseInt(const QString& text, long long& value)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (ok) value = v;
    return ok;
}

bool ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) value = v;
    return ok && std::isfinite(v);
}

bool ReadInt(QLineEdit* field, long long low, long long high, long long& value, QWidget* parent)
{
    long long v = 0;
    if (!ParseInt(field->text(), v) || v < low || v > high) {
        Refuse(field, IntRangeMessage(low, high), parent);
        return false;
    }
    value = v;
    return true;
}

bool ReadNumber(QLineEdit* field, double low, double high, double& value, QWidget* parent)
{
    double v = 0;
    if (!ParseNumber(field->text(), v) || v < low || v > high) {
        Refuse(field, NumberRangeMessage(low, high), parent);
        return false;
    }
    value = v;
    return true;
}

} // namespace velar::DialogFields
