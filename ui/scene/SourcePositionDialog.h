#pragma once
#include <QDialog>

class QLineEdit;

namespace velar {

/// "Source Position Assignment": the ball number and the x, y, z of one point of the user
/// path. The texts are read with the plain decimal conversion (what is not a number counts
/// as 0); coordinates outside what a preset can store are refused with the standard range
/// message and the dialog stays open.
class CSourcePositionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSourcePositionDlg(QWidget* parent = nullptr);

    /// The values shown; editBall off shows the ball number read-only (Edit keeps it).
    void SetValues(int ball, int x, int y, int z, bool editBall);
    int Ball() const;
    int X() const;
    int Y() const;
    int Z() const;

    void accept() override;

private:
    QLineEdit* m_ball;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_z;
};

} // namespace velar
