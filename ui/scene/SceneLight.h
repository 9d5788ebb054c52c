#pragma once

namespace velar {

/// The 3D scenes' one light, placed in eye space above and behind the viewer's shoulder, so it
/// turns with the camera and the balls' faces toward the viewer are always lit. Call with the
/// model-view matrix at the identity; it is left so.
void PlaceSceneLight();

} // namespace velar
