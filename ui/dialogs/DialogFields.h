#pragma once
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace velar {

/// Reading numbers from dialog fields the way the dialogs have always checked them: a text
/// that is not a number in the field's range is refused with the standard range message,
/// the field gets the focus and the dialog stays open.
namespace DialogFields {

/// An integer low … high; otherwise "Please enter an integer between %d and %d." is shown.
bool ReadInt(QLineEdit* field, long long low, long long high, long long& value, QWidget* parent);
/// A number low … high; otherwise "Please enter a number between %g and %g." is shown.
bool ReadNumber(QLineEdit* field, double low, double high, double& value, QWidget* parent);

/// The texts of the two messages.
QString IntRangeMessage(long long low, long long high);
QString NumberRangeMessage(double low, double high);

/// A push button named after its control id ("button1020"), so tests find it, that Enter in
/// another control does not press.
QPushButton* Button(const QString& text, int id, QWidget* parent);

/// The whole text as an integer or a number (blanks around it allowed).
bool ParseInt(const QString& text, long long& value);
bool ParseNumber(const QString& text, double& value);

} // namespace DialogFields
} // namespace velar
