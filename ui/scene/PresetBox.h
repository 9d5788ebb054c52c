#pragma once
#include <QObject>
#include <functional>
#include <string>

#include "spatial/PresetStore.h"

class QComboBox;
class QWidget;

namespace velar {

/// The preset combo of a 3D dialog with its Save and Delete: the names of the file in file
/// order, saving the dialog's current positions under a name asked for, deleting the chosen
/// preset after asking, and loading a preset when the user chooses it. The dialog says what
/// a preset holds (values) and what loading one does (load); the file and its wording come
/// from the format, so both 3D dialogs share this.
class CPresetBox : public QObject {
    Q_OBJECT
public:
    CPresetBox(const PresetFileFormat& format, QComboBox* combo, QWidget* dialog);

    /// The values to save for the dialog's current positions.
    std::function<PresetValues()> values;
    /// Loads the named preset from the store into the dialog.
    std::function<void(const CPresetStore& store, const std::string& name)> load;

    /// Lists the file's presets; a file that cannot be used is named in a message.
    void Fill();
    /// Asks for a name and saves; false when nothing was saved.
    bool Save();
    /// Asks, then deletes the chosen preset and chooses and loads the one before it (none
    /// after the first: the dialog's positions then stay as they are).
    bool Delete();
    /// Loads the chosen preset.
    void LoadChosen();

    CPresetStore Store() const { return CPresetStore::InSettings(m_format); }

private:
    int FindName(const std::string& name) const;
    /// Asks a Yes/No question; true on Yes.
    bool Ask(const QString& caption, const QString& text, const char* objectName) const;

    const PresetFileFormat& m_format;
    QComboBox* m_combo;
    QWidget* m_dialog;
};

} // namespace velar
