// The open documents in their order: next and previous wrap around, lookups by path.
#include <gtest/gtest.h>

#include "document/DocumentList.h"
#include "document/SoundDoc.h"
#include "tests/docmodel/DocFixtures.h"

namespace velar::test {
namespace {

// The list takes ownership of three documents, while docs keeps plain pointers in the order of
// adding, so a test can name a document by its index.
class DocumentListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* path : {"/a.wav", "/b.wav", "/c.wav"}) {
            auto doc = std::make_unique<CSoundDoc>();
            doc->SetPathName(path);
            docs.push_back(list.Add(std::move(doc)));
        }
    }
    SettingsHome home;
    CDocumentList list;
    std::vector<CSoundDoc*> docs;
};

TEST_F(DocumentListTest, NeighboursWrapAroundInOpeningOrder)
{
    // from and to are indexes into docs; step is +1 for the next document and -1 for the previous
    // one.
    struct Case {
        int from, step, to;
    };
    // Case{2, 1, 0} steps past the end to the first document, and Case{0, -1, 2} steps before the
    // start to the last.
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 2}, Case{2, 1, 0}, Case{0, -1, 2}, Case{2, -1, 1}, Case{1, -1, 0}})
        EXPECT_EQ(list.Neighbour(docs[static_cast<size_t>(c.from)], c.step), docs[static_cast<size_t>(c.to)])
            << c.from << " by " << c.step;
}

TEST_F(DocumentListTest, RemovingKeepsTheOrderOfTheRest)
{
    ASSERT_TRUE(list.Remove(docs[1]));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Neighbour(docs[0], 1), docs[2]);
    // The third document moves from index 2 to 1 when the middle one goes.
    EXPECT_EQ(list.IndexOf(docs[2]), 1);
    // Removing the same document twice must report failure and not take out another one.
    EXPECT_FALSE(list.Remove(docs[1]));
}

TEST_F(DocumentListTest, FindsDocumentsByPath)
{
    EXPECT_EQ(list.FindByPath("/b.wav"), docs[1]);
    EXPECT_EQ(list.FindByPath("/d.wav"), nullptr);
    // An empty path is not a wildcard: it must find nothing.
    EXPECT_EQ(list.FindByPath(""), nullptr);
}

TEST(DocumentListEmpty, HasNoNeighbours)
{
    CDocumentList list;
    // With nothing to wrap around to, the answer is null.
    EXPECT_EQ(list.Neighbour(nullptr, 1), nullptr);
}

} // namespace
} // namespace velar::test
