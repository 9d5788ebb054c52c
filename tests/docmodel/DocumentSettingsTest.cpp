// What a document reads from Options.ini, its undo depth and the running titles.
#include <gtest/gtest.h>

#include "audio/DeviceSettings.h"
#include "document/DocTitleCounters.h"
#include "document/SoundDoc.h"
#include "tests/docmodel/DocFixtures.h"

namespace velar::test {
namespace {

// Pairs a stored key with the field that receives it. The pointer to member lets one loop check
// whichever field a case names.
struct SwitchCase {
    const IntSetting* key;
    int CDocumentSwitches::*member;
};

const SwitchCase kSwitches[] = {
    {&kDisplaySampleData, &CDocumentSwitches::displaySampleData}, {&kDisplaySeeker, &CDocumentSwitches::displaySeeker},
    {&kOpenAndPlay, &CDocumentSwitches::openAndPlay},             {&kOpenAndMaximize, &CDocumentSwitches::openAndMaximize},
    {&kOpenAndFullTimeZoom, &CDocumentSwitches::openAndFullTimeZoom},
    {&kApplyAutoSkipMode, &CDocumentSwitches::applyAutoSkipMode}, {&kKeepUndoSteps, &CDocumentSwitches::keepUndoSteps},
    {&kPlayScrolling, &CDocumentSwitches::playScrolling},         {&kSaveMarkers, &CDocumentSwitches::saveMarkers},
};

TEST(DocumentSwitches, WithoutAnOptionsFileEverySwitchIsOff)
{
    SettingsHome home;
    CSoundDoc doc;
    for (const SwitchCase& s : kSwitches) EXPECT_EQ(doc.Switches().*s.member, 0) << s.key->key;
}

// Writes one key at a time and reads all the listed fields, so two keys swapped or bound to the
// same field would be noticed.
TEST(DocumentSwitches, EachKeyTurnsItsOwnSwitchOnAndNoOther)
{
    for (const SwitchCase& on : kSwitches) {
        // A new home for each key; in a shared one the keys from earlier rounds would still read 7
        // and spoil the zeros expected here.
        SettingsHome home;
        // 7 and not 1 shows that the number itself is stored, not just on or off.
        ASSERT_TRUE(on.key->Write(7));
        CSoundDoc doc;
        for (const SwitchCase& s : kSwitches) EXPECT_EQ(doc.Switches().*s.member, s.key == on.key ? 7 : 0) << on.key->key << " / " << s.key->key;
    }
}

TEST(DocumentSwitches, TheKoreanMarkerKeyIsReadAsWritten)
{
    SettingsHome home;
    // The key is spelled out here and not taken from kSaveMarkers, so a change to the spelling or
    // encoding of that constant makes the test fail.
    ProfileFile(home.Options()).WriteString("__SOUND_GENERAL_OPTIONS", "마커 저장", "1");
    CSoundDoc doc;
    EXPECT_EQ(doc.Switches().saveMarkers, 1);
}

TEST(DocumentSwitches, ReadingAgainPicksUpChanges)
{
    SettingsHome home;
    CSoundDoc doc;
    ASSERT_EQ(doc.Switches().keepUndoSteps, 0);
    kKeepUndoSteps.Write(1);
    // The document holds its own copy of the switches, so a key written later has no effect until
    // ReadOptions runs again.
    doc.ReadOptions();
    EXPECT_EQ(doc.Switches().keepUndoSteps, 1);
}

// A value written under one key, and whether the document should take it or fall back to its
// default.
struct DeviceCase {
    const IntSetting* key;
    int written;
    bool taken;
};

class DocumentDeviceSettings : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DocumentDeviceSettings, TakesValuesInsideTheirRangesOnly)
{
    SettingsHome home;
    // Made before the key is written, so its sound shows the defaults that a refused value must
    // leave in place.
    CSoundDoc fresh;
    const CDocSound& d = fresh.Sound();
    const int defaults[] = {d.GetPlayDevice(), d.GetPlayBufferFrames(), d.GetRecordDevice(), d.GetRecordBufferFrames()};

    const DeviceCase& c = GetParam();
    ASSERT_TRUE(c.key->Write(c.written));
    CSoundDoc doc;
    const CDocSound& s = doc.Sound();
    const int read[] = {s.GetPlayDevice(), s.GetPlayBufferFrames(), s.GetRecordDevice(), s.GetRecordBufferFrames()};
    // Must keep the same order as defaults and read, because the loop below uses one index for all
    // three.
    const IntSetting* keys[] = {&kPlaybackDeviceId, &kPlaybackBufferSize, &kRecordDeviceId, &kRecordBufferSize};
    for (int i = 0; i < 4; ++i) {
        const bool thisKey = keys[i] == c.key;
        // Checks the other three settings as well: a value written under one key must not reach
        // them.
        EXPECT_EQ(read[i], thisKey && c.taken ? c.written : defaults[i]) << keys[i]->key << " after " << c.written;
    }
    // The preview sound keeps the engine's own settings.
    EXPECT_EQ(doc.Preview().GetPlayBufferFrames(), CDocSound().GetPlayBufferFrames());
}

// The cases sit on the edges. Playback device numbers are taken from -2 to 256 and playback buffer
// sizes from 128 to 32767; -3, 257, 127 and 32768 are just outside and leave the default.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DocumentDeviceSettings,
    ::testing::Values(DeviceCase{&kPlaybackDeviceId, -3, false}, DeviceCase{&kPlaybackDeviceId, -2, true},
                      DeviceCase{&kPlaybackDeviceId, 3, true}, DeviceCase{&kPlaybackDeviceId, 256, true},
                      DeviceCase{&kPlaybackDeviceId, 257, false}, DeviceCase{&kRecordDeviceId, -2, true},
                      DeviceCase{&kRecordDeviceId, 300, false}, DeviceCase{&kPlaybackBufferSize, 127, false},
                      DeviceCase{&kPlaybackBufferSize, 128, true}, DeviceCase{&kPlaybackBufferSize, 32767, true},
                      DeviceCase{&kPlaybackBufferSize, 32768, false}, DeviceCase{&kRecordBufferSize, 4096, true},
                      DeviceCase{&kRecordBufferSize, 0, false}));

TEST(DocumentUndo, KeepsSixStepsAtMost)
{
    SettingsHome home;
    CSoundDoc doc;
    EXPECT_EQ(doc.Undo().GetMaxRecords(), 6);
    ASSERT_TRUE(doc.Sound().Create(1, 8, 8000, 10));
    // Nine steps go into a store that holds six. Recording beyond the limit must keep the count at
    // six.
    for (int i = 0; i < 9; ++i) RecordUndoStep(doc.Undo(), doc.Sound(), true);
    EXPECT_EQ(doc.Undo().GetRecordCount(), 6);
}

// Mixes the calls to show that the kinds do not share a number: asking for a paste title between
// two untitled ones still gives Sound2. The counts equal the last number handed out.
TEST(DocumentTitles, CountEachKindFromOne)
{
    CDocTitleCounters titles;
    EXPECT_EQ(titles.NextUntitled(), "Sound1");
    EXPECT_EQ(titles.NextPaste(), "Paste_1");
    EXPECT_EQ(titles.NextUntitled(), "Sound2");
    EXPECT_EQ(titles.NextRecorder(), "Recorder_1");
    EXPECT_EQ(titles.NextPaste(), "Paste_2");
    EXPECT_EQ(titles.PasteCount(), 2);
    EXPECT_EQ(titles.RecorderCount(), 1);
}

TEST(DocumentTitles, APathGivesItsFileNameAsTitle)
{
    SettingsHome home;
    CSoundDoc doc;
    doc.SetPathName("/music/a.b/take.1.wav");
    // The title is the text after the last slash with its extension kept, and dots in the folder
    // or base name do not shorten it.
    EXPECT_EQ(doc.GetTitle(), "take.1.wav");
    EXPECT_EQ(doc.GetPathName(), "/music/a.b/take.1.wav");
}

} // namespace
} // namespace velar::test
