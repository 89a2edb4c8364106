/*
 * Describes the office's scene types to the content loader: the name of each field, the member it
 * fills, whether it is required and which values it may take. Rules that a range cannot express
 * are callbacks that report through the CheckContext, at the path of the offending field. Several
 * of them protect assumptions made by LocationManager, ShowObjectUc and the systems at run time,
 * so a change there may need a matching change here.
 */
#include "office/RegisterContentTypes.h"

#include <cstdio>
#include <map>
#include <string>

#include "office/Data/OfficeData.h"
#include "office/EcsOfficeStartup.h"
#include "office/SceneComponents/EmitterUc.h"
#include "office/SceneComponents/LocationManager.h"
#include "office/SceneComponents/ShowObjectUc.h"
#include "office/Systems/EmitterSystem.h"
#include "platform/content/TypeRegistry.h"

namespace Office {
namespace {

using ::SceneComponents::LocationManager;

// Costs are held as int. This limit stays below 2,147,483,647, the largest 32-bit value, so a cost
// in range fits.
constexpr double MaxCost = 1.0e9;

// Formats a value for a fault message. With %g, 12.5 reads "12.5", where std::to_string would give
// "12.500000"; at most six significant digits are kept, so 32 characters are ample.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The list shape the office relies on: no piece is shown by two upgrades (it
// would be bought twice), and decor, which opens after the third furniture
// upgrade, needs that many furniture upgrades to be reachable at all.
void CheckUpgradeLists(const LocationManager& location, Platform::Content::CheckContext& context) {
    // Maps each shown piece to the path of the upgrade that first shows it. Both walks share the
    // map, so a piece in furniture entry 2 and again in decor entry 0 is reported at
    // "/decorSettings/0/showGameObject", naming the furniture path.
    std::map<const Platform::GameObject*, std::string> shownBy;
    const auto walk = [&](const std::vector<LocationManager::ReplaceStruct>& list, const char* field) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Platform::GameObject* piece = list[i].showGameObject.Get();
            // Empty references must be skipped, or two of them would share the null key and count
            // as one piece shown twice.
            if (!piece) continue;
            const std::string at = std::string("/") + field + "/" + std::to_string(i) + "/showGameObject";
            // emplace leaves an existing entry alone, so a third use of a piece still names the
            // first.
            const auto [known, fresh] = shownBy.emplace(piece, at);
            if (!fresh)
                context.FaultAt(at, context.Describe(*piece) + " is already shown by the upgrade at " + known->second);
            // Run as a swap in AnimateSystem, such a pair would not normally finish: what one
            // frame grows, the next sees as an old piece still visible and shrinks again.
            if (list[i].hideGameObject.Get() == piece) context.FaultAt(at, "an upgrade cannot hide the piece it shows");
        }
    };
    walk(location.furnitureSettings, "furnitureSettings");
    walk(location.decorSettings, "decorSettings");
    const auto unlock = static_cast<std::size_t>(Systems::EmitterSystem::DecorUnlockLevel);
    // An empty decor list passes whatever the furniture count. The threshold comes from
    // EmitterSystem, so changing it there moves this check as well.
    if (!location.decorSettings.empty() && location.furnitureSettings.size() < unlock)
        context.Fault("furnitureSettings", "decor opens after " + std::to_string(unlock) +
                                               " furniture upgrades: needs at least " + std::to_string(unlock) +
                                               " entries, has " + std::to_string(location.furnitureSettings.size()));
}

}  // namespace

// Required, Range and Check apply to the field named just before them, so a new field must go
// after the whole group, not inside it.
void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using Data::OfficeData;
    using Replace = LocationManager::ReplaceStruct;
    using Materials = LocationManager::RoomMaterialsStruct;
    using Row = SceneComponents::EmitterUc::UpgradeButtonStruct;
    using SceneComponents::EmitterUc;

    // The limit on scaleSpeed follows from ShowObjectUc: at a rate of 5 a full-size piece shrinks
    // away in 0.2 s, exactly the time the grower takes to climb from -1 to 0.
    registry.Asset<OfficeData>("Office.Data.OfficeData")
        .Field("cameraStartPosition", &OfficeData::cameraStartPosition)
        .Field("cameraStartAngle", &OfficeData::cameraStartAngle)
        .Range(-360.0, 360.0)
        .Field("minAngle", &OfficeData::minAngle)
        .Required()
        .Range(-360.0, 360.0)
        .Field("maxAngle", &OfficeData::maxAngle)
        .Required()
        .Range(-360.0, 360.0)
        // A camera that does not move never arrives, and a purchase's flight would never end.
        .Field("cameraSpeed", &OfficeData::cameraSpeed)
        .Required()
        .Range(0.01, 1.0e4)
        .Field("lookDistance", &OfficeData::lookDistance)
        // A swap's old piece shrinks while the new one waits to grow in (ShowObjectUc):
        // faster, and the new piece would be grown and then set back by the grower.
        .Field("scaleSpeed", &OfficeData::scaleSpeed)
        .Required()
        .Range(0.01, ::SceneComponents::ShowObjectUc::GrowRate)
        .Check([](const OfficeData& data, Platform::Content::CheckContext& context) {
            // The ranges limit each angle alone; this compares the two. Equal angles pass, while
            // 30 and -30 end the message with "has 30 > -30".
            if (data.minAngle > data.maxAngle)
                context.Fault("maxAngle", "the sway needs minAngle <= maxAngle, has " + Number(data.minAngle) + " > " +
                                              Number(data.maxAngle));
        });

    // These are the fields VisitHandOver passes to the systems, and AnimateSystem requires the
    // data asset in its Init.
    registry.Behaviour<EcsOfficeStartup>("Office.EcsOfficeStartup")
        .Field("officeCamera", &EcsOfficeStartup::officeCamera)
        .Required()
        .Field("officeData", &EcsOfficeStartup::officeData)
        .Required()
        .Field("emitterUc", &EcsOfficeStartup::emitterUc)
        .Required();

    // One description serves all three upgrade rows of the HUD.
    registry.Struct<Row>("Office.SceneComponents.EmitterUc.UpgradeButtonStruct")
        .Field("button", &Row::button)
        .Required()
        .Field("costText", &Row::costText)
        .Required()
        .Field("levelText", &Row::levelText)
        .Required();
    registry.Behaviour<EmitterUc>("Office.SceneComponents.EmitterUc")
        .Field("moneyText", &EmitterUc::moneyText)
        .Required()
        .Field("nextDayButton", &EmitterUc::nextDayButton)
        .Required()
        .Field("furnitureUpgrade", &EmitterUc::furnitureUpgrade)
        .Required()
        .Field("decorUpgrade", &EmitterUc::decorUpgrade)
        .Required()
        .Field("interiorUpgrade", &EmitterUc::interiorUpgrade)
        .Required();

    // hideGameObject may be left out for an upgrade that replaces nothing, because LocationManager
    // skips empty references when scaling.
    registry.Struct<Replace>("SceneComponents.LocationManager.ReplaceStruct")
        .Field("hideGameObject", &Replace::hideGameObject)
        .Field("showGameObject", &Replace::showGameObject)
        .Required()
        .Check([](const Platform::Ref<Platform::GameObject>& piece, const std::string& field,
                  Platform::Content::CheckContext& context) {
            // No step hides an unbought piece: it must wait out of sight from the start.
            const Platform::GameObject* object = piece.Get();
            // The comparison is exact on all three axes, so 0.001 or (0, 0, 1) is a fault. An
            // empty reference is left to Required.
            if (object && object->transform().LocalScale() != glm::vec3(0.0f))
                context.Fault(field, context.Describe(*object) + " must be authored at scale 0 until it is bought");
        })
        .Field("cameraPosition", &Replace::cameraPosition)
        .Field("cameraRotation", &Replace::cameraRotation)
        .Field("cost", &Replace::cost)
        .Required()
        .Range(0.0, MaxCost);
    // All five materials are required because ApplyInterior replaces the renderer's whole list.
    // The cost is optional, as entry 0 has no use for one.
    registry.Struct<Materials>("SceneComponents.LocationManager.RoomMaterialsStruct")
        .Field("floorMaterial", &Materials::floorMaterial)
        .Required()
        .Field("roofMaterial", &Materials::roofMaterial)
        .Required()
        .Field("leftWallMaterial", &Materials::leftWallMaterial)
        .Required()
        .Field("rightWallMaterial", &Materials::rightWallMaterial)
        .Required()
        .Field("cornerMaterial", &Materials::cornerMaterial)
        .Required()
        .Field("cost", &Materials::cost)
        .Range(0.0, MaxCost);
    // The three lists may be empty: piece levels then clamp to 0 and the room keeps its authored
    // materials.
    registry.Behaviour<LocationManager>("SceneComponents.LocationManager")
        .Field("roomMeshRenderer", &LocationManager::roomMeshRenderer)
        .Required()
        .Check([](const Platform::Ref<Platform::MeshRenderer>& room, const std::string& field,
                  Platform::Content::CheckContext& context) {
            const Platform::MeshRenderer* renderer = room.Get();
            // ApplyInterior always assigns exactly this many materials, one per slot, so the
            // authored renderer has to have the same number.
            if (renderer && renderer->materials.size() != LocationManager::MaterialSlots)
                context.Fault(field, "the room renderer needs " + std::to_string(LocationManager::MaterialSlots) +
                                         " material slots, has " + std::to_string(renderer->materials.size()));
        })
        .Field("furnitureSettings", &LocationManager::furnitureSettings)
        .Field("decorSettings", &LocationManager::decorSettings)
        // Entry 0 is the room as it starts.
        .Field("roomMaterials", &LocationManager::roomMaterials)
        .Check(CheckUpgradeLists);
}

}  // namespace Office
