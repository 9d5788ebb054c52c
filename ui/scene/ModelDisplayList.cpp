/*
 * Records the model's primitives once and replays them on later draws. Draw compares the stored
 * generation with the model's and calls Compile when they differ. The destructor makes no OpenGL
 * call, so Release has to run while the context is current.
 */
#include "ui/scene/ModelDisplayList.h"

#include <GL/gl.h>

#include "spatial/ListenerModel.h"

namespace velar {
namespace {

void SetMaterial(const ModelMaterial& m)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

} // namespace

CModelDisplayList::~CModelDisplayList() = default;

void CModelDisplayList::Release()
{
    if (m_list) glDeleteLists(m_list, 1);
    m_list = 0;
    m_nGeneration = -1;
}

void CModelDisplayList::Compile(const CListenerModel& model)
{
    if (!m_list) m_list = glGenLists(1);
    // The generation stays as it was, so the next Draw tries again.
    if (!m_list) return;
    glNewList(m_list, GL_COMPILE);
    // Material and polygon mode are recorded only when they change from one primitive to the next.
    int material = -2;
    bool wireframe = false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (const ModelPrimitive& p : model.Primitives()) {
        if (p.material != material) {
            material = p.material;
            SetMaterial(model.MaterialOf(material));
        }
        if (p.wireframe != wireframe) {
            wireframe = p.wireframe;
            glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
        }
        glBegin(p.strip ? GL_TRIANGLE_STRIP : GL_POLYGON);
        if (p.hasNormal) glNormal3fv(p.normal.data());
        // Three floats make a vertex; an incomplete rest is dropped, so 8 floats give 2 vertices.
        for (size_t i = 0; i + 2 < p.vertices.size(); i += 3) glVertex3fv(&p.vertices[i]);
        glEnd();
    }
    // Keeps a wireframe primitive at the end from affecting what is drawn after the list.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEndList();
    m_nGeneration = model.Generation();
    ++m_nCompilations;
}

void CModelDisplayList::Draw(const CListenerModel& model)
{
    if (m_nGeneration != model.Generation()) Compile(model);
    if (m_list && !model.Primitives().empty()) glCallList(m_list);
}

} // namespace velar
