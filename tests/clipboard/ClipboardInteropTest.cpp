// The system clipboard shared with another program on a real X server: what the editor copies,
// xclip reads as audio/x-wav or audio/wav and sox reads sample for sample; a WAV that sox made
// and xclip offers pastes into a sound exactly, a 24-bit one as sox decodes it into 16 bits.
// Sizes beyond one X request go in increments.
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/ui/EditFixture.h"

namespace velar::test {
namespace {

struct Format {
    int channels, bits, rate;
    int frames; // copied or pasted
};

std::string Name(const Format& f) { return std::to_string(f.channels) + "ch " + std::to_string(f.bits) + "-bit " + std::to_string(f.frames); }

// sox's raw form of a WAV, as the sound would store its samples (not dithered).
std::vector<uint8_t> SoxRaw(const TempDir& dir, const std::string& wav, int bits)
{
    const std::string raw = dir / "raw.raw";
    const std::string encoding = bits == 8 ? "-e unsigned-integer -b 8" : "-e signed-integer -b 16 -L";
    const ToolResult r = RunCommand("sox -D " + Quote(wav) + " -t raw " + encoding + " " + Quote(raw));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadBytes(raw);
}

class ClipboardInterop : public ClipEditTest {
protected:
    // Runs xclip and lets the editor serve the clipboard while it runs.
    bool RunXclip(QProcess& xclip, const QStringList& args)
    {
        xclip.start(QStringLiteral("xclip"), args);
        if (!xclip.waitForStarted(5000)) return false;
        return QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 60000) && xclip.exitCode() == 0;
    }
    TempDir dir;
};

TEST_F(ClipboardInterop, ACopyHereIsAWaveThatXclipHandsToSox)
{
    for (const Format& f : {Format{2, 16, 44100, 2000}, Format{1, 8, 11025, 777}, Format{2, 16, 48000, 400000}}) {
        for (const char* type : {"audio/x-wav", "audio/wav"}) {
            SCOPED_TRACE(Name(f) + " as " + type);
            ASSERT_NE(OpenSound(f.channels, f.bits, f.rate, f.frames + 1000), nullptr);
            view->SetSelection(500, 500 + f.frames);
            Command(ID_EDIT_COPY);
            const int align = Sound().GetBlockAlign();
            const std::vector<uint8_t> copied(Sound().GetData() + 500 * align, Sound().GetData() + (500 + f.frames) * align);

            const std::string wav = dir / "copied.wav";
            QProcess xclip;
            xclip.setStandardOutputFile(QString::fromStdString(wav));
            ASSERT_TRUE(RunXclip(xclip, {"-selection", "clipboard", "-t", type, "-o"})) << xclip.readAllStandardError().toStdString();
            const ToolResult info = RunCommand("sox --i -c " + Quote(wav) + " && sox --i -r " + Quote(wav) + " && sox --i -b " + Quote(wav));
            EXPECT_EQ(info.output, std::to_string(f.channels) + "\n" + std::to_string(f.rate) + "\n" + std::to_string(f.bits) + "\n");
            EXPECT_TRUE(SoxRaw(dir, wav, f.bits) == copied) << "sox reads other samples than were copied";
        }
    }
}

TEST_F(ClipboardInterop, AWaveSoxMadeAndXclipOffersPastesExactly)
{
    for (const Format& f : {Format{2, 16, 44100, 4410}, Format{1, 8, 22050, 2205}, Format{2, 16, 44100, 441000}, Format{2, 24, 48000, 4800}}) {
        SCOPED_TRACE(Name(f));
        const int soundBits = f.bits == 24 ? 16 : f.bits;
        const std::string wav = dir / "sox.wav";
        const double seconds = static_cast<double>(f.frames) / f.rate;
        const std::string tones = f.channels == 2 ? "sine 300 sine 500" : "sine 300";
        const ToolResult made = RunCommand("sox -n -r " + std::to_string(f.rate) + " -c " + std::to_string(f.channels) + " -b " +
                                           std::to_string(f.bits) + " " + Quote(wav) + " synth " + std::to_string(seconds) + " " + tones +
                                           " vol 0.7");
        ASSERT_EQ(made.exitCode, 0) << made.output;
        const std::vector<uint8_t> samples = SoxRaw(dir, wav, soundBits);

        ASSERT_NE(OpenSound(f.channels, soundBits, f.rate, 1000), nullptr);
        view->SetSelection(0, 0);
        view->SetCursor(200);
        const std::vector<uint8_t> before = AllBytes(Sound());
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "audio/x-wav", "-i", QString::fromStdString(wav)});
        ASSERT_TRUE(xclip.waitForStarted(5000));
        // The paste commands come alive when the clipboard changes hands, without a menu opening.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShownEnabled(ID_EDIT_PASTE); }, 10000)) << "Paste came alive when xclip took the clipboard";
        Command(ID_EDIT_PASTE);
        xclip.kill();
        xclip.waitForFinished(5000);

        const int align = Sound().GetBlockAlign();
        std::vector<uint8_t> expected(before.begin(), before.begin() + 200 * align);
        expected.insert(expected.end(), samples.begin(), samples.end());
        expected.insert(expected.end(), before.begin() + 200 * align, before.end());
        EXPECT_EQ(Sound().GetDataSize(), static_cast<int>(expected.size()));
        EXPECT_TRUE(AllBytes(Sound()) == expected) << "the pasted samples differ from sox's";
        EXPECT_EQ(view->GetCursor(), 200 + static_cast<int>(samples.size()) / align);
        const QString said = App().FrameOf(doc)->MessageText();
        if (f.bits == 24)
            EXPECT_EQ(said, "The clipboard's sound is 24-bit PCM WAV: it pastes as 16-bit.");
        else
            EXPECT_FALSE(said.contains("clipboard")) << said.toStdString();
    }
}

} // namespace
} // namespace velar::test
