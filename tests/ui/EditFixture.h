#pragma once
// The editor with sounds to edit through the clipboard: a pattern sound in a window (on the
// virtual device, so playback can be part of a case), waves offered on the clipboard as
// another program offers them, and the sound's bytes and markers to compare.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/ClipboardImage.h"
#include "document/DocumentSwitches.h"
#include "tests/ui/AudioFixture.h"

namespace velar::test {

class ClipEditTest : public VirtualAudioTest {
protected:
    void SetUp() override
    {
        VirtualAudioTest::SetUp();
        ASSERT_TRUE(kKeepUndoSteps.Write(1));
        QGuiApplication::clipboard()->clear();
        Start();
    }
    /// A window with a pattern sound of the given format; its view.
    CSoundView* OpenSound(int channels, int bits, int rate, int frames, const char* title = "edited")
    {
        doc = OpenPattern(title, channels, bits, rate, frames);
        if (!doc) return nullptr;
        doc->Sound().SetModified(false);
        view = View(doc);
        return view;
    }
    CWaveDeck& Sound() const { return doc->Sound(); }

    /// Puts a wave on the clipboard under one MIME type only, as another program might.
    static void OfferWave(const CWaveBuffer& wave, const QString& type = QStringLiteral("audio/wav"))
    {
        std::vector<uint8_t> image;
        ASSERT_TRUE(MakeClipboardImage(wave, 0, wave.GetDataSize(), image));
        OfferBytes(image, type);
    }
    static void OfferBytes(const std::vector<uint8_t>& bytes, const QString& type = QStringLiteral("audio/wav"))
    {
        auto* data = new QMimeData;
        data->setData(type, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        Settle();
    }
    /// A wave whose sample of frame f, channel c is value(f, c).
    static void MakeWave(CWaveBuffer& wave, int channels, int bits, int rate, int frames, const std::function<int(int, int)>& value)
    {
        ASSERT_TRUE(wave.Create(channels, bits, rate, frames));
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) wave.SetSample(c, f, value(f, c));
    }
    static std::vector<uint8_t> AllBytes(const CWaveBuffer& s) { return {s.GetData(), s.GetData() + s.GetDataSize()}; }
    static std::vector<int> MarkerFrames(const CWaveBuffer& s)
    {
        std::vector<int> out;
        for (const MarkerRecord& r : s.Markers().Records()) out.push_back(static_cast<int>(r.position));
        return out;
    }
    /// The state of a command as the menus show it now, without asking for a refresh.
    bool ShownEnabled(int id) { return Frame().Commands().Action(id)->isEnabled(); }

    CSoundDoc* doc = nullptr;
    CSoundView* view = nullptr;
};

} // namespace velar::test
