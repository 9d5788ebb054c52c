#pragma once
#include "ui/prefs/OptionPage.h"

class QTreeWidget;

namespace velar {

struct IntSetting;

/// The "General" page: the nine switches of every document as a list of check rows.
class COptionGeneral : public COptionPage {
    Q_OBJECT
public:
    struct Row {
        const IntSetting* key;
        const char* text;
    };
    /// The rows in their order on the page.
    static const Row (&Rows())[9];

    COptionGeneral();
    QTreeWidget* List() const { return m_list; }

protected:
    void OnInitPage() override;
    bool OnApply() override;

private:
    QTreeWidget* m_list;
    bool m_bFilling = false;
};

} // namespace velar
