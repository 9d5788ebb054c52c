#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace velar {

class CSoundView;
class CUpDownControl;

/// What the "User Defined Zoom" dialog is opened with.
struct UserZoomFacts {
    int frames = 0;
    double duration = 0;        ///< seconds
    double avgBytesPerSec = 0;
    int dataSize = 0;           ///< bytes
    float timeZoom = 100;       ///< R ÷ wave width × 100
    float levelZoom = 100;      ///< V ÷ wave height × 100
    int leftFrame = 0;          ///< frames at the edges of the visible part
    int rightFrame = 0;
    double leftSeconds = 0;
    double rightSeconds = 0;

    static UserZoomFacts Of(const CSoundView& view);
};

/// What the dialog was closed with.
struct UserZoomChoice {
    enum Group { Percent = 0, Samples = 1, Seconds = 2 };
    Group group = Percent;
    double timePercent = 0;  ///< ≤ 0: the axis stays
    double levelPercent = 0;
    int startFrame = 0;      ///< the range of the Sample and Time groups, in frames
    int endFrame = 0;
    bool HasRange() const { return endFrame > startFrame; }
};

/// "User Defined Zoom": three groups chosen by "Percent", "Sample" and "Time", of which only
/// the chosen one can be edited. "Percent" scales the current time and level zoom by the
/// percentages in its two boxes; "Sample" and "Time" give the range of frames or seconds
/// that is to fill the wave area.
class CUserZoomDlg : public QDialog {
    Q_OBJECT
public:
    /// The percentages the boxes offer.
    static const QStringList& PercentList();

    CUserZoomDlg(const UserZoomFacts& facts, QWidget* parent = nullptr);

    UserZoomChoice Choice() const { return m_choice; }
    /// The number a percent box holds: its text up to the first blank or "%"; false when
    /// that is not a number.
    static bool ReadPercent(const QString& text, double& percent);

    void accept() override;

private:
    void ChooseGroup(int group);
    void SampleSpun(QLineEdit* field, int position);
    void SecondSpun(QLineEdit* field, int position);

    UserZoomFacts m_facts;
    UserZoomChoice m_choice;
    QRadioButton* m_groups[3] = {};
    QComboBox* m_level = nullptr;
    QComboBox* m_time = nullptr;
    QLineEdit* m_startSample = nullptr;
    QLineEdit* m_endSample = nullptr;
    QLineEdit* m_startTime = nullptr;
    QLineEdit* m_endTime = nullptr;
    CUpDownControl* m_spins[4] = {};
};

} // namespace velar
