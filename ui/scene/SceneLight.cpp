/*
 * Sets the fixed-function light 0 and the global ambient level; GL_LIGHTING itself is left for the
 * caller to enable.
 */
#include "ui/scene/SceneLight.h"

#include <GL/gl.h>

namespace velar {

void PlaceSceneLight()
{
    // The last component, 0, makes this a direction rather than a place: the light falls in
    // parallel from there.
    const GLfloat position[] = {0.3f, 0.6f, 1.0f, 0.0f};
    const GLfloat ambient[] = {0.25f, 0.25f, 0.25f, 1.0f};
    const GLfloat diffuse[] = {0.75f, 0.75f, 0.75f, 1.0f};
    const GLfloat specular[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat modelAmbient[] = {0.15f, 0.15f, 0.15f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glEnable(GL_LIGHT0);
}

} // namespace velar
