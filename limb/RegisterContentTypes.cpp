/*
 * Describes the limb scene's authored types to the content registry: the data asset, the entry
 * behaviour, the patient's anchors, the tools, the HUD, the old hand and the sounds. Each chain
 * pairs a content type name with a C++ type, then field names with member pointers, and the rules
 * after a field apply to that field. The tray, screw and screwdriver prefabs must also carry the
 * components the limb scene works with, and one custom check covers what single-field rules cannot
 * express.
 */
#include "limb/RegisterContentTypes.h"

#include "limb/Data/LimbData.h"
#include "limb/EcsLimbStartup.h"
#include "limb/SceneComponents/EmitterUc.h"
#include "limb/SceneComponents/HandUc.h"
#include "limb/SceneComponents/ScrewUc.h"
#include "limb/SceneComponents/ScrewdriverUc.h"
#include "limb/SceneComponents/SoundManager.h"
#include "limb/SceneComponents/SinewUc.h"
#include "limb/SceneComponents/SpringHandUc.h"
#include "limb/SceneComponents/ZombiePointsUc.h"
#include "operation/hud/HudContentAccess.h"
#include "operation/sound/SoundContentAccess.h"
#include "operation/tray/TrayPointsUc.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace Limb {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using Data::LimbData;
    using namespace SceneComponents;

    // A rule names no field, so it belongs to the Field just before it: a new Field slipped in
    // between cameraSpeed and its Range would take over the 0 to 10000 limit. The speeds and
    // spinDistance default to 0 in LimbData and their ranges start at 0, so it is Required that
    // insists on an authored value. The positions and rotations have zero defaults and carry no
    // Required, and neither do teeth and bloodPrefab, which the scene does not use. TrayPointsUc
    // needs its leading colons, because SceneComponents inside this namespace means Limb's own.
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
        .EachCarries<::SceneComponents::TrayPointsUc>()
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

    // These are the same four fields that VisitHandOver passes to the systems, so a newly authored
    // one needs an entry in both places.
    registry.Behaviour<EcsLimbStartup>("Limb.EcsLimbStartup")
        .Field("zombieData", &EcsLimbStartup::zombieData)
        .Required()
        .Field("mainCamera", &EcsLimbStartup::mainCamera)
        .Required()
        .Field("limbData", &EcsLimbStartup::limbData)
        .Required()
        .Field("emitterUc", &EcsLimbStartup::emitterUc)
        .Required();

    // Every anchor is required. The screw is drawn to screwPoint, for example, and the screwdriver
    // becomes ready only on reaching screwdriverPoint.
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

    // The registration is kept in a variable because the shared HUD fields are added by a separate
    // call, after which the chain resumes with the limb scene's own buttons and bar.
    auto hud = registry.Behaviour<EmitterUc>("Limb.SceneComponents.EmitterUc");
    Operation::HudContentAccess::AddFields(hud);
    hud.Field("attachButton", &EmitterUc::attachButton)
        .Required()
        .Field("barForeground", &EmitterUc::barForeground)
        .Required()
        .Field("barParent", &EmitterUc::barParent)
        .Required()
        .Field("nextButton", &EmitterUc::nextButton)
        .Required();

    // Nothing is authored on this behaviour, so the registration only ties its name to the type.
    registry.Behaviour<HandUc>("Limb.SceneComponents.HandUc");
    // The two ends and the spring hand are required, while thickness may be left out and is
    // limited to 0 to 1 when given.
    registry.Behaviour<SinewUc>("Limb.SceneComponents.SinewUc")
        .Field("from", &SinewUc::from)
        .Required()
        .Field("to", &SinewUc::to)
        .Required()
        .Field("springHand", &SinewUc::springHand)
        .Required()
        .Field("thickness", &SinewUc::thickness)
        .Range(0.0, 1.0);

    // The old hand pulls on its own body and spring; the stretch is measured from the
    // assembly's root, whose object goes when the torn hand has slid away.
    registry.Behaviour<SpringHandUc>("Limb.SceneComponents.SpringHandUc")
        .Field("particlePoint", &SpringHandUc::particlePoint)
        .Field("mainTransform", &SpringHandUc::mainTransform)
        .Required()
        .Field("springRigidbody", &SpringHandUc::springRigidbody)
        .Required()
        .Field("fixedJoint", &SpringHandUc::fixedJoint)
        .Required()
        .Check([](const SpringHandUc& hand, Platform::Content::CheckContext& context) {
            // Looks at the object carrying this behaviour, not at the one springRigidbody refers
            // to. The two tests are independent, so a missing body does not skip the test for the
            // spring.
            const Platform::GameObject& object = hand.gameObject();
            if (object.GetComponent<Platform::Rigidbody>() == nullptr)
                context.Fault("springRigidbody", "the spring hand's own object needs a Rigidbody");
            if (object.GetComponent<Platform::SpringJoint>() == nullptr)
                context.Fault("springRigidbody", "the spring hand's own object needs a SpringJoint");
        });

    // AddFields returns the registration here, so the limb scene's own clip lists chain straight
    // on after the shared sound fields. Required and NonEmpty are separate rules: the list has to
    // be authored and must also hold at least one clip.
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
