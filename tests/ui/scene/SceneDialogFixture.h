// What the 3D dialogs' window tests share: sounds made for them, a driver that works a modal
// dialog from its own event loop, the progress window's Cancel, and `velar spatialize` as the
// reference every OK is compared with.
#pragma once
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/VirtualDeviceSystem.h"
#include "audio/WaveDevice.h"
#include "document/DocumentSwitches.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "wave/WaveBuffer.h"

namespace velar::test {

inline std::vector<int> Samples(const CWaveBuffer& s)
{
    std::vector<int> v;
    for (int f = 0; f < s.GetFrameCount(); ++f)
        for (int c = 0; c < s.GetChannels(); ++c) v.push_back(s.GetSample(c, f));
    return v;
}

inline std::vector<uint8_t> Bytes(const CWaveBuffer& s) { return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetDataSize()); }

template <typename T>
T* Control(QWidget& dialog, const char* name)
{
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

/// A running editor on the virtual device, with undo steps kept.
class SceneDialogTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SetWaveDeviceSystem(&devices);
        modal.Ignore(QStringLiteral("ProgressDialog"));
        kKeepUndoSteps.Write(1);
        Start();
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        SetWaveDeviceSystem(nullptr);
    }

    CSoundDoc* Open(const std::string& path)
    {
        CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(path));
        EXPECT_NE(doc, nullptr);
        Settle();
        return doc;
    }
    /// A sound of noise-like samples, so every output sample depends on the responses.
    std::string MakeSound(const char* name, int channels, int bits, int frames, int rate = 22050)
    {
        const std::string path = files / name;
        WriteWav(path, channels, rate, frames, bits == 8 ? "(f * 7919 + c * 104729) % 200 - 100" : "(f * 7919 + c * 104729) % 40000 - 20000", bits);
        return path;
    }

    /// Works a modal dialog from the dialog's own event loop, where the windows it opens in
    /// turn are answered by the driver (which does not answer while one of its answers runs).
    template <typename Dialog>
    void Drive(std::function<void(Dialog&)> drive)
    {
        modal.Expect([drive](QWidget* w) {
            auto* dialog = qobject_cast<Dialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            QTimer::singleShot(0, dialog, [dialog, drive] {
                if (QTest::qWaitForWindowExposed(dialog, kExposedWithinMs)) {
                    dialog->SceneView()->grabFramebuffer(); // drawn once: the scene knows its size
                    drive(*dialog);
                } else {
                    ADD_FAILURE() << dialog->windowTitle().toStdString() << " was not shown within " << kExposedWithinMs / 1000 << " s";
                }
                if (dialog->isVisible()) dialog->reject();
            });
        });
    }

    static void Press(QWidget& d, int id) { Control<QPushButton>(d, ("button" + std::to_string(id)).c_str())->click(); }

    /// What `velar spatialize` writes for the file with these options.
    CWaveBuffer Cli(const std::string& in, const QStringList& options)
    {
        const std::string out = files / "cli-out.wav";
        QProcess velar;
        velar.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velar"),
                    QStringList{QStringLiteral("spatialize"), QString::fromStdString(in), QString::fromStdString(out)} + options);
        EXPECT_TRUE(velar.waitForFinished(60000));
        EXPECT_EQ(velar.exitCode(), 0) << velar.readAllStandardError().toStdString();
        CWaveBuffer result;
        EXPECT_TRUE(result.Load(out)) << result.GetError();
        return result;
    }

    CVirtualDeviceSystem devices;
};

} // namespace velar::test
