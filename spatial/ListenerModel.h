#pragma once
#include <array>
#include <string>
#include <vector>

namespace velar {

/// A material of the listener model: ambient, diffuse and specular colours (RGBA, 0 … 1)
/// and the shininess (OpenGL's 0 … 128).
struct ModelMaterial {
    std::array<float, 4> ambient{0.1f, 0.1f, 0.1f, 1.0f};
    std::array<float, 4> diffuse{0.6f, 0.6f, 0.6f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.2f;
};

/// One mesh as the model file gives it: vertices (three floats each), faces as vertex numbers
/// with −1 ending each face (or strip), optional normals and per-face materials.
struct ModelMesh {
    enum class Primitive { Polygons, TriangleStrips };
    enum class NormalBinding { None, PerFace, PerVertex };

    Primitive primitive = Primitive::Polygons;
    bool wireframe = false;
    std::vector<float> vertices;
    std::vector<float> normals;
    NormalBinding normalBinding = NormalBinding::None;
    std::vector<int> faces;
    std::vector<int> faceMaterials; ///< one material number per face, or empty
    int material = -1;              ///< the mesh's material, −1 for the default one
};

/// One polygon or strip ready to draw: its material, its one normal (when it has one) and its
/// vertices (three floats each) in order.
struct ModelPrimitive {
    bool strip = false;
    bool wireframe = false;
    int material = -1;
    bool hasNormal = false;
    std::array<float, 3> normal{};
    std::vector<float> vertices;
};

/// The texts a scene shows about its model; the two scenes word them differently.
struct ModelMessages {
    const char* noFile;
    const char* badVersion;
    const char* underDevelopment;
    const char* generalError;
};
/// The system scene's texts.
inline constexpr ModelMessages kSystemSceneModelMessages{"No File Exist!!", "Incorrect 3DS version!!", "Under development",
                                                          "General Error"};
/// The user scene's texts.
inline constexpr ModelMessages kUserSceneModelMessages{"No File Exist!!", "Incorrect 3DS Version!!", "Under Development.",
                                                        "General error "};

/// The name of the model file in the data folder.
inline constexpr const char* kListenerModelFile = "listener.3ds";

/// The listener model of the 3D scenes, read from a 3DS file through Assimp and turned once
/// into the polygons the scene draws.
///
/// Nothing here ends the program: a file that is missing or cannot be read, one that is not a
/// 3DS file of version 3 or less, and a mesh that cannot be drawn each leave a message (each
/// text once per load) and the model without that part; the scene is then drawn without it.
class CListenerModel {
public:
    enum class Status { Empty, Loaded, NoFile, BadVersion };

    /// Reads the file, replacing what was loaded before.
    Status Load(const std::string& path, const ModelMessages& texts = kSystemSceneModelMessages);
    /// Takes meshes and materials as a model file would give them (the model's own check
    /// applies: broken meshes are left out with their message).
    void SetMeshes(std::vector<ModelMesh> meshes, std::vector<ModelMaterial> materials,
                   const ModelMessages& texts = kSystemSceneModelMessages);

    Status GetStatus() const { return m_status; }
    /// The texts to show for the last load, each once, in the order they arose.
    const std::vector<std::string>& Messages() const { return m_messages; }
    /// Counts loads, so a window knows when to build its drawing lists again.
    int Generation() const { return m_nGeneration; }

    const std::vector<ModelMesh>& Meshes() const { return m_meshes; }
    const std::vector<ModelMaterial>& Materials() const { return m_materials; }
    /// The material of a number; the default material for −1 or a number it does not have.
    const ModelMaterial& MaterialOf(int material) const;
    /// Everything that can be drawn, in the file's order.
    const std::vector<ModelPrimitive>& Primitives() const { return m_primitives; }
    /// The extents of the vertices drawn: minimum and maximum x, y, z.
    const std::array<float, 6>& Extents() const { return m_extents; }

private:
    void Clear();
    void Note(const char* text);
    void Prepare(const ModelMessages& texts);
    bool PrepareMesh(const ModelMesh& mesh, const ModelMessages& texts, std::vector<ModelPrimitive>& out);

    Status m_status = Status::Empty;
    std::vector<std::string> m_messages;
    std::vector<ModelMesh> m_meshes;
    std::vector<ModelMaterial> m_materials;
    std::vector<ModelPrimitive> m_primitives;
    std::array<float, 6> m_extents{};
    int m_nGeneration = 0;
};

/// Why a file cannot be a 3DS model of a version this program reads (empty when it can):
/// its first chunk must be the main chunk 0x4D4D, and a version chunk, when present, must
/// give 3 or less.
std::string Check3dsHeader(const std::string& bytes);

} // namespace velar
