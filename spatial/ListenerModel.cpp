/*
 * Turns a 3DS file, or meshes handed in directly, into a flat list of polygons and strips ready to
 * draw. Load checks the header, lets Assimp parse the bytes and copies its materials and meshes
 * into the model's own types; SetMeshes joins in after that point. Both clear the old model first
 * and end in Prepare, which checks each mesh, drops a broken one whole and measures the extents of
 * what is left. Problems are reported as a status and as messages.
 */
#include "spatial/ListenerModel.h"

#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/AtomicFile.h"

namespace velar {
namespace {

constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kVersionChunk = 0x0002;
constexpr uint32_t kNewestVersion = 3;

// Puts size bytes together, lowest first: 0A 00 00 00 gives 10. The caller must make sure that at
// + size lies within bytes.
uint32_t ReadLe(const std::string& bytes, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// Assimp's colour key macros expand to the three arguments key, type and index, which is why the
// calls seem to pass too few.
std::array<float, 4> Colour(const aiMaterial& material, const char* key, unsigned type, unsigned index, std::array<float, 4> fallback)
{
    aiColor4D c;
    if (material.Get(key, type, index, c) != AI_SUCCESS) return fallback;
    return {c.r, c.g, c.b, c.a};
}

ModelMaterial ConvertMaterial(const aiMaterial& material)
{
    ModelMaterial m;
    m.ambient = Colour(material, AI_MATKEY_COLOR_AMBIENT, m.ambient);
    m.diffuse = Colour(material, AI_MATKEY_COLOR_DIFFUSE, m.diffuse);
    m.specular = Colour(material, AI_MATKEY_COLOR_SPECULAR, m.specular);
    // A missing or non-finite shininess keeps the default; the clamp alone would let a NaN
    // through.
    float shininess = 0;
    if (material.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS && std::isfinite(shininess))
        m.shininess = std::clamp(shininess, 0.0f, 128.0f);
    return m;
}

// 3DS files hold no normals of their own (those Assimp makes from smoothing groups are not
// the file's), so the faces get theirs from their vertices when drawn.
ModelMesh ConvertMesh(const aiMesh& mesh)
{
    ModelMesh m;
    m.material = static_cast<int>(mesh.mMaterialIndex);
    m.vertices.reserve(3 * size_t{mesh.mNumVertices});
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        m.vertices.push_back(mesh.mVertices[v].x);
        m.vertices.push_back(mesh.mVertices[v].y);
        m.vertices.push_back(mesh.mVertices[v].z);
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // A vertex number beyond int becomes −2, which PrepareMesh refuses; cast straight, the
        // largest one would become −1 and read as the end of a face.
        for (unsigned i = 0; i < face.mNumIndices; ++i)
            m.faces.push_back(face.mIndices[i] > static_cast<unsigned>(std::numeric_limits<int>::max()) ? -2 : static_cast<int>(face.mIndices[i]));
        m.faces.push_back(-1);
    }
    return m;
}

// The normal is the normalised cross product of the edges a→b and a→c, so the winding decides its
// side: (0,0,0), (1,0,0), (0,1,0) give (0,0,1). The vertex numbers must already be checked.
bool FaceNormal(const std::vector<float>& v, int a, int b, int c, std::array<float, 3>& normal)
{
    const float* p = &v[3 * static_cast<size_t>(a)];
    const float* q = &v[3 * static_cast<size_t>(b)];
    const float* r = &v[3 * static_cast<size_t>(c)];
    const float e1[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float e2[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that a NaN length is refused along with the zero of coinciding or
    // collinear corners.
    if (!(length > 0)) return false;
    normal = {n[0] / length, n[1] / length, n[2] / length};
    return true;
}

} // namespace

std::string Check3dsHeader(const std::string& bytes)
{
    if (bytes.size() < 6 || ReadLe(bytes, 0, 2) != kMainChunk) return "it does not begin with the main chunk of a 3DS file";
    const size_t end = std::min<size_t>(bytes.size(), std::max<uint32_t>(6, ReadLe(bytes, 2, 4)));
    for (size_t at = 6; at + 6 <= end;) {
        const uint32_t id = ReadLe(bytes, at, 2), length = ReadLe(bytes, at + 2, 4);
        // Six bytes of header and four of version make the 10. The first such chunk settles the
        // answer, and without one the file passes.
        if (id == kVersionChunk && length >= 10 && at + 10 <= end) {
            const uint32_t version = ReadLe(bytes, at + 6, 4);
            if (version > kNewestVersion) return "its version " + std::to_string(version) + " is newer than 3";
            return {};
        }
        // A chunk's length includes its own header, so less than 6 cannot be right, and a 0 would
        // keep the loop on the spot.
        if (length < 6) break;
        at += length;
    }
    return {};
}

void CListenerModel::Clear()
{
    m_status = Status::Empty;
    m_messages.clear();
    m_meshes.clear();
    m_materials.clear();
    m_primitives.clear();
    m_extents = {};
    // Raised here, so a failed load, which also empties the model, counts as a change.
    ++m_nGeneration;
}

void CListenerModel::Note(const char* text)
{
    if (std::find(m_messages.begin(), m_messages.end(), text) == m_messages.end()) m_messages.emplace_back(text);
}

CListenerModel::Status CListenerModel::Load(const std::string& path, const ModelMessages& texts)
{
    Clear();
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        m_status = Status::NoFile;
        Note(texts.noFile);
        return m_status;
    }
    if (!Check3dsHeader(bytes).empty()) {
        m_status = Status::BadVersion;
        Note(texts.badVersion);
        return m_status;
    }
    Assimp::Importer importer;
    // The model's parts are placed by their nodes; drawing wants them where they stand.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_PreTransformVertices, "3ds");
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        m_status = Status::BadVersion;
        Note(texts.badVersion);
        return m_status;
    }
    std::vector<ModelMaterial> materials;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) materials.push_back(ConvertMaterial(*scene->mMaterials[i]));
    std::vector<ModelMesh> meshes;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) meshes.push_back(ConvertMesh(*scene->mMeshes[i]));
    m_meshes = std::move(meshes);
    m_materials = std::move(materials);
    m_status = Status::Loaded;
    Prepare(texts);
    return m_status;
}

void CListenerModel::SetMeshes(std::vector<ModelMesh> meshes, std::vector<ModelMaterial> materials, const ModelMessages& texts)
{
    Clear();
    m_meshes = std::move(meshes);
    m_materials = std::move(materials);
    m_status = Status::Loaded;
    Prepare(texts);
}

const ModelMaterial& CListenerModel::MaterialOf(int material) const
{
    static const ModelMaterial kDefault;
    if (material < 0 || static_cast<size_t>(material) >= m_materials.size()) return kDefault;
    return m_materials[static_cast<size_t>(material)];
}

void CListenerModel::Prepare(const ModelMessages& texts)
{
    m_primitives.clear();
    for (const ModelMesh& mesh : m_meshes) {
        std::vector<ModelPrimitive> parts;
        if (PrepareMesh(mesh, texts, parts)) m_primitives.insert(m_primitives.end(), parts.begin(), parts.end());
    }
    std::array<float, 6> e{};
    // Until the first vertex has given all three axes, its values replace the zeros; otherwise a
    // model between x = 5 and 7 would get a minimum of 0.
    bool any = false;
    for (const ModelPrimitive& p : m_primitives)
        for (size_t i = 0; i + 2 < p.vertices.size(); i += 3)
            for (size_t axis = 0; axis < 3; ++axis) {
                const float v = p.vertices[i + axis];
                e[2 * axis] = any ? std::min(e[2 * axis], v) : v;
                e[2 * axis + 1] = any ? std::max(e[2 * axis + 1], v) : v;
                any = any || axis == 2;
            }
    m_extents = e;
}

bool CListenerModel::PrepareMesh(const ModelMesh& mesh, const ModelMessages& texts, std::vector<ModelPrimitive>& out)
{
    // Floats left over from an incomplete vertex do not count: 10 floats make 3 vertices, numbers
    // 0 to 2. Checking the indices up front is what lets the code below read vertices without
    // further tests.
    const int vertexCount = static_cast<int>(mesh.vertices.size() / 3);
    for (int index : mesh.faces)
        if (index < -1 || index >= vertexCount) {
            Note(texts.generalError);
            return false;
        }
    const bool perVertex = mesh.normalBinding == ModelMesh::NormalBinding::PerVertex;
    if (perVertex) Note(texts.underDevelopment);
    const bool strips = mesh.primitive == ModelMesh::Primitive::TriangleStrips;

    // Empty faces are counted as well, since continue also steps the number, so materials and
    // normals stay matched to their faces.
    size_t faceNumber = 0;
    for (size_t i = 0; i < mesh.faces.size(); ++faceNumber) {
        std::vector<int> corners;
        for (; i < mesh.faces.size() && mesh.faces[i] != -1; ++i) corners.push_back(mesh.faces[i]);
        ++i; // past the −1
        if (corners.empty()) continue;
        ModelPrimitive p;
        p.strip = strips;
        p.wireframe = mesh.wireframe;
        p.material = mesh.material;
        if (faceNumber < mesh.faceMaterials.size()) p.material = mesh.faceMaterials[faceNumber];
        // A given face normal comes first. Where the list is too short, a polygon falls back to a
        // computed one, while strips and per-vertex meshes go without.
        if (mesh.normalBinding == ModelMesh::NormalBinding::PerFace && 3 * faceNumber + 2 < mesh.normals.size()) {
            p.hasNormal = true;
            p.normal = {mesh.normals[3 * faceNumber], mesh.normals[3 * faceNumber + 1], mesh.normals[3 * faceNumber + 2]};
        } else if (!strips && !perVertex) {
            // Computing a normal takes three corners. One short face rejects the whole mesh,
            // including parts already in out, because Prepare ignores them on false.
            if (corners.size() < 3) {
                Note(texts.generalError);
                return false;
            }
            p.hasNormal = FaceNormal(mesh.vertices, corners[0], corners[1], corners[2], p.normal);
        }
        for (int c : corners)
            p.vertices.insert(p.vertices.end(), mesh.vertices.begin() + 3 * c, mesh.vertices.begin() + 3 * c + 3);
        out.push_back(std::move(p));
    }
    return true;
}

} // namespace velar
