#pragma once
#include <QGroupBox>

#include "spatial/HrirSetChoice.h"

class QLabel;

namespace velar {

/// The choice of responses in a 3D dialog: the set in use by name, "SOFA..." to take a
/// listener's own SOFA file in place of the built-in table, "Built-in" to go back. The
/// choice is kept as a setting and read for the rate of the dialog's sound; a file that
/// cannot be used is refused with a message and the set in use stays.
class CHrirSetBox : public QGroupBox {
    Q_OBJECT
public:
    /// rate: the sound's, which a chosen set is resampled to.
    CHrirSetBox(int rate, QWidget* parent);

    /// The kept choice, read for the rate; a kept file that cannot be used now is named in a
    /// message (shown once the dialog is up) that says the built-in set is used.
    void LoadKept();
    /// Takes a file; false (after the message) when it cannot be used.
    bool Choose(const QString& path);
    void ChooseBuiltIn();

    const CHrirSetChoice& Choice() const { return m_choice; }

signals:
    /// The set in use changed.
    void changed();

private:
    void ShowName();
    void Browse();

    int m_nRate;
    CHrirSetChoice m_choice;
    QLabel* m_name;
};

} // namespace velar
