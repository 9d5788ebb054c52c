#pragma once
#include <QStringList>

#include "ui/files/SoundFileDialog.h"

class QCheckBox;
class QGroupBox;

namespace velar {

class CSoundPreview;

/// The Open dialog: several files at once, and beside the common panel the "File Property"
/// group of the file under the cursor (type, format, length, attributes), "Play" and
/// "Autoplay(&A)", which plays every sound file as the cursor reaches it. A preview stops
/// when the cursor moves on and when the dialog closes; the autoplay switch is kept in
/// "Auto Play" when it closes.
class CSoundOpenDialog : public CSoundFileDialog {
    Q_OBJECT
public:
    explicit CSoundOpenDialog(QWidget* parent);
    ~CSoundOpenDialog() override;

    /// Runs the dialog; the files chosen, or none after Cancel.
    static QStringList AskFiles(QWidget* parent);

    QCheckBox* AutoPlayBox() const { return m_autoPlay; }
    QPushButton* PlayButton() const { return m_play; }
    /// The read-only fields of the group: Type, Format, Length, Attributes.
    QLineEdit* PropertyField(int index) const { return m_fields[index]; }
    QGroupBox* PropertyGroup() const { return m_group; }
    CSoundPreview& Preview() const { return *m_preview; }

    /// "Play": stops a preview that plays, else starts one of the file under the cursor.
    void TogglePlay();

protected:
    void OnCurrentFile(const QString& path) override;
    void OnClosing(bool accepted) override;

private:
    void ShowFacts(const QString& path);
    void StopPreview();

    QGroupBox* m_group = nullptr;
    QLineEdit* m_fields[4] = {};
    QCheckBox* m_autoPlay = nullptr;
    QPushButton* m_play = nullptr;
    CSoundPreview* m_preview = nullptr;
    bool m_bPlayable = false;
};

} // namespace velar
