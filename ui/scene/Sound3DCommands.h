#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CChildFrame;

/// The "&3D Effects" commands of a document window, attached to its document commands.
class CSound3DCommands : public CCommandTarget {
public:
    /// The prefix of the new sound a mono sound's result opens as ("System_Sound_1").
    static constexpr const char* kSystemSoundPrefix = "System_Sound_";
    static constexpr const char* kUserSoundPrefix = "User_Sound_";

    explicit CSound3DCommands(CChildFrame& frame);

    /// "System Defined...": runs the dialog; a mono sound's result opens as a new sound.
    void OnSystemDefined();
    /// "User Defined...": the same with the four-view scene.
    void OnUserDefined();

private:
    template <typename Dialog, typename... Args>
    void Run(const char* prefix, Args&&... args);

    CChildFrame& m_frame;
};

} // namespace velar
