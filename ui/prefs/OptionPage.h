#pragma once
#include <QWidget>
#include <functional>

namespace velar {

/// One page of the preferences sheet. A page fills itself from the settings files the first
/// time it is shown; only a page that was shown takes part in Apply, and it writes only
/// what the user changed since the last Apply.
class COptionPage : public QWidget {
    Q_OBJECT
public:
    explicit COptionPage(const QString& title, QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    bool WasShown() const { return m_bShown; }
    bool IsChanged() const { return m_bChanged; }

    /// Called when the page becomes the sheet's active page; the first call fills it.
    void Activate();
    /// Checks what the user typed before anything is written; false (after a message) keeps
    /// the sheet open.
    virtual bool Validate() { return true; }
    /// The apply step: writes the changed values and clears the changed flag. True when it
    /// wrote something.
    bool Apply();

    /// How the page makes every open document read the settings again.
    void SetApplyToDocuments(std::function<void()> apply) { m_applyToDocuments = std::move(apply); }

signals:
    /// The changed flag went up (the sheet enables "Apply").
    void changed();

protected:
    /// Fills the controls from the settings files.
    virtual void OnInitPage() = 0;
    /// Writes the page's keys; true when it wrote something.
    virtual bool OnApply() = 0;
    /// Sets the changed flag.
    void SetChanged();
    /// Makes every open document read the settings again (the Display and Grid pages do it
    /// after writing).
    void ApplyToDocuments() const;

private:
    QString m_title;
    std::function<void()> m_applyToDocuments;
    bool m_bShown = false;
    bool m_bChanged = false;
};

} // namespace velar
