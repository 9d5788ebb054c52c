// Writes the listener model of the 3D scenes (res/listener.3ds): a head of our own, made of
// simple surfaces, exported as a 3DS file through Assimp.
//
// Model axes: +x is the listener's right, +y up, −z the way the face looks; one unit is one
// scene unit (the balls stand 150 units from the centre). The head faces away from the
// viewer in the scene's first view, so the user looks over its shoulders: hair at the back,
// eyes and nose at the front show which way it faces once the scene is turned.
#include <array>
#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Vec {
    float x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Part {
    std::string name;
    unsigned material;
    std::vector<Vec> vertices;
    std::vector<std::array<unsigned, 3>> triangles;
};

// Adds a triangle so that it winds counter-clockwise seen from outside, where outside is
// the direction out(centroid) points to.
void AddTriangle(Part& part, unsigned a, unsigned b, unsigned c, const std::function<Vec(Vec)>& out)
{
    const Vec pa = part.vertices[a], pb = part.vertices[b], pc = part.vertices[c];
    const Vec n = Cross(pb - pa, pc - pa);
    if (Dot(n, n) == 0) return;
    const Vec centroid{(pa.x + pb.x + pc.x) / 3, (pa.y + pb.y + pc.y) / 3, (pa.z + pb.z + pc.z) / 3};
    if (Dot(n, out(centroid)) >= 0) part.triangles.push_back({a, b, c});
    else part.triangles.push_back({a, c, b});
}

// A grid of rows × columns vertices from surface(u, v), u and v in 0 … 1, v wrapping around.
void AddSurface(Part& part, int rows, int columns, const std::function<Vec(float, float)>& surface,
                const std::function<Vec(Vec)>& out)
{
    const unsigned base = static_cast<unsigned>(part.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            part.vertices.push_back(surface(static_cast<float>(r) / rows, static_cast<float>(c) / columns));
    auto at = [&](int r, int c) { return base + static_cast<unsigned>(r * columns + (c % columns)); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            AddTriangle(part, at(r, c), at(r + 1, c), at(r + 1, c + 1), out);
            AddTriangle(part, at(r, c), at(r + 1, c + 1), at(r, c + 1), out);
        }
}

constexpr float kPi = std::numbers::pi_v<float>;

// An ellipsoid around centre with radii (rx, ry, rz): azimuth 0 at the back (+z), polar angle
// from +y down to polarEnd(azimuth).
Part Ellipsoid(const std::string& name, unsigned material, Vec centre, Vec radii, int rows, int columns,
               const std::function<float(float)>& polarEnd = [](float) { return kPi; })
{
    Part part{name, material, {}, {}};
    AddSurface(
        part, rows, columns,
        [&](float u, float v) {
            const float azimuth = 2 * kPi * v;
            const float polar = u * polarEnd(azimuth);
            return Vec{centre.x + radii.x * std::sin(polar) * std::sin(azimuth), centre.y + radii.y * std::cos(polar),
                       centre.z + radii.z * std::sin(polar) * std::cos(azimuth)};
        },
        [&](Vec p) { return p - centre; });
    return part;
}

Part Neck(unsigned material)
{
    Part part{"neck", material, {}, {}};
    const float radius = 27, top = -30, bottom = -112;
    AddSurface(
        part, 4, 20,
        [&](float u, float v) {
            const float a = 2 * kPi * v;
            return Vec{radius * std::sin(a), top + (bottom - top) * u, radius * std::cos(a)};
        },
        [](Vec p) { return Vec{p.x, 0, p.z}; });
    // The cut at the bottom, closed by a fan.
    const unsigned centre = static_cast<unsigned>(part.vertices.size());
    part.vertices.push_back({0, bottom, 0});
    const unsigned ring = 4 * 20;
    for (unsigned c = 0; c < 20; ++c)
        AddTriangle(part, centre, ring + c, ring + (c + 1) % 20, [](Vec) { return Vec{0, -1, 0}; });
    return part;
}

Part Nose(unsigned material)
{
    Part part{"nose", material, {}, {}};
    const Vec tip{0, 0, -74}, centre{0, 6, -52};
    part.vertices = {tip, {-9, -8, -55}, {9, -8, -55}, {0, 22, -58}, {0, -6, -50}};
    const auto out = [&](Vec p) { return p - centre; };
    AddTriangle(part, 0, 1, 3, out);
    AddTriangle(part, 0, 3, 2, out);
    AddTriangle(part, 0, 2, 1, out);
    AddTriangle(part, 1, 2, 4, out);
    return part;
}

aiMaterial* Material(const char* name, aiColor3D ambient, aiColor3D diffuse, aiColor3D specular, float shininess)
{
    auto* m = new aiMaterial;
    const aiString n(name);
    m->AddProperty(&n, AI_MATKEY_NAME);
    m->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    m->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    m->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    m->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    return m;
}

aiMesh* Mesh(const Part& part)
{
    auto* mesh = new aiMesh;
    mesh->mName = aiString(part.name);
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = part.material;
    mesh->mNumVertices = static_cast<unsigned>(part.vertices.size());
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    // 3DS files stand on their z axis; readers turn that back to y up.
    for (unsigned i = 0; i < mesh->mNumVertices; ++i)
        mesh->mVertices[i] = aiVector3D(part.vertices[i].x, -part.vertices[i].z, part.vertices[i].y);
    mesh->mNumFaces = static_cast<unsigned>(part.triangles.size());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{part.triangles[f][0], part.triangles[f][1], part.triangles[f][2]};
    }
    return mesh;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.3ds\n", argv[0]);
        return 2;
    }
    enum : unsigned { Skin, Hair, Eye };
    std::vector<Part> parts;
    parts.push_back(Ellipsoid("head", Skin, {0, 10, 0}, {50, 64, 58}, 20, 28));
    // Hair over the crown, reaching low at the back and stopping above the brow.
    parts.push_back(Ellipsoid("hair", Hair, {0, 11, 1}, {52.5f, 66, 60.5f}, 10, 28,
                              [](float azimuth) { return (0.30f + 0.40f * (1 + std::cos(azimuth)) / 2) * kPi; }));
    parts.push_back(Ellipsoid("ear_left", Skin, {-50, 4, 4}, {7, 17, 10}, 8, 12));
    parts.push_back(Ellipsoid("ear_right", Skin, {50, 4, 4}, {7, 17, 10}, 8, 12));
    parts.push_back(Ellipsoid("eye_left", Eye, {-19, 22, -49}, {7, 6, 6}, 6, 10));
    parts.push_back(Ellipsoid("eye_right", Eye, {19, 22, -49}, {7, 6, 6}, 6, 10));
    parts.push_back(Nose(Skin));
    parts.push_back(Neck(Skin));

    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 3;
    scene->mMaterials = new aiMaterial*[3];
    scene->mMaterials[Skin] = Material("skin", {0.30f, 0.22f, 0.18f}, {0.86f, 0.66f, 0.54f}, {0.08f, 0.08f, 0.08f}, 8.0f);
    scene->mMaterials[Hair] = Material("hair", {0.10f, 0.07f, 0.05f}, {0.30f, 0.20f, 0.12f}, {0.05f, 0.05f, 0.05f}, 4.0f);
    scene->mMaterials[Eye] = Material("eye", {0.05f, 0.05f, 0.08f}, {0.12f, 0.12f, 0.18f}, {0.3f, 0.3f, 0.3f}, 30.0f);
    scene->mNumMeshes = static_cast<unsigned>(parts.size());
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    scene->mRootNode = new aiNode("listener");
    scene->mRootNode->mNumMeshes = scene->mNumMeshes;
    scene->mRootNode->mMeshes = new unsigned[scene->mNumMeshes];
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        scene->mMeshes[i] = Mesh(parts[i]);
        scene->mRootNode->mMeshes[i] = i;
    }

    Assimp::Exporter exporter;
    if (exporter.Export(scene.get(), "3ds", argv[1]) != AI_SUCCESS) {
        std::fprintf(stderr, "%s: %s\n", argv[1], exporter.GetErrorString());
        return 1;
    }
    return 0;
}
