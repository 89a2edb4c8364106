/*
 * Tells the content registry how authored data maps onto this scene's C++ types. Each type is
 * registered under a text name, and its fields are tied to member pointers together with the rules
 * their values must meet. The HUD and sound types first get their shared fields from the operation
 * helpers. Nothing is loaded here; the registry passed in just receives the descriptions.
 */
#include "trepanation/RegisterContentTypes.h"

#include "operation/hud/HudContentAccess.h"
#include "operation/sound/SoundContentAccess.h"
#include "operation/tray/TrayPointsUc.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "trepanation/Data/TrepanationData.h"
#include "trepanation/EcsTrepanationStartup.h"
#include "trepanation/SceneComponents/BrainTriggerUc.h"
#include "trepanation/SceneComponents/EmitterUc.h"
#include "trepanation/SceneComponents/SoundManager.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation {

// The text names are the link to authored content and are independent of the C++ names: renaming a
// member leaves content valid, while changing a string means changing the content too. A rule such
// as Required or Range belongs to the Field just before it, so a new field must not be slipped in
// between the two.
void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using Data::TrepanationData;
    using namespace SceneComponents;
    using T = TrepanationData;

    // Positions and rotations carry no rule, so leaving them out keeps the zero vectors of the
    // class. Speeds and the staple count are required because their default of 0 would stop all
    // movement or leave nothing to staple; the count must lie in 1..1000. The tray must carry its
    // points, and each spare item a box collider, since rays pick it up by that. The leading :: on
    // TrayPointsUc matters: inside this namespace, a plain SceneComponents would mean
    // Trepanation's own.
    registry.Asset<TrepanationData>("Trepanation.Data.TrepanationData")
        .Field("teethPrefab", &T::teethPrefab)
        .Field("teethPrefabTop", &T::teethPrefabTop)
        .Required()
        .Field("teethPrefabBottom", &T::teethPrefabBottom)
        .Required()
        .Field("zombiePosition", &T::zombiePosition)
        .Field("zombieRotation", &T::zombieRotation)
        .Field("zombieRotateSpeed", &T::zombieRotateSpeed)
        .Required()
        .Range(0.0, 1.0e5)
        .Field("cameraStartPosition", &T::cameraStartPosition)
        .Field("cameraStartRotation", &T::cameraStartRotation)
        .Field("cameraTrepanationPosition", &T::cameraTrepanationPosition)
        .Field("cameraTrepanationRotation", &T::cameraTrepanationRotation)
        .Field("cameraExtractionPosition", &T::cameraExtractionPosition)
        .Field("cameraExtractionRotation", &T::cameraExtractionRotation)
        .Field("cameraInsertPosition", &T::cameraInsertPosition)
        .Field("cameraInsertRotation", &T::cameraInsertRotation)
        .Field("cameraSpeed", &T::cameraSpeed)
        .Required()
        .Range(0.0, 1.0e4)
        .Field("grinderGameObject", &T::grinderGameObject)
        .Required()
        .Field("grinderStartPosition", &T::grinderStartPosition)
        .Field("grinderEndPosition", &T::grinderEndPosition)
        .Field("grinderRotation", &T::grinderRotation)
        .Field("grinderUseRotation", &T::grinderUseRotation)
        .Field("grinderShiftPosition", &T::grinderShiftPosition)
        .Field("grinderUseShiftPosition", &T::grinderUseShiftPosition)
        .Field("trayGameObject", &T::trayGameObject)
        .Required()
        .EachCarries<::SceneComponents::TrayPointsUc>()
        .Field("trayStartPosition", &T::trayStartPosition)
        .Field("trayInsertPosition", &T::trayInsertPosition)
        .Field("trayRotation", &T::trayRotation)
        .Field("trayItems", &T::trayItems)
        .Required()
        .NonEmpty()
        .EachCarries<Platform::BoxCollider>()
        .Field("staplerGameObject", &T::staplerGameObject)
        .Required()
        .Field("staplerStartPosition", &T::staplerStartPosition)
        .Field("staplerEndPosition", &T::staplerEndPosition)
        .Field("staplerRotation", &T::staplerRotation)
        .Field("staplerUseRotation", &T::staplerUseRotation)
        .Field("staplerShiftPosition", &T::staplerShiftPosition)
        .Field("staplerUseShiftPosition", &T::staplerUseShiftPosition)
        .Field("staplesCount", &T::staplesCount)
        .Required()
        .Range(1.0, 1.0e3)
        .Field("stapleGameObject", &T::stapleGameObject)
        .Required()
        .Field("stapleShiftPosition", &T::stapleShiftPosition)
        .Field("stapleShiftRotation", &T::stapleShiftRotation);

    // All four fields are required, as they are exactly what VisitHandOver passes to the systems.
    // A field added there needs an entry here as well before content can set it.
    registry.Behaviour<EcsTrepanationStartup>("Trepanation.EcsTrepanationStartup")
        .Field("zombieData", &EcsTrepanationStartup::zombieData)
        .Required()
        .Field("trepanationCamera", &EcsTrepanationStartup::trepanationCamera)
        .Required()
        .Field("trepanationData", &EcsTrepanationStartup::trepanationData)
        .Required()
        .Field("emitterUc", &EcsTrepanationStartup::emitterUc)
        .Required();

    // Every anchor is required, so a patient with one missing breaks a rule of its description and
    // doesn't rely on each system to check for it.
    registry.Behaviour<ZombiePointsUc>("Trepanation.SceneComponents.ZombiePointsUc")
        .Field("headPoint", &ZombiePointsUc::headPoint)
        .Required()
        .Field("cupOfHeadTransform", &ZombiePointsUc::cupOfHeadTransform)
        .Required()
        .Field("brainTriggerUc", &ZombiePointsUc::brainTriggerUc)
        .Required()
        .Field("headInsertPoint", &ZombiePointsUc::headInsertPoint)
        .Required()
        .Field("teethPointTop", &ZombiePointsUc::teethPointTop)
        .Required()
        .Field("teethPointBottom", &ZombiePointsUc::teethPointBottom)
        .Required()
        .Field("handPoint", &ZombiePointsUc::handPoint)
        .Required()
        .Field("animator", &ZombiePointsUc::animator)
        .Required()
        .Field("eyeLeft", &ZombiePointsUc::eyeLeft)
        .Required()
        .Field("eyeRight", &ZombiePointsUc::eyeRight)
        .Required();

    // It has no authored fields, but still needs its name registered so that content can refer to
    // it.
    registry.Behaviour<BrainTriggerUc>("Trepanation.SceneComponents.BrainTriggerUc");

    // Only the shared HUD fields are described; the access helper adds them, and this scene has
    // none of its own to add.
    Operation::HudContentAccess::AddFields(registry.Behaviour<EmitterUc>("Trepanation.SceneComponents.EmitterUc"));

    // The helper returns the description it was given, so the scene's own clips continue the same
    // chain. Each list must hold at least one clip, so that there is something to pick when its
    // sound is due.
    Operation::SoundContentAccess::AddFields(
        registry.Behaviour<SoundManager>("Trepanation.SceneComponents.SoundManager"))
        .Field("grinderToolClips", &SoundManager::grinderToolClips)
        .Required()
        .NonEmpty()
        .Field("cupOfHeadClips", &SoundManager::cupOfHeadClips)
        .Required()
        .NonEmpty()
        .Field("staplerClips", &SoundManager::staplerClips)
        .Required()
        .NonEmpty();
}

}  // namespace Trepanation
