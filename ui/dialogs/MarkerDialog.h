#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

namespace velar {

class CUpDownControl;

/// The sound the "Marker" dialog works on.
struct MarkerDialogSound {
    int frames = 0;
    double duration = 0;        ///< seconds
    double framesPerSecond = 0;
};

/// "Marker": a marker's "Name:", its "Location:" with an up-down control, and the unit of
/// the location in "Type:" ("Sample", "Second ", "Time"). The arrows step by one frame or by
/// 0.01 s; choosing another unit rewrites the location in it.
class CMarkerDlg : public QDialog {
    Q_OBJECT
public:
    enum Unit { Samples = 0, Seconds = 1, Time = 2 };

    CMarkerDlg(const QString& name, int frame, int unit, const MarkerDialogSound& sound, QWidget* parent = nullptr);

    QString Name() const;
    QString LocationText() const;
    int GetUnit() const { return m_nUnit; }

    /// The frame a location text names in a unit: "Sample" a whole number 0 … frames,
    /// "Second " a number of seconds 0 … duration, "Time" a time text of such seconds;
    /// false for anything else.
    static bool LocationFrame(int unit, const QString& text, const MarkerDialogSound& sound, int& frame);

    /// The location in a unit ("%d", "%.3f" or the time text).
    static QString LocationOf(int unit, double frame, const MarkerDialogSound& sound);

private:
    void Step(int delta);
    void UnitChanged(int unit);
    /// The location as it stands now, in frames (fractions kept for the seconds units).
    double CurrentFrame() const;

    MarkerDialogSound m_sound;
    int m_nUnit;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_location = nullptr;
    QComboBox* m_type = nullptr;
    CUpDownControl* m_spin = nullptr;
};

} // namespace velar
