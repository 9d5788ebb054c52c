#pragma once
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTreeWidget;

namespace velar {

class CFormatChange;
class CSoundDoc;

/// The Format page of the File Properties sheet: a new rate, the other depth and the other
/// channel count (with the channel to keep or fill), and the list "Format Update Information"
/// of the format before and after. Apply converts the document's sound as one undoable edit.
class CFilePropertiesFormat : public QWidget {
    Q_OBJECT
public:
    CFilePropertiesFormat(CSoundDoc& doc, QWidget* parent = nullptr);
    ~CFilePropertiesFormat() override;

    QComboBox* RateBox() const { return m_rate; }
    QCheckBox* BitsBox() const { return m_bits; }
    QCheckBox* ChannelBox() const { return m_channels; }
    QRadioButton* ModeButton(int mode) const { return m_modes[mode]; }
    QTreeWidget* List() const { return m_list; }
    /// The text of a row's column (0 "속성", 1 "변경전", 2 "변경후").
    QString Cell(int row, int column) const;

    bool IsModified() const { return m_bModified; }
    /// Converts the sound as chosen and shows its new format; false when a conversion failed.
    bool Apply();

signals:
    /// A choice changed (the sheet enables "Apply").
    void modified();

private:
    /// The controls and the list from the sound's format as it is now.
    void Fill();
    void UpdateAfter();
    void SetModified();

    CSoundDoc& m_doc;
    std::unique_ptr<CFormatChange> m_change;
    QComboBox* m_rate = nullptr;
    QCheckBox* m_bits = nullptr;
    QCheckBox* m_channels = nullptr;
    QRadioButton* m_modes[3] = {};
    QTreeWidget* m_list = nullptr;
    bool m_bModified = false;
};

} // namespace velar
