#pragma once
#include <QDialog>
#include <functional>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace velar {

class COptionPage;

/// The modal preferences sheet "Preference Setting" with its General, Display, Grid, Wave and
/// Spectrogram pages. OK and "Apply" give every page that was shown its apply step; OK then
/// closes. Whether anything was written is remembered, so that whoever ran the sheet can make
/// the documents read the settings again however it was closed.
class COptionSheet : public QDialog {
    Q_OBJECT
public:
    /// applyToDocuments makes every open document read the settings again.
    COptionSheet(QWidget* parent, std::function<void()> applyToDocuments);

    /// Before exec: the page to open on (0 … 4; others give 0).
    void SetActivePage(int index);
    /// The page shown now, or last when the sheet closed.
    int ActivePage() const;
    COptionPage* Page(int index) const;
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    QPushButton* ApplyButton() const { return m_apply; }

    /// True when an apply step (by "Apply" or OK) wrote something.
    bool WroteSettings() const { return m_bWrote; }

    /// "Apply": false when a page refused what was typed (the sheet stays as it is).
    bool ApplyNow();
    void accept() override;

    /// The sheet's colours: its background and static texts, and its edit fields.
    static QColor BackgroundColor() { return QColor(209, 209, 209); }
    static QColor EditColor() { return QColor(223, 233, 238); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateApplyButton();

    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_apply = nullptr;
    std::vector<COptionPage*> m_pages;
    bool m_bWrote = false;
};

} // namespace velar
