/*
 * Tells the content loader how to fill a TrayPointsUc: its spawnPoints field is required and must
 * not be empty.
 */
#include "operation/RegisterContentTypes.h"

#include "operation/tray/TrayPointsUc.h"
#include "platform/content/TypeRegistry.h"

namespace Operation {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    registry.Behaviour<SceneComponents::TrayPointsUc>("SceneComponents.TrayPointsUc")
        .Field("spawnPoints", &SceneComponents::TrayPointsUc::spawnPoints)
        .Required()
        .NonEmpty();
}

}  // namespace Operation
