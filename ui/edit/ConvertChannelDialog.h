#pragma once
#include <QDialog>

class QRadioButton;

namespace velar {

/// "Convert Channel Type": how a clipboard wave of the other channel count goes into the
/// sound. Left, right, or the third choice, "&Both" for a mono wave (it goes to both channels)
/// and "&Mix" for a stereo one (the channels are averaged), which starts chosen.
class CConvertChannelDlg : public QDialog {
    Q_OBJECT
public:
    /// storeChannels: the clipboard wave's channels (1 or 2).
    explicit CConvertChannelDlg(int storeChannels, QWidget* parent = nullptr);

    /// 0 left, 1 right, 2 both or mix.
    int Mode() const;
    QRadioButton* Button(int mode) const { return m_modes[mode]; }

private:
    QRadioButton* m_modes[3] = {};
};

} // namespace velar
