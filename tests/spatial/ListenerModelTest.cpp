// The listener model: the shipped head loads whole; a missing, foreign, newer or damaged file
// and meshes that cannot be drawn leave their message once and never end the program.
#include <gtest/gtest.h>

#include <fstream>

#include "spatial/ListenerModel.h"
#include "tests/support/TestSupport.h"

namespace velar {
namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// loaded right after. Binary mode keeps line ends and zero bytes as they are.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }


TEST(ListenerModel, TheShippedHeadLoadsWithoutMessages)
{
    CListenerModel model;
    ASSERT_EQ(model.Load(VELAR_LISTENER_MODEL), CListenerModel::Status::Loaded);
    EXPECT_TRUE(model.Messages().empty());
    EXPECT_GT(model.Primitives().size(), 1000u);
    // Upright, left-right symmetric, looking toward −z: the nose reaches farther than the hair.
    const auto& e = model.Extents();
    // The extents are pairs of lowest and highest value for x, y and z. Equal and opposite x
    // values mean symmetry. For z, a pair such as -110 and 90 would pass, since -110 is less than
    // -90.
    EXPECT_FLOAT_EQ(e[0], -e[1]);
    EXPECT_LT(e[2], -100.0f);
    EXPECT_GT(e[3], 60.0f);
    EXPECT_LT(e[4], -e[5]);
    for (const ModelPrimitive& p : model.Primitives()) {
        ASSERT_TRUE(p.hasNormal);
        // Nine values are three corners with three coordinates each, so the head consists of
        // triangles.
        ASSERT_EQ(p.vertices.size(), 9u);
        ASSERT_LT(p.material, static_cast<int>(model.Materials().size()));
    }
}

TEST(ListenerModel, FilesThatCannotBeShownLeaveTheirMessage)
{
    test::TempDir dir;
    const std::string good = test::ReadText(VELAR_LISTENER_MODEL);
    // The length 10 has to be given because the inserted bytes contain zeros; without it the
    // string would end at the first one.
    std::string newer = good.substr(0, 6) + std::string("\x02\x00\x0A\x00\x00\x00\x04\x00\x00\x00", 10) + good.substr(6);
    const std::string cut = good.substr(0, good.size() / 3);
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        CListenerModel::Status status;
        const char* message;
    } cases[] = {
        {"missing", nullptr, "", CListenerModel::Status::NoFile, "No File Exist!!"},
        {"a folder in its place", "folder", "", CListenerModel::Status::NoFile, "No File Exist!!"},
        {"not a 3DS file", "text.3ds", "solid head\nendsolid\n", CListenerModel::Status::BadVersion, "Incorrect 3DS version!!"},
        {"version 4", "v4.3ds", newer, CListenerModel::Status::BadVersion, "Incorrect 3DS version!!"},
        {"cut short", "cut.3ds", cut, CListenerModel::Status::BadVersion, "Incorrect 3DS version!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir / "absent.3ds";
        // The null test must come first, since a std::string cannot be made from a null pointer. A
        // case without a name keeps the path of a file that is never written.
        if (c.name && std::string(c.name) == "folder") {
            path = dir.Path();
        } else if (c.name) {
            path = dir / c.name;
            WriteFile(path, c.bytes);
        }
        CListenerModel model;
        const int before = model.Generation();
        EXPECT_EQ(model.Load(path), c.status);
        EXPECT_EQ(model.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(model.Primitives().empty());
        // A failed load must change the generation as well, because it leaves the model without
        // primitives.
        EXPECT_NE(model.Generation(), before);
    }
    CListenerModel user;
    // Uses the text file that the loop above wrote into the same folder. The other message set
    // differs in the capital V of "Version".
    user.Load(dir / "text.3ds", kUserSceneModelMessages);
    EXPECT_EQ(user.Messages(), std::vector<std::string>{"Incorrect 3DS Version!!"});
}

ModelMesh Square()
{
    ModelMesh m;
    m.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // Faces are lists of vertex indices, each closed by -1. The corners run counter-clockwise seen
    // from +z, which decides the direction of a computed normal.
    m.faces = {0, 1, 2, 3, -1};
    return m;
}

TEST(ListenerModel, BrokenMeshesAreLeftOutAndSaySoOnce)
{
    ModelMesh badIndex = Square();
    // The square has the vertices 0 to 3, so index 7 points past the end.
    badIndex.faces = {0, 1, 7, -1};
    ModelMesh negative = Square();
    // Negative, yet not the -1 that closes a face.
    negative.faces = {0, -5, 2, -1};
    ModelMesh twoCorners = Square();
    // The first face has two corners, the second is a proper triangle. The count of three
    // primitives below shows that the mesh is left out as a whole, its good triangle included.
    twoCorners.faces = {0, 1, -1, 0, 1, 2, -1};
    ModelMesh perVertex = Square();
    perVertex.normalBinding = ModelMesh::NormalBinding::PerVertex;
    perVertex.normals.assign(12, 0.0f);

    CListenerModel model;
    model.SetMeshes({Square(), badIndex, negative, twoCorners, perVertex, perVertex}, {});
    // Three meshes are broken and two have normals per vertex, yet each kind leaves a single
    // message.
    EXPECT_EQ(model.Messages(), (std::vector<std::string>{"General Error", "Under development"}));
    ASSERT_EQ(model.Primitives().size(), 3u) << "the good square and the two drawn without normals";
    const ModelPrimitive& square = model.Primitives()[0];
    EXPECT_TRUE(square.hasNormal);
    EXPECT_FLOAT_EQ(square.normal[2], 1.0f) << "counter-clockwise in the xy plane faces +z";
    // Four corners with three coordinates: the square stays one polygon and is not split into
    // triangles.
    EXPECT_EQ(square.vertices.size(), 12u);
    EXPECT_FALSE(model.Primitives()[1].hasNormal);
}

TEST(ListenerModel, MaterialsPerMeshAndPerFace)
{
    ModelMesh m = Square();
    m.faces = {0, 1, 2, -1, 0, 2, 3, -1};
    m.material = 1;
    // Material and normal are given for the first face alone. The second falls back to the mesh's
    // material 1 and to a normal computed from its corners.
    m.faceMaterials = {0};
    m.normalBinding = ModelMesh::NormalBinding::PerFace;
    // Points against the normal that the corners would give, so the checks can tell a normal taken
    // from the mesh from a computed one.
    m.normals = {0, 0, -1};
    ModelMaterial red;
    red.diffuse = {1, 0, 0, 1};
    CListenerModel model;
    model.SetMeshes({m}, {red});
    ASSERT_EQ(model.Primitives().size(), 2u);
    EXPECT_EQ(model.Primitives()[0].material, 0);
    EXPECT_FLOAT_EQ(model.Primitives()[0].normal[2], -1.0f) << "the mesh's own normal for its face";
    // The primitive keeps the index 1 although the list holds a single material; the default is
    // put in when MaterialOf is asked.
    EXPECT_EQ(model.Primitives()[1].material, 1);
    EXPECT_FLOAT_EQ(model.Primitives()[1].normal[2], 1.0f) << "computed where the mesh gives none";
    EXPECT_EQ(model.MaterialOf(0).diffuse[0], 1.0f);
    // Material 1 is not in the list: the default material.
    EXPECT_FLOAT_EQ(model.MaterialOf(1).diffuse[0], 0.6f);
    EXPECT_FLOAT_EQ(model.MaterialOf(1).shininess, 0.2f);
}

} // namespace
} // namespace velar
