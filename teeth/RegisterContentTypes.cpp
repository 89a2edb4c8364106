/*
 * Tells the type registry which asset and behaviours the teeth scene's content can name, which
 * member each field name fills and which constraints it carries. Each chain opens with a type and
 * its content name; a Field call binds a name to a member, and the calls after it qualify that
 * field until the next Field. Fields shared with other operations, for the HUD and the sounds, are
 * added by helpers ahead of this scene's own. The tray and tooth counts come from constants of the
 * classes that own them, so content checks and play follow the same numbers.
 */
#include "teeth/RegisterContentTypes.h"

#include <string>

#include "operation/hud/HudContentAccess.h"
#include "operation/sound/SoundContentAccess.h"
#include "operation/tray/TrayPointsUc.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "shell/SceneComponents/TeethIformation.h"
#include "teeth/Data/TeethData.h"
#include "teeth/EcsTeethStartup.h"
#include "teeth/SceneComponents/EmitterUc.h"
#include "teeth/SceneComponents/HammerUc.h"
#include "teeth/SceneComponents/RagdollHandUc.h"
#include "teeth/SceneComponents/SoundManager.h"
#include "teeth/SceneComponents/TeethProgressUc.h"
#include "teeth/SceneComponents/TeethUc.h"
#include "teeth/SceneComponents/ToothUc.h"
#include "teeth/SceneComponents/ZombiePointsUc.h"
#include "teeth/Systems/TraySystem.h"

namespace Teeth {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using Data::TeethData;
    using namespace SceneComponents;

    // The teeth list may hold more sets than the tray shows but not fewer than TeethOffered, since
    // distinct ones are drawn from it. Each set needs a TeethIformation to say which teeth the
    // patient will wear, and a BoxCollider so that rays can pick it up.
    registry.Asset<TeethData>("Teeth.Data.TeethData")
        .Field("zombiePosition", &TeethData::zombiePosition)
        .Field("hammerPrefab", &TeethData::hammerPrefab)
        .Required()
        .Field("hammerPosition", &TeethData::hammerPosition)
        .Field("hammerSpeed", &TeethData::hammerSpeed)
        .Required()
        .Range(0.0, 1.0e4)
        .Field("xRange", &TeethData::xRange)
        .Required()
        .Range(0.0, 1.0e3)
        .Field("trayPrefab", &TeethData::trayPrefab)
        .Required()
        .EachCarries<::SceneComponents::TrayPointsUc>()
        .Check([](const Platform::Ref<Platform::GameObject>& tray, const std::string& field,
                  Platform::Content::CheckContext& context) {
            // Three sets are drawn, one per spawn point: the tray needs exactly three.
            const Platform::GameObject* object = tray.Get();
            // An unresolved tray and a tray without the component both end as null here.
            const auto* points = object ? object->GetComponent<::SceneComponents::TrayPointsUc>() : nullptr;
            // The count is compared only when there is a list to count; Required and EachCarries
            // above deal with the other cases. A tray with four points is reported as needing
            // exactly 3 and having 4.
            if (points != nullptr &&
                points->spawnPoints.size() != static_cast<std::size_t>(Systems::TraySystem::TeethOffered))
                context.Fault(field, "the teeth tray needs exactly " +
                                         std::to_string(Systems::TraySystem::TeethOffered) + " spawn points, has " +
                                         std::to_string(points->spawnPoints.size()));
        })
        .Field("trayStartPosition", &TeethData::trayStartPosition)
        .Field("trayPosition", &TeethData::trayPosition)
        .Field("cameraStartPosition", &TeethData::cameraStartPosition)
        .Field("cameraStartRotation", &TeethData::cameraStartRotation)
        .Field("cameraTeethPosition", &TeethData::cameraTeethPosition)
        .Field("cameraTeethRotation", &TeethData::cameraTeethRotation)
        .Field("cameraInsertPosition", &TeethData::cameraInsertPosition)
        .Field("cameraInsertRotation", &TeethData::cameraInsertRotation)
        .Field("cameraSpeed", &TeethData::cameraSpeed)
        .Required()
        .Range(0.0, 1.0e4)
        .Field("teeth", &TeethData::teeth)
        .Required()
        .AtLeast(static_cast<std::size_t>(Systems::TraySystem::TeethOffered))
        .EachCarries<::SceneComponents::TeethIformation>()
        .EachCarries<Platform::BoxCollider>();

    // The startup passes all four on to the systems, and zombieData also to ZombieManager, whose
    // getters throw without it.
    registry.Behaviour<EcsTeethStartup>("Teeth.EcsTeethStartup")
        .Field("zombieData", &EcsTeethStartup::zombieData)
        .Required()
        .Field("mainCamera", &EcsTeethStartup::mainCamera)
        .Required()
        .Field("teethData", &EcsTeethStartup::teethData)
        .Required()
        .Field("emitterUc", &EcsTeethStartup::emitterUc)
        .Required();

    // The animator is the one field here without Required, so code that uses it must allow for an
    // unset reference.
    registry.Behaviour<ZombiePointsUc>("Teeth.SceneComponents.ZombiePointsUc")
        .Field("teethPoint", &ZombiePointsUc::teethPoint)
        .Required()
        .Field("handPoint", &ZombiePointsUc::handPoint)
        .Required()
        .Field("teethProgress", &ZombiePointsUc::teethProgress)
        .Required()
        .Field("animator", &ZombiePointsUc::animator)
        .Field("eyeLeft", &ZombiePointsUc::eyeLeft)
        .Required()
        .Field("eyeRight", &ZombiePointsUc::eyeRight)
        .Required();

    // The hammer phase ends once no more than TeethMayStay are left.
    registry.Behaviour<TeethProgressUc>("Teeth.SceneComponents.TeethProgressUc")
        .OwnChildCountAbove(TeethProgressUc::TeethMayStay);

    // HammerUc and ToothUc register a name and no fields, so there is nothing to author on them.
    registry.Behaviour<HammerUc>("Teeth.SceneComponents.HammerUc");
    registry.Behaviour<ToothUc>("Teeth.SceneComponents.ToothUc");

    // toothStrength must be given but has no range here, while lifetime may be left out and is
    // bounded to 0 to 60 when given.
    registry.Behaviour<TeethUc>("Teeth.SceneComponents.TeethUc")
        .Field("toothStrength", &TeethUc::toothStrength)
        .Required()
        .Field("lifetime", &TeethUc::lifetime)
        .Range(0.0, 60.0);

    // The joint is not Required, so a hand without one is accepted.
    registry.Behaviour<RagdollHandUc>("Teeth.SceneComponents.RagdollHandUc").Field("joint", &RagdollHandUc::joint);

    // The chain is held in a variable so that the helper's shared widgets and this scene's two
    // buttons land on the same registration.
    auto hud = registry.Behaviour<EmitterUc>("Teeth.SceneComponents.EmitterUc");
    Operation::HudContentAccess::AddFields(hud);
    hud.Field("chooseThisButton", &EmitterUc::chooseThisButton)
        .Required()
        .Field("nextButton", &EmitterUc::nextButton)
        .Required();

    // Here the helper's result carries the chain on. NonEmpty asks for more than Required: a clip
    // list that is present but holds nothing is refused too.
    Operation::SoundContentAccess::AddFields(registry.Behaviour<SoundManager>("Teeth.SceneComponents.SoundManager"))
        .Field("hammerClips", &SoundManager::hammerClips)
        .Required()
        .NonEmpty()
        .Field("brokenTeethClips", &SoundManager::brokenTeethClips)
        .Required()
        .NonEmpty();
}

}  // namespace Teeth
