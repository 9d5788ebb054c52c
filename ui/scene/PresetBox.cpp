/*
 * Keeps a combo box and a preset file in step. Each operation fetches the store afresh through
 * Store(), changes the file first and touches the combo only once that succeeded, so a failure
 * leaves the list as it was. What a preset contains is left to the two callbacks, values when
 * saving and load when loading, which the dialog sets after construction.
 */
#include "ui/scene/PresetBox.h"

#include <QComboBox>
#include <QMessageBox>
#include <vector>

#include "base/MessageSink.h"
#include "ui/prefs/InputStringDialog.h"

namespace velar {

// The format is held by reference and must outlive this object, which the dialog owns as its
// child.
CPresetBox::CPresetBox(const PresetFileFormat& format, QComboBox* combo, QWidget* dialog)
    : QObject(dialog), m_format(format), m_combo(combo), m_dialog(dialog)
{
    // Chosen by the user only: filling the list or selecting a saved name loads nothing.
    connect(m_combo, &QComboBox::activated, this, [this] { LoadChosen(); });
}

void CPresetBox::Fill()
{
    m_combo->clear();
    std::vector<std::string> names;
    std::string error;
    if (!Store().Names(names, error)) ShowMessage(error);
    for (const std::string& name : names) m_combo->addItem(QString::fromStdString(name));
    // The first addItem into an empty combo selects that item; this undoes it, so no preset looks
    // chosen before the user picks one.
    m_combo->setCurrentIndex(-1);
}

int CPresetBox::FindName(const std::string& name) const
{
    // Names are compared by the store's own rule rather than by ==, so the list and the file agree
    // on what counts as a duplicate.
    for (int i = 0; i < m_combo->count(); ++i)
        if (CPresetStore::SameName(m_combo->itemText(i).toStdString(), name)) return i;
    return -1;
}

bool CPresetBox::Ask(const QString& caption, const QString& text, const char* objectName) const
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, m_dialog);
    box.setObjectName(QString::fromLatin1(objectName));
    return box.exec() == QMessageBox::Yes;
}

bool CPresetBox::Save()
{
    QString typed;
    if (!CInputStringDlg::Ask(m_dialog, QString::fromLatin1(kPresetNamePrompt), typed)) return false;
    const std::string name = CPresetStore::CleanName(typed.toStdString());
    if (name.empty()) return false;
    if (const std::string problem = CPresetStore::NameProblem(name); !problem.empty()) {
        ShowMessage(problem);
        return false;
    }
    const int existing = FindName(name);
    bool inFile = existing >= 0;
    std::vector<std::string> names;
    std::string error;
    // The file can hold a name the combo lacks, for instance one saved elsewhere since Fill, so it
    // is asked too before anything is overwritten.
    if (!inFile && Store().Names(names, error))
        for (const std::string& n : names) inFile = inFile || CPresetStore::SameName(n, name);
    if (inFile && !Ask(QString::fromLatin1(m_format.overwriteCaption), QString::fromLatin1(kPresetOverwriteText), "OverwritePrompt"))
        return false;
    // Without a values callback an empty set of values is saved.
    if (!Store().Save(name, values ? values() : PresetValues{}, error)) {
        ShowMessage(error);
        return false;
    }
    if (existing < 0) m_combo->addItem(QString::fromStdString(name));
    m_combo->setCurrentIndex(existing >= 0 ? existing : m_combo->count() - 1);
    return true;
}

bool CPresetBox::Delete()
{
    const int chosen = m_combo->currentIndex();
    if (chosen < 0) return false;
    const std::string name = m_combo->itemText(chosen).toStdString();
    if (!Ask(QString::fromLatin1(kPresetDeleteCaption), QString::fromStdString(PresetDeleteText(m_format, name)), "DeletePrompt"))
        return false;
    std::string error;
    if (!Store().Delete(name, error)) {
        ShowMessage(error);
        return false;
    }
    m_combo->removeItem(chosen);
    // The preset before it takes its place and is loaded; after the first there is none, and
    // the dialog keeps what it shows.
    m_combo->setCurrentIndex(chosen - 1);
    // Called directly because setCurrentIndex does not emit activated. Deleting entry 3 loads
    // entry 2; deleting entry 0 leaves index −1, at which LoadChosen returns at once.
    LoadChosen();
    return true;
}

void CPresetBox::LoadChosen()
{
    const int chosen = m_combo->currentIndex();
    if (chosen < 0 || !load) return;
    // The store is a temporary that lives only for this call, so load must not keep a reference to
    // it.
    load(Store(), m_combo->itemText(chosen).toStdString());
}

} // namespace velar
