#pragma once
// The editor on the virtual sound device: its clock is moved by the test, so what the windows
// hand to the device and when the buffers come back is exact.
#include <QMdiArea>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "audio/VirtualDeviceSystem.h"
#include "audio/WaveDevice.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"
#include "ui/transport/ViewTransport.h"

namespace velar::test {

class VirtualAudioTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SetWaveDeviceSystem(&devices);
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        SetWaveDeviceSystem(nullptr);
    }

    /// A document in a window whose sound holds a pattern in which every byte position differs.
    CSoundDoc* OpenPattern(const char* title, int channels, int bits, int rate, int frames)
    {
        NewSoundFormat format{channels, bits, rate};
        CSoundDoc* doc = App().OpenEmptyDocument(title, &format);
        if (!doc) return nullptr;
        CWaveDeck& s = doc->Sound();
        if (!s.Create(channels, bits, rate, frames)) return nullptr;
        uint8_t* p = s.GetData();
        for (int i = 0; i < s.GetDataSize(); ++i) p[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
        s.Peaks().Build();
        App().FrameOf(doc)->GetView()->RefitTimeAxis();
        Settle();
        return doc;
    }
    CSoundView* View(CSoundDoc* doc) const { return App().FrameOf(doc)->GetView(); }
    CViewTransport* Transport(CSoundDoc* doc) const { return App().FrameOf(doc)->Transport(); }

    /// Plays frames of the device's clock and lets the windows take the buffers back.
    void Advance(int frames)
    {
        devices.AdvanceOutput(frames);
        Settle();
    }
    /// Plays until the sound stops by itself; false when it does not within the limit.
    bool PlayOut(const CWaveDeck& sound, int limitFrames = 1 << 22)
    {
        for (int played = 0; !sound.IsStopped(); played += 1024) {
            if (played > limitFrames) return false;
            Advance(1024);
        }
        return true;
    }
    /// The bytes of the sound from one byte offset to another.
    static std::vector<uint8_t> Bytes(const CWaveDeck& s, int from, int to)
    {
        return std::vector<uint8_t>(s.GetData() + from, s.GetData() + to);
    }
    /// The first n bytes of a stream (fewer when it is shorter).
    static std::vector<uint8_t> Head(const std::vector<uint8_t>& stream, size_t n)
    {
        return std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(std::min(n, stream.size())));
    }
    /// The check marks of the transport items, in the order Playback, Looped, to End, Pause, Record.
    std::vector<bool> Checks()
    {
        CCommandSet& commands = Frame().Commands();
        commands.UpdateStates();
        std::vector<bool> checks;
        for (int id : {ID_REMOCON_PLAY, ID_REMOCON_PLAY_LOOPED, ID_REMOCON_PLAY_TO_END, ID_REMOCON_PAUSE, ID_REMOCON_RECORD})
            checks.push_back(commands.Action(id)->isChecked());
        return checks;
    }

    CVirtualDeviceSystem devices;
};

} // namespace velar::test
