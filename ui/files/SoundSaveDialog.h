#pragma once
#include "document/SaveFormat.h"
#include "ui/files/SoundFileDialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace velar {

class CWaveBuffer;

/// The Save As dialog: beside the common panel the coding of the file ("Format:"), the
/// channels and bits to save, the sound's format now ("Original:") and the one the file will
/// have ("Update:"), what the save would lose, and "Save markers". The choices only describe
/// the file: the caller writes a converted copy.
class CSoundSaveDialog : public CSoundFileDialog {
    Q_OBJECT
public:
    /// converting: the choices of format, channels and bits are offered (Save As); without it
    /// the sound is saved as it is and only the name is asked (the first save of a new sound).
    CSoundSaveDialog(QWidget* parent, const CWaveBuffer& sound, const QString& formatName, bool saveMarkers, bool converting);

    /// The name accepted; when it has no extension and the filter chosen names one format,
    /// that format's extension is appended (the caller gives the others theirs).
    QString ChosenPath() const;
    SaveChoice Choice() const;
    bool SaveMarkers() const;
    /// The format the file will be written in: by the typed name's extension, else the filter's.
    SoundFileType TargetType() const;

    QComboBox* FormatBox() const { return m_format; }
    QLineEdit* OriginalEdit() const { return m_original; }
    QLineEdit* UpdateEdit() const { return m_update; }
    QRadioButton* ChannelButton(int channels) const { return m_channels[channels == 1 ? 0 : 1]; }
    QRadioButton* BitsButton(int bits) const { return m_bits[bits == 8 ? 0 : 1]; }
    QCheckBox* MarkerBox() const { return m_markers; }
    QLabel* QualityNote() const { return m_note; }

private:
    /// Fills the format box with the codings of the target type, keeping the choice it can.
    void FillFormats();
    /// "Update:" and the quality note after every change.
    void UpdateTexts();

    const CWaveBuffer& m_sound;
    QComboBox* m_format = nullptr;
    QLineEdit* m_original = nullptr;
    QLineEdit* m_update = nullptr;
    QRadioButton* m_channels[2] = {};
    QRadioButton* m_bits[2] = {};
    QCheckBox* m_markers = nullptr;
    QLabel* m_note = nullptr;
    SoundFileType m_shownType = SoundFileType::Unknown;
    bool m_bConverting;
};

} // namespace velar
