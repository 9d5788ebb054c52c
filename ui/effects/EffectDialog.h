#pragma once
#include <QColor>
#include <QDialog>
#include <memory>

#include "audio/PlayNotify.h"
#include "effects/EffectTable.h"

class QLabel;
class QProgressBar;
class QScrollBar;
class QSlider;
class QVBoxLayout;

namespace velar {

class CBitmapButton;
class CEffectPreview;
class CSoundDoc;

/// What sets one effect dialog apart from the others in the look they share.
struct EffectDialogLook {
    int resetId = 3;                   ///< 1213 in Volume, Flanger and Graphic EQ
    const char* caption = "";          ///< the status caption along the bottom
    int captionId = 0;                 ///< its control id, where it has one
    QColor captionBackground = QColor(); ///< invalid: the dialog's own
    QColor background{205, 222, 219};
    int barId = 0;                     ///< the hidden status-line bar and its "0%" static (0: none)
    int percentId = 0;
    const char* selectCaption = nullptr; ///< the caption once a playback report passes 99 %
};

/// The frame every effect dialog shares: its colours, the status caption, the OK, Cancel, Reset
/// and Preview buttons drawn from our pictures, the live preview, and the apply sequence.
///
/// A subclass lays out its controls in Body(), keeps its settings, says what processing they
/// make (Factory) and calls SettingsChanged whenever one changes, which the preview hears at
/// once. The preview and the effect work on the selection of the view the command came from.
/// OK checks the fields (ReadFields); a dialog-computed effect then applies itself while the
/// whole dialog stands disabled, with the progress window above it the only one that takes
/// input, and nothing closes the dialog, starts a preview or applies again until it is done;
/// the others leave applying to the document's command after the dialog closed. Closing the
/// dialog, whichever way, ends the preview; the preview never changes the sound.
class CEffectDialog : public QDialog, public IPlayNotify {
    Q_OBJECT
public:
    /// selStart … selEnd: the selection of the view the command came from (equal: the whole sound).
    CEffectDialog(CSoundDoc& doc, int selStart, int selEnd, EffectKind kind, const EffectDialogLook& look, QWidget* parent = nullptr);
    ~CEffectDialog() override;

    /// The processing the settings make now.
    virtual EffectFactory Factory() const = 0;
    const EffectInfo& Info() const { return m_info; }
    CSoundDoc& Document() const { return m_doc; }
    int SelStart() const { return m_nSelStart; }
    int SelEnd() const { return m_nSelEnd; }
    /// Whether OK is applying the effect now.
    bool IsApplying() const { return m_bApplying; }
    /// How applying ended, for a dialog-computed effect closed with OK.
    EffectOutcome Outcome() const { return m_outcome; }

    /// Starts or stops the preview (the Preview button).
    void TogglePreview();
    bool IsPreviewing() const;
    /// Back to the opening settings (the Reset button).
    void Reset();

    /// A playback report while the dialog is the sound's notification window.
    void OnPlayPosition(int bytePos, int dataBytes) override;

    void accept() override;
    void reject() override;
    void done(int result) override;

    /// Lets a scroll bar move by single steps and drags only: page steps and jumps to an end
    /// leave it where it is.
    static void KeepPageSteps(QScrollBar* bar);

protected:
    /// The area the subclass fills, left of the buttons and above the caption.
    QWidget* Body() const { return m_body; }
    QLabel* Caption() const { return m_caption; }
    /// Puts every control back to the opening settings.
    virtual void ResetControls() = 0;
    /// Reads the fields for OK; false (after the standard range message) keeps the dialog open.
    virtual bool ReadFields() { return true; }
    /// A setting changed: the preview, when it plays, changes with it.
    void SettingsChanged();
    /// Whether the dialog is on its way out (fields then check nothing on losing the focus).
    bool Closing() const { return m_bClosing; }
    /// A static text in the dialog's text colour.
    QLabel* Text(const QString& text, QWidget* parent, const char* name = nullptr) const;
    void closeEvent(QCloseEvent* event) override;

private:
    void Apply();

    CSoundDoc& m_doc;
    int m_nSelStart;
    int m_nSelEnd;
    const EffectInfo& m_info;
    EffectDialogLook m_look;
    QWidget* m_body = nullptr;
    QLabel* m_caption = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    CBitmapButton* m_preview = nullptr;
    std::unique_ptr<CEffectPreview> m_player;
    EffectOutcome m_outcome = EffectOutcome::Cancelled;
    bool m_bClosing = false;
    bool m_bApplying = false;
    bool m_bShownPlaying = false; ///< what the Preview button shows
};

} // namespace velar
