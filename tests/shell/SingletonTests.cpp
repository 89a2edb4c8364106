/*
 * Checks how the two singleton bases find, create, keep and lose their objects. Instance first
 * looks for an existing object and makes one named after the type when there is none. A Singleton
 * is moved to the persistent scene on access and survives loads, while a SingletonDestroy stays in
 * the active scene and goes with it. The tests tell an authored object from a created one by its
 * name and by field values that differ from the defaults.
 */
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "shell/Extension/Singleton.h"
#include "shell/Extension/SingletonDestroy.h"
#include "shell/SceneComponents/AnalyticsManager.h"
#include "shell/SceneComponents/GameManager.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/MoneyManager.h"
#include "tests/shell/ShellFixture.h"

// Named, not anonymous: the created object's name carries the namespace.
namespace ShellTest {

class PerSceneService final : public Extension::SingletonDestroy<PerSceneService> {
public:
    // Stays 0 on a created service; the authored one gets 7, so the value shows which object a
    // lookup returned.
    int value = 0;
};

// Asks for itself while the lookup that creates it is still running.
class SelfAskingService final : public Extension::Singleton<SelfAskingService> {
public:
    // Instance has not returned yet at this point. If the new object could not be found already,
    // this call would make a second one, whose Awake would ask again.
    void Awake() override { seenInAwake = &Instance(); }
    SelfAskingService* seenInAwake = nullptr;
};

namespace {

using namespace SceneComponents;
using Platform::GameObject;
using Platform::SceneKind;

int ObjectsNamed(const Platform::Runtime& runtime, std::string_view name) {
    int count = 0;
    // Entries of the object list can be empty, so each is tested before its name is read.
    for (const auto& object : runtime.Objects())
        if (object && object->name() == name) ++count;
    return count;
}

using SingletonTest = ShellFixture;

TEST_F(SingletonTest, CreatedServiceIsNamedAfterItsTypeAndSurvivesLoads) {
    Scenes().LoadSceneNow(1);
    LevelManager& levels = LevelManager::Instance();
    EXPECT_EQ(levels.gameObject().name(), "SINGLETON SceneComponents.LevelManager");
    // The first check fixes the spelling of the name, this one ties it to the type name that the
    // object itself reports.
    EXPECT_EQ(levels.gameObject().name(), "SINGLETON " + levels.TypeName());
    EXPECT_EQ(levels.gameObject().scene()->kind(), SceneKind::Persistent);

    for (int scene : {2, 4, 1}) {
        Scenes().LoadScene(scene);
        Frames();
        ASSERT_EQ(ActiveScene(), scene);
        EXPECT_EQ(&LevelManager::Instance(), &levels);
    }
    // A lookup that missed the kept object would have left a second one with the same name.
    EXPECT_EQ(ObjectsNamed(*runtime, "SINGLETON SceneComponents.LevelManager"), 1);
}

TEST_F(SingletonTest, AuthoredServiceIsKeptFromItsFirstAccessOnly) {
    // Scene 1 carries a muted GameManager that someone asks for; scene 2 one that nobody asks for.
    sceneContent[1] = [](Platform::Scene&) { GameObject::Create("Authored").AddComponent<GameManager>().mute = true; };
    // The flag is turned off only to mark this object, as a created manager has it on.
    sceneContent[2] = [](Platform::Scene&) {
        GameObject::Create("Unasked").AddComponent<AnalyticsManager>().debug = false;
    };
    Scenes().LoadSceneNow(1);
    // This first access is what moves the authored object to the persistent scene; until then it
    // would have gone with scene 1.
    GameManager& authored = GameManager::Instance();
    EXPECT_EQ(authored.gameObject().name(), "Authored");
    EXPECT_TRUE(authored.mute);
    EXPECT_EQ(authored.gameObject().scene()->kind(), SceneKind::Persistent);

    Scenes().LoadScene(2);
    Frames();
    EXPECT_EQ(&GameManager::Instance(), &authored);

    Scenes().LoadScene(3);
    Frames();
    // The unasked one went with scene 2; the next access makes an empty one.
    AnalyticsManager& created = AnalyticsManager::Instance();
    EXPECT_EQ(created.gameObject().name(), "SINGLETON SceneComponents.AnalyticsManager");
    // The default value shows that this is not the object from scene 2, which had the flag off.
    EXPECT_TRUE(created.debug);
}

TEST_F(SingletonTest, SingletonDestroyServiceGoesWithItsScene) {
    sceneContent[1] = [](Platform::Scene&) {
        GameObject::Create("SoundManager").AddComponent<PerSceneService>().value = 7;
    };
    Scenes().LoadSceneNow(1);
    PerSceneService& authored = PerSceneService::Instance();
    EXPECT_EQ(authored.value, 7);
    EXPECT_EQ(authored.gameObject().scene(), &Scenes().ActiveScene());
    // The id is kept because the reference is not valid after the load; resolving an id whose
    // object is gone gives null.
    const Platform::ObjectId authoredId = authored.Id();

    // Two loads in a row: the first removes the authored object, the second the one created in
    // scene 2. Each scene starts with a fresh service.
    for (int scene : {2, 3}) {
        Scenes().LoadScene(scene);
        Frames();
        EXPECT_EQ(Platform::ObjectRegistry::Instance().Resolve(authoredId), nullptr);
        PerSceneService& fresh = PerSceneService::Instance();
        EXPECT_EQ(fresh.value, 0) << "scene " << scene;
        EXPECT_EQ(fresh.gameObject().name(), "SINGLETON ShellTest.PerSceneService");
        EXPECT_EQ(fresh.gameObject().scene(), &Scenes().ActiveScene());
        // Within one scene, a second lookup must find the service and not create another.
        EXPECT_EQ(&PerSceneService::Instance(), &fresh);
    }
    EXPECT_EQ(ObjectsNamed(*runtime, "SINGLETON ShellTest.PerSceneService"), 1);
}

TEST_F(SingletonTest, ServiceAskingForItselfInAwakeGetsItself) {
    Scenes().LoadSceneNow(1);
    SelfAskingService& service = SelfAskingService::Instance();
    // The address seen inside Awake and the one the outer call returned must be the same object.
    EXPECT_EQ(service.seenInAwake, &service);
    EXPECT_EQ(ObjectsNamed(*runtime, "SINGLETON ShellTest.SelfAskingService"), 1);
}

TEST_F(SingletonTest, DestroyedServiceIsReplacedByAFreshOne) {
    Scenes().LoadSceneNow(1);
    LevelManager& first = LevelManager::Instance();
    Frames();
    // Raises the completed count of the first manager, so that the 0 read from its successor shows
    // that no state was carried over.
    first.LoadNextLevel();
    // Ids are compared and not addresses, since a new object may be given the memory of the old
    // one.
    const Platform::ObjectId firstId = first.Id();
    GameObject::Destroy(first.gameObject());
    // The object is removed when the frame runs, so the lookup for the second manager has to wait
    // until after it.
    Frames();
    ASSERT_EQ(Platform::ObjectRegistry::Instance().Resolve(firstId), nullptr);

    LevelManager& second = LevelManager::Instance();
    EXPECT_NE(second.Id(), firstId);
    EXPECT_EQ(second.LevelsCompleted(), 0);
    EXPECT_EQ(ObjectsNamed(*runtime, "SINGLETON SceneComponents.LevelManager"), 1);
}

TEST_F(SingletonTest, ClonesKeepTheirTypeAndAuthoredFieldsButNoListeners) {
    Scenes().LoadSceneNow(1);
    // Kept in the template scene, so the prefab is not part of the running scene; Instantiate
    // makes the copy that is.
    GameObject& prefab = GameObject::Create("AnalyticsPrefab", &Scenes().TemplateScene());
    prefab.AddComponent<AnalyticsManager>().debug = false;
    GameObject& copy = GameObject::Instantiate(prefab);
    auto* cloned = copy.GetComponent<AnalyticsManager>();
    ASSERT_NE(cloned, nullptr);
    // The default is true, so false can only have come from the prefab.
    EXPECT_FALSE(cloned->debug);

    MoneyManager& money = MoneyManager::Instance();
    money.onMoneyChanged.AddListener([] {});
    // The returned pointer owns the copy, and `typed` only looks into it.
    auto moneyCopy = money.Clone();
    auto* typed = dynamic_cast<MoneyManager*>(moneyCopy.get());
    ASSERT_NE(typed, nullptr);
    // A copied listener would make changes to the clone call handlers that were registered on the
    // original.
    EXPECT_EQ(typed->onMoneyChanged.ListenerCount(), 0u);
    EXPECT_EQ(money.onMoneyChanged.ListenerCount(), 1u);
}

}  // namespace
}  // namespace ShellTest
