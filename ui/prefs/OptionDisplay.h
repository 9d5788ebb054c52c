#pragma once
#include "settings/DisplayOptions.h"
#include "ui/prefs/OptionPage.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QPushButton;

namespace velar {

class CSchemeExample;

/// The "Display" page: the colour of every element of the current scheme, presets saved,
/// chosen and deleted, an example drawn in the page's colours, and the three display items.
/// What it edits lives in CDisplayOptions.
class COptionDisplay : public COptionPage {
    Q_OBJECT
public:
    COptionDisplay();

    const CDisplayOptions& Options() const { return m_options; }
    QListWidget* ElementList() const { return m_elements; }
    QComboBox* PresetBox() const { return m_presets; }
    QFrame* Swatch() const { return m_swatch; }
    CSchemeExample* Example() const { return m_example; }
    QPushButton* ChangeColorButton() const { return m_change; }
    QPushButton* SaveAsButton() const { return m_saveAs; }
    QPushButton* DeleteButton() const { return m_delete; }
    QCheckBox* ItemBox(int item) const { return m_items[item]; }

    /// "&Change Color...": the colour dialog on the selected element's colour.
    void ChangeColor();
    /// A choice in the preset box.
    void ChoosePreset(int entry);
    /// "&Save As...": asks for a name and saves every element's colour under it.
    void SaveAs();
    /// "D&elete": asks, then deletes the selected user preset.
    void DeletePreset();

protected:
    void OnInitPage() override;
    bool OnApply() override;

private:
    void ShowColors();
    void UpdateButtons();

    CDisplayOptions m_options;
    QListWidget* m_elements;
    QComboBox* m_presets;
    QFrame* m_swatch;
    CSchemeExample* m_example;
    QPushButton* m_change;
    QPushButton* m_saveAs;
    QPushButton* m_delete;
    QCheckBox* m_items[3];
};

} // namespace velar
