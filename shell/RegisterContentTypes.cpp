/*
 * Tells the content registry which shell types content files may name and which C++ member each
 * field name fills. A chain starts with a type, Field adds a field, and the rules after it, such
 * as Required or Range, belong to that field, so their place in the chain matters. The strings are
 * the names used in content files, separate from the C++ names: a member can be renamed freely,
 * but changing its string breaks the files that use it.
 */
#include "shell/RegisterContentTypes.h"

#include "platform/content/TypeRegistry.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/HandIndexUc.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ShaderTest.h"
#include "shell/SceneComponents/StandInSceneUc.h"
#include "shell/SceneComponents/TeethIformation.h"
#include "shell/SceneComponents/TeethManager.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace Shell {

void RegisterContentTypes(Platform::Content::TypeRegistry& registry) {
    using namespace SceneComponents;
    using Settings = Data::ZombieData::ZombieSettingsStruct;

    // Neither half carries a rule of its own; the behaviour below requires teethStruct as a whole.
    registry.Struct<TeethIformation::TeethStruct>("SceneComponents.TeethIformation.TeethStruct")
        .Field("teethTop", &TeethIformation::TeethStruct::teethTop)
        .Field("teethBottom", &TeethIformation::TeethStruct::teethBottom);
    registry.Behaviour<TeethIformation>("SceneComponents.TeethIformation")
        .Field("teethStruct", &TeethIformation::teethStruct)
        .Required();
    // handId is checked twice: here against fixed bounds, and below, through EachIndexWithin,
    // against the length of the patient's own handPrefab list. Example: with three entries there,
    // a tray hand with handId 2 fits and one with handId 3 does not, though both pass this range.
    registry.Behaviour<HandIndexUc>("SceneComponents.HandIndexUc")
        .Field("handId", &HandIndexUc::handId)
        .Required()
        .Range(0, 1000);

    // Every hand the limb tray offers must name an entry of its patient's hand list.
    registry.Struct<Settings>("Data.ZombieData.ZombieSettingsStruct")
        .Field("name", &Settings::name)
        .Field("zombieTeethPrefab", &Settings::zombieTeethPrefab)
        .Required()
        .Field("zombieLimbPrefab", &Settings::zombieLimbPrefab)
        .Required()
        .Field("zombieTrepanationPrefab", &Settings::zombieTrepanationPrefab)
        .Required()
        .Field("trayHandPrefabs", &Settings::trayHandPrefabs)
        .Required()
        .NonEmpty()
        .EachIndexWithin<HandIndexUc>("handId", "handPrefab")
        .Field("handPrefab", &Settings::handPrefab)
        .Required()
        .NonEmpty()
        .Field("zombieAvatar", &Settings::zombieAvatar)
        .Required()
        .Field("springHand", &Settings::springHand)
        .Required()
        .Field("hand", &Settings::hand)
        .Required();
    // MaxZombieIndex is the last index used, so the list needs one entry more: 4 asks for 5. Using
    // the constant keeps this check in step with it.
    registry.Asset<Data::ZombieData>("Data.ZombieData")
        .Field("zombieSettings", &Data::ZombieData::zombieSettings)
        .Required()
        .AtLeast(static_cast<std::size_t>(ZombieManager::MaxZombieIndex + 1));

    registry.Behaviour<AnalyticsManager>("SceneComponents.AnalyticsManager").Field("debug", &AnalyticsManager::debug);
    // Registered without fields: content can place the component by name but has nothing to set on
    // it.
    registry.Behaviour<LevelManager>("SceneComponents.LevelManager");
    // Required applies to meshRenderer alone; shader may be left out.
    registry.Behaviour<ShaderTest>("SceneComponents.ShaderTest")
        .Field("shader", &ShaderTest::shader)
        .Field("meshRenderer", &ShaderTest::meshRenderer)
        .Required();
    registry.Behaviour<TeethManager>("SceneComponents.TeethManager");
    // A new enumerator also needs a pair here before content files can name it.
    registry.Enum<StandInSceneUc::Operation>("SceneComponents.StandInSceneUc.Operation",
                                             {{"None", StandInSceneUc::Operation::None},
                                              {"Limb", StandInSceneUc::Operation::Limb},
                                              {"Trepanation", StandInSceneUc::Operation::Trepanation}});
    // Only continueButton is required, since the rule comes before the other two fields are added.
    registry.Behaviour<StandInSceneUc>("SceneComponents.StandInSceneUc")
        .Field("continueButton", &StandInSceneUc::continueButton)
        .Required()
        .Field("returnToGameplay", &StandInSceneUc::returnToGameplay)
        .Field("operation", &StandInSceneUc::operation);
}

}  // namespace Shell
