#pragma once
#include <QDialog>

#include "document/SoundDoc.h"

class QComboBox;
class QRadioButton;

namespace velar {

/// The "New" dialog: the sampling rate from a fixed list (44100 preselected), mono or stereo
/// (mono preselected), 8 or 16 bits (8 preselected).
class CNewSoundDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRates[] = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 60000};
    static constexpr int kDefaultRate = 44100;

    explicit CNewSoundDlg(QWidget* parent);

    /// The format chosen.
    NewSoundFormat Format() const;

private:
    QComboBox* m_rate;
    QRadioButton* m_mono;
    QRadioButton* m_stereo;
    QRadioButton* m_bits8;
    QRadioButton* m_bits16;
};

} // namespace velar
