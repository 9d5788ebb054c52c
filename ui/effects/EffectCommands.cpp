/*
 * Runs an effect on the sound of one window. A command id leads to an effect kind, and the kind's
 * EffectInfo decides the path: Run checks that the sound suits the effect, shows the dialog
 * MakeDialog builds and, once it is accepted, applies the dialog's factory behind a progress
 * window. A dialog-computed effect ends with its dialog instead.
 */
#include "ui/effects/EffectCommands.h"

#include "base/MessageSink.h"
#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/app/SoundApp.h"
#include "ui/effects/DynamicsDialog.h"
#include "ui/effects/EqualizerDialog.h"
#include "ui/effects/FlangerDialog.h"
#include "ui/effects/ModulatorDialog.h"
#include "ui/effects/PanpotDialog.h"
#include "ui/effects/ReverbDialog.h"
#include "ui/effects/VolumeDialog.h"
#include "ui/transport/ProgressDlg.h"
#include "ui/view/SoundView.h"

namespace velar {
namespace {

struct EffectCommand {
    int id;
    EffectKind kind;
};
// Each kind listed here needs a case in MakeDialog, since Run uses the returned dialog directly.
constexpr EffectCommand kCommands[] = {
    {ID_EFFECT_VOLUME, EffectKind::Volume},     {ID_EFFECT_PANPOT, EffectKind::Panpot},       {ID_EFFECT_REVERB, EffectKind::Reverb},
    {ID_EFFECT_FLANGER, EffectKind::Flanger},   {ID_EFFECT_MODULATOR, EffectKind::Modulator}, {ID_EFFECT_DYNAMICS, EffectKind::Dynamics},
    {ID_EFFECT_EQUALIZER, EffectKind::Equalizer},
};

// While a dialog-computed effect's dialog is open, playback reports of both sounds go to it.
class NotifyWhileOpen {
public:
    NotifyWhileOpen(CSoundDoc& doc, IPlayNotify* dialog) : m_doc(doc)
    {
        m_doc.Sound().SetNotifyWindow(dialog);
        m_doc.Preview().SetNotifyWindow(dialog);
    }
    // The sounds can go on playing after the dialog is gone, so their pointers to it must be
    // cleared.
    ~NotifyWhileOpen()
    {
        m_doc.Sound().SetNotifyWindow(nullptr);
        m_doc.Preview().SetNotifyWindow(nullptr);
    }

private:
    CSoundDoc& m_doc;
};

} // namespace

CEffectCommands::CEffectCommands(CChildFrame& frame) : m_frame(frame)
{
    for (const EffectCommand& c : kCommands) OnCommand(c.id, [this, kind = c.kind] { Run(kind); });
}

std::unique_ptr<CEffectDialog> CEffectCommands::MakeDialog(EffectKind kind, CSoundDoc& doc, int selStart, int selEnd, QWidget* parent)
{
    switch (kind) {
    case EffectKind::Volume: return std::make_unique<CVolumeDlg>(doc, selStart, selEnd, parent);
    case EffectKind::Panpot: return std::make_unique<CPanpotDlg>(doc, selStart, selEnd, parent);
    case EffectKind::Reverb: return std::make_unique<CReverbDlg>(doc, selStart, selEnd, parent);
    case EffectKind::Flanger: return std::make_unique<CFlangerDlg>(doc, selStart, selEnd, parent);
    case EffectKind::Modulator: return std::make_unique<CModulatorDlg>(doc, selStart, selEnd, parent);
    case EffectKind::Dynamics: return std::make_unique<CDynamicsDlg>(doc, selStart, selEnd, parent);
    case EffectKind::Equalizer: return std::make_unique<CGraphicEqDlg>(doc, selStart, selEnd, parent);
    }
    return nullptr;
}

void CEffectCommands::Run(EffectKind kind)
{
    CSoundDoc& doc = m_frame.GetDocument();
    const EffectInfo& info = Effect(kind);
    // Both tests come before the dialog, so an unsuitable sound gets only a message. A mono sound
    // without frames is told about its channels, as that test is first.
    if (info.stereoOnly && doc.Sound().GetChannels() != 2) {
        ShowMessage(kPanpotMonoText);
        return;
    }
    if (doc.Sound().GetFrameCount() == 0) {
        ShowMessage(kNoFramesText);
        return;
    }
    CSoundApp* app = TheApp();
    QWidget* parent = app ? app->MainFrame() : nullptr;
    // The selection of this window's view, not of another window on the same sound.
    const CSoundView* view = m_frame.GetView();
    const int selStart = view ? view->GetSelStart() : 0, selEnd = view ? view->GetSelEnd() : 0;
    std::unique_ptr<CEffectDialog> dialog = MakeDialog(kind, doc, selStart, selEnd, parent);
    int result = QDialog::Rejected;
    if (info.dialogComputed) {
        // Declared after the dialog and in a block of its own, so both sounds let go of the dialog
        // once exec returns, while it still exists.
        const NotifyWhileOpen notify(doc, dialog.get());
        result = dialog->exec();
    } else {
        result = dialog->exec();
    }
    // A dialog-computed effect stops here even after OK; the progress window and ApplyEffect serve
    // the others.
    if (result != QDialog::Accepted || info.dialogComputed) return;
    CProgressDlg progress(QString::fromLatin1(info.progressSuffix), parent);
    progress.Create();
    // The dialog is closed but still alive, so Factory can read its settings, and the range is the
    // one it was opened with.
    ApplyEffect(doc, selStart, selEnd, dialog->Factory(), progress, info.cancellable);
}

} // namespace velar
