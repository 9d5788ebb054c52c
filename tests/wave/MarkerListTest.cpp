/*
 * Checks how a marker list numbers, edits, finds and shifts markers along a sound's frames, and
 * how a sound buffer passes such calls on. Markers are addressed by number, while Records() is
 * indexed in the order they were added, so the tests hand numbers to edits and removals but
 * indices to Records(). New numbers come from a running last number, which a removal does not
 * lower and a clear resets. The tests at the end go through CWaveBuffer, which adds a modified
 * mark and its own frame count.
 */
#include <gtest/gtest.h>

#include "wave/MarkerList.h"
#include "wave/WaveBuffer.h"

using namespace velar;

TEST(MarkerList, NumbersOnlyGrow)
{
    MarkerList m;
    EXPECT_EQ(m.AddMarker(10, "Marker ", 0), 1u);
    EXPECT_EQ(m.AddMarker(20, "Marker ", 0), 2u);
    EXPECT_EQ(m.AddMarker(30, "Marker ", 0), 3u);
    EXPECT_TRUE(m.RemoveMarker(2));
    EXPECT_FALSE(m.RemoveMarker(2));
    // Only 1 and 3 are left, yet the next number is 4: counting the markers, or filling the gap,
    // would give 3 or 2.
    EXPECT_EQ(m.AddMarker(40, "Marker ", 0), 4u);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.Records()[0].text, "Marker ");
    EXPECT_EQ(m.Records()[2].number, 4u);
}

TEST(MarkerList, NewMarkersCarryTheirFileFields)
{
    MarkerList m;
    m.AddMarker(77, "", 12);
    const MarkerRecord& r = m.Records()[0];
    // Empty text becomes "Marker " plus the number; text that is given stays as it is, without a
    // number.
    EXPECT_EQ(r.text, "Marker 1");
    EXPECT_EQ(r.position, 77u);
    EXPECT_EQ(r.sampleOffset, 77u);
    EXPECT_EQ(r.regionLength, 12u);
    EXPECT_EQ(r.purpose, FourCC("rgn "));
    EXPECT_EQ(r.cueChunkId, FourCC("data"));
    EXPECT_EQ(r.labelNumber, 1u);
    EXPECT_EQ(r.textNumber, 1u);
    // The fixed fields of an ltxt chunk take 20 bytes: number, length and purpose at 4 each, then
    // four fields of 2.
    EXPECT_EQ(r.textChunkSize, 20u);
}

TEST(MarkerList, NewNumbersAreNeverInUse)
{
    // A file brought 3 and 7 (lastNumber counts 2): new markers skip both.
    MarkerList m;
    for (uint32_t n : {3u, 7u}) {
        MarkerRecord r;
        r.number = n;
        r.position = n * 100;
        m.Append(r);
    }
    EXPECT_EQ(m.LastNumber(), 2u);
    std::vector<uint32_t> numbers;
    for (int i = 0; i < 5; ++i) numbers.push_back(m.AddMarker(1000 + i, "", 0));
    // Counting goes on from 2: 3 is taken, so 4, 5 and 6 follow, then 7 is taken, so 8 and 9.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{4, 5, 6, 8, 9}));
    EXPECT_TRUE(m.EditMarker(7, 150, "", 9));
    EXPECT_EQ(m.Records()[1].position, 150u);
    EXPECT_EQ(m.Records()[1].regionLength, 9u);
    EXPECT_FALSE(m.EditMarker(42, 1, "x", 0));
}

TEST(MarkerList, LoadedDuplicatesGetNumbersOfTheirOwn)
{
    MarkerList m;
    for (uint32_t n : {5u, 5u, 6u, 5u}) {
        MarkerRecord r;
        r.number = r.labelNumber = r.textNumber = n;
        m.Append(r);
    }
    m.MakeNumbersUnique();
    std::vector<uint32_t> numbers;
    for (const auto& r : m.Records()) {
        numbers.push_back(r.number);
        EXPECT_EQ(r.labelNumber, r.number);
        EXPECT_EQ(r.textNumber, r.number);
    }
    // The first 5 keeps its number. The second cannot become 6, which a later record holds, so it
    // gets 7, and the last one gets 8.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{5, 7, 6, 8}));
    EXPECT_EQ(m.AddMarker(0, "", 0), 9u);
}

TEST(MarkerList, EditKeepsTheTextWhenGivenNone)
{
    MarkerList m;
    m.AddMarker(10, "name", 5);
    m.EditMarker(1, 20, "", 0);
    EXPECT_EQ(m.Records()[0].text, "name");
    EXPECT_EQ(m.Records()[0].sampleOffset, 20u);
    m.EditMarker(1, 20, "renamed", 0);
    EXPECT_EQ(m.Records()[0].text, "renamed");
}

TEST(MarkerList, NeighboursOfAFrame)
{
    MarkerList m;
    for (uint32_t p : {0u, 400u, 1200u}) m.AddMarker(p, "", 0);
    struct Case {
        int64_t frame, prev, next;
    };
    const int64_t frames = 5000;
    // The previous marker may stand on the frame itself, the next must lie after it: 400 gives 400
    // and 1200. With no marker on a side, the sound's start or end is the answer.
    for (const Case c : {Case{1000, 400, 1200}, Case{1300, 1200, frames}, Case{400, 400, 1200}, Case{399, 0, 400}, Case{0, 0, 400}}) {
        EXPECT_EQ(m.PrevMarkerFrame(c.frame), c.prev) << c.frame;
        EXPECT_EQ(m.NextMarkerFrame(c.frame, frames), c.next) << c.frame;
    }
    MarkerList none;
    EXPECT_EQ(none.PrevMarkerFrame(1000), 0);
    EXPECT_EQ(none.NextMarkerFrame(1000, frames), frames);
}

TEST(MarkerList, EditingKeepsMarkersInStep)
{
    MarkerList m;
    for (uint32_t p : {100u, 200u, 300u, 400u}) m.AddMarker(p, "", 0);
    // Deleting frames 150…300 as the editor does: drop those inside, pull the rest back.
    m.RemoveMarkersInRange(150, 300);
    // Removal has to come first: shifting would bring the marker at 400 to 250, inside the range,
    // and it would be dropped too.
    m.ShiftMarkers(300, 150, 1);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Records()[0].position, 100u);
    EXPECT_EQ(m.Records()[1].position, 250u);
    EXPECT_EQ(m.Records()[1].sampleOffset, 250u);
    // Inserting 50 frames at 100 moves the marker standing there.
    m.ShiftMarkers(100, 50, 0);
    EXPECT_EQ(m.Records()[0].position, 150u);
    EXPECT_EQ(m.Records()[1].position, 300u);
    m.ClearMarkers();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.LastNumber(), 0u);
}

TEST(MarkerList, ChangedMarkersMarkTheSoundModified)
{
    // Markers are saved with the sound, so changing them must bring the save prompt.
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 5000));
    ASSERT_FALSE(s.IsModified());
    const uint32_t n = s.AddMarker(10, "", 0);
    EXPECT_TRUE(s.IsModified());
    struct Case {
        const char* what;
        bool (*change)(CWaveBuffer&, uint32_t);
        bool marks;
    };
    for (const Case c : {Case{"edit", [](CWaveBuffer& b, uint32_t m) { return b.EditMarker(m, 20, "", 0); }, true},
                         Case{"edit of no marker", [](CWaveBuffer& b, uint32_t) { return b.EditMarker(99, 20, "", 0); }, false},
                         Case{"removal of no marker", [](CWaveBuffer& b, uint32_t) { return b.RemoveMarker(99); }, false},
                         Case{"removal", [](CWaveBuffer& b, uint32_t m) { return b.RemoveMarker(m); }, true}}) {
        // Each case starts from a clear mark, so what it finds afterwards is its own doing.
        // Removal comes last because the edit needs marker n.
        s.SetModified(false);
        EXPECT_EQ(c.change(s, n), c.marks) << c.what;
        EXPECT_EQ(s.IsModified(), c.marks) << c.what;
    }
}

TEST(MarkerList, SoundForwardsUseItsFrameCount)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 5000));
    s.AddMarker(400, "", 0);
    s.AddMarker(6000, "beyond the end", 0);
    EXPECT_EQ(s.NextMarkerFrame(1000), 5000) << "a marker beyond the end is no neighbour";
    EXPECT_EQ(s.PrevMarkerFrame(1000), 400);
}
