// The four device settings a document gives its sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/DeviceSettings.h"
#include "audio/WaveDeck.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Writes device settings into a temporary settings folder, applies them to a fresh deck and checks
// which values the deck takes over. An environment variable leads the settings code to that
// folder, so it must be set before any setting is read or written. A stored value outside its
// range leaves the deck's current value alone.
class DeviceSettingsTest : public ::testing::Test {
protected:
    // The folder member already exists when this body runs, and the destructor's body unsets the
    // variable before the folder goes.
    DeviceSettingsTest() { setenv("VELAR_STUDIO_HOME", home.Path().c_str(), 1); }
    ~DeviceSettingsTest() override { unsetenv("VELAR_STUDIO_HOME"); }
    TempDir home;
};

TEST_F(DeviceSettingsTest, WithoutAFileTheSoundKeepsItsDefaults)
{
    CWaveDeck deck;
    ApplyDeviceSettings(deck);
    EXPECT_EQ(deck.GetPlayDevice(), -1);
    EXPECT_EQ(deck.GetRecordDevice(), -1);
    EXPECT_EQ(deck.GetPlayBufferFrames(), 1024);
    EXPECT_EQ(deck.GetRecordBufferFrames(), 1024);
}

struct Accepted {
    int stored;
    bool device, size; ///< taken as a device number, as a buffer size
};

class AcceptTest : public DeviceSettingsTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(AcceptTest, ValuesOutsideTheRangesLeaveTheCurrentSetting)
{
    const Accepted& c = GetParam();
    for (const IntSetting* s : {&kPlaybackDeviceId, &kRecordDeviceId, &kPlaybackBufferSize, &kRecordBufferSize})
        ASSERT_TRUE(s->Write(c.stored));
    CWaveDeck deck;
    // Four different values, none of them among the stored ones, so a kept setting, a taken one
    // and a mix-up between settings can be told apart.
    deck.SetPlayDevice(5);
    deck.SetRecordDevice(6);
    deck.SetPlayBufferFrames(2000);
    deck.SetRecordBufferFrames(3000);
    ApplyDeviceSettings(deck);
    EXPECT_EQ(deck.GetPlayDevice(), c.device ? c.stored : 5);
    EXPECT_EQ(deck.GetRecordDevice(), c.device ? c.stored : 6);
    EXPECT_EQ(deck.GetPlayBufferFrames(), c.size ? c.stored : 2000);
    EXPECT_EQ(deck.GetRecordBufferFrames(), c.size ? c.stored : 3000);
}

// The cases sit on both sides of each limit: devices run from −2 to 256, buffer sizes from 128 to
// 32767. From 128 to 256 a number is valid as both.
INSTANTIATE_TEST_SUITE_P(Deck, AcceptTest,
                         ::testing::Values(Accepted{-3, false, false}, Accepted{-2, true, false}, Accepted{-1, true, false},
                                           Accepted{0, true, false}, Accepted{127, true, false}, Accepted{128, true, true},
                                           Accepted{256, true, true}, Accepted{257, false, true}, Accepted{32767, false, true},
                                           Accepted{32768, false, false}));

TEST_F(DeviceSettingsTest, KeysLiveInTheWaveSectionOfOptions)
{
    ASSERT_TRUE(kPlaybackDeviceId.Write(1));
    const ProfileFile options = SettingsFile("Options.ini");
    // Read back by literal section and key, since renaming either would lose values already
    // stored.
    EXPECT_EQ(options.ReadString("__SOUND_WAVE_OPTIONS", "PLAYBACK DEVICE ID"), "1");
    EXPECT_STREQ(kRecordBufferSize.key, "RECORD BUFFER SIZE");
}

} // namespace
} // namespace velar::test
