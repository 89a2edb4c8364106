/*
 * Registers the tray's spawn-point behaviour with the content registry, requiring a spawnPoints
 * list that is present and not empty.
 */
#include "frame/RegisterContentTypes.h"

#include "frame/tray/TrayPointsUc.h"
#include "platform/content/TypeRegistry.h"

namespace Frame {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    registry.Behaviour<SceneComponents::TrayPointsUc>("SceneComponents.TrayPointsUc")
        .Field("spawnPoints", &SceneComponents::TrayPointsUc::spawnPoints).Required().NonEmpty();
}

}  // namespace Frame
