#include "limb/RegisterContentTypes.h"

#include "limb/Data/LimbData.h"
#include "limb/EcsLimbStartup.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "limb/SceneComponents/ScrewUc.h"
#include "limb/SceneComponents/ScrewdriverUc.h"
#include "limb/SceneComponents/SoundManager.h"
#include "limb/SceneComponents/ZombiePointsUc.h"
#include "operation/hud/HudContentAccess.h"
#include "operation/sound/SoundContentAccess.h"
#include "platform/content/TypeRegistry.h"

namespace Limb {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using Data::LimbData;
    using namespace SceneComponents;

    registry.Asset<LimbData>("Limb.Data.LimbData")
        .Field("zombiePosition", &LimbData::zombiePosition)
        .Field("zombieRotation", &LimbData::zombieRotation)
        .Field("teeth", &LimbData::teeth)
        .Field("teethTop", &LimbData::teethTop)
        .Required()
        .Field("teethBottom", &LimbData::teethBottom)
        .Required()
        .Field("cameraStartPosition", &LimbData::cameraStartPosition)
        .Field("cameraStartRotation", &LimbData::cameraStartRotation)
        .Field("cameraDetachPosition", &LimbData::cameraDetachPosition)
        .Field("cameraDetachRotation", &LimbData::cameraDetachRotation)
        .Field("cameraSelectPosition", &LimbData::cameraSelectPosition)
        .Field("cameraSelectRotation", &LimbData::cameraSelectRotation)
        .Field("cameraScrewPosition", &LimbData::cameraScrewPosition)
        .Field("cameraScrewRotation", &LimbData::cameraScrewRotation)
        .Field("cameraSpeed", &LimbData::cameraSpeed)
        .Required()
        .Range(0.0, 1.0e4)
        .Field("tray", &LimbData::tray)
        .Required()
        .Field("traySpeed", &LimbData::traySpeed)
        .Required()
        .Range(0.0, 1.0e4)
        .Field("trayStartPosition", &LimbData::trayStartPosition)
        .Field("trayPosition", &LimbData::trayPosition)
        .Field("bloodPrefab", &LimbData::bloodPrefab)
        .Field("screwPrefab", &LimbData::screwPrefab)
        .Required()
        .EachCarries<ScrewUc>()
        .Field("screwPosition", &LimbData::screwPosition)
        .Field("screwdriverPrefab", &LimbData::screwdriverPrefab)
        .Required()
        .EachCarries<ScrewdriverUc>()
        .Field("screwdriverPosition", &LimbData::screwdriverPosition)
        .Field("rotationSpeed", &LimbData::rotationSpeed)
        .Required()
        .Range(0.0, 1.0e5)
        .Field("spinDistance", &LimbData::spinDistance)
        .Required()
        .Range(0.0, 1.0e3);

    registry.Behaviour<EcsLimbStartup>("Limb.EcsLimbStartup")
        .Field("zombieData", &EcsLimbStartup::zombieData)
        .Required()
        .Field("mainCamera", &EcsLimbStartup::mainCamera)
        .Required()
        .Field("limbData", &EcsLimbStartup::limbData)
        .Required()
        .Field("emitterUc", &EcsLimbStartup::emitterUc)
        .Required();

    registry.Behaviour<ZombiePointsUc>("Limb.SceneComponents.ZombiePointsUc")
        .Field("startHandPoint", &ZombiePointsUc::startHandPoint)
        .Required()
        .Field("handPoint", &ZombiePointsUc::handPoint)
        .Required()
        .Field("screwPoint", &ZombiePointsUc::screwPoint)
        .Required()
        .Field("screwdriverPoint", &ZombiePointsUc::screwdriverPoint)
        .Required()
        .Field("animator", &ZombiePointsUc::animator)
        .Required()
        .Field("rigidbodyBodyBone", &ZombiePointsUc::rigidbodyBodyBone)
        .Required()
        .Field("teethPointTop", &ZombiePointsUc::teethPointTop)
        .Required()
        .Field("teethPointBottom", &ZombiePointsUc::teethPointBottom)
        .Required()
        .Field("eyeLeft", &ZombiePointsUc::eyeLeft)
        .Required()
        .Field("eyeRight", &ZombiePointsUc::eyeRight)
        .Required();

    registry.Behaviour<ScrewUc>("Limb.SceneComponents.ScrewUc")
        .Field("spinTransform", &ScrewUc::spinTransform)
        .Required();
    registry.Behaviour<ScrewdriverUc>("Limb.SceneComponents.ScrewdriverUc")
        .Field("spinTransform", &ScrewdriverUc::spinTransform)
        .Required();

    Operation::HudContentAccess::AddFields(registry.Behaviour<EmitterUc>("Limb.SceneComponents.EmitterUc"));

    Operation::SoundContentAccess::AddFields(registry.Behaviour<SoundManager>("Limb.SceneComponents.SoundManager"))
        .Field("detachClips", &SoundManager::detachClips)
        .Required()
        .NonEmpty()
        .Field("screamClips", &SoundManager::screamClips)
        .Required()
        .NonEmpty()
        .Field("screwdriverClips", &SoundManager::screwdriverClips)
        .Required()
        .NonEmpty();
}

}  // namespace Limb
