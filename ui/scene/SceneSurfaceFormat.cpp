/*
 * Sets the default surface format that OpenGL widgets created later take up, with 24 depth bits
 * and 8 bits per colour channel.
 */
#include "ui/scene/SceneSurfaceFormat.h"

#include <QSurfaceFormat>

namespace velar {

void UseSceneSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

} // namespace velar
