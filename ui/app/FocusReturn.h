#pragma once
#include <QObject>

namespace velar {

class CMainFrame;

/// Gives the keyboard back to the sound's window whenever one of the program's dialogs or
/// progress windows closes. Left to the window manager, a window that closes while another is
/// raised or destroyed can leave the keyboard with no window at all: Ctrl+S, Ctrl+Z and the
/// menus' Alt keys then do nothing until a click. Every window of the program is watched as it
/// hides; once the event loop has taken the hiding in, the window that should have the keyboard
/// is made active: a modal dialog still open, else another dialog of ours still on screen (a
/// progress window), else the main window, with the keyboard in the view of its active sound
/// window. The window system may still drop the request (a focus change it took in later wins):
/// while no window of the program has the keyboard, the request is made again for a second.
class CFocusReturn : public QObject {
public:
    explicit CFocusReturn(CMainFrame& frame);
    ~CFocusReturn() override;

    /// Gives the keyboard to the window that should have it, now.
    void Return();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckLater();

    CMainFrame& m_frame;
    bool m_bPending = false;
    bool m_bHadKeyboard = false; ///< the program had the keyboard when the window hid
    int m_nChecks = 0;           ///< looks left at whether the keyboard came back
};

} // namespace velar
