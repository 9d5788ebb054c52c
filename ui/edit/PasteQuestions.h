#pragma once
#include "document/ClipPaste.h"

class QWidget;

namespace velar {

/// The paste's questions in windows: the format warning as a message box owned by the main
/// window, the channel choice as the "Convert Channel Type" dialog.
class CPasteQuestions final : public IPasteQuestions {
public:
    explicit CPasteQuestions(QWidget* parent) : m_parent(parent) {}
    bool ConfirmFormat() override;
    bool ChooseChannelMode(int storeChannels, int& mode) override;

private:
    QWidget* m_parent;
};

} // namespace velar
