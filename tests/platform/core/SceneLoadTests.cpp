// Scene loads: deferred to the end of the frame, survivors, Awake after the build,
// and the lookup of services in the loaded scenes.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

// A service-like behaviour, found by type.
class Service : public Cloneable<Service, Behaviour> {};

class SceneLoad : public CoreFixture {
protected:
    SceneManager& scenes() { return runtime.Scenes(); }
    // Looks for the entry anywhere in the journal, so it proves that a callback ran but says
    // nothing about when. Tests that care about order compare the whole journal instead.
    bool Journaled(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
};

TEST_F(SceneLoad, LoadTakesEffectAtTheEndOfTheFrameAndKeepsDontDestroyOnLoad) {
    // Stays false through the first frame, so the old scene settles with one normal update before
    // a load is asked for.
    bool requestLoad = false;
    int afterUpdatesInLoadFrame = 0;
    bool stillOldSceneInFrame = false;
    Ref<GameObject> plain, keeper, keeperChild;
    scenes().SetBuildEntry(1, "one", [&](Scene&) {
        GameObject& plainObject = GameObject::Create("plain");
        plain = plainObject;
        AddProbe(plainObject, "plain");
        // Made before "after" so that, with updates in creation order, the request comes first. In
        // the opposite order the checks below would still pass, but they would not show that the
        // rest of the frame keeps the old scene.
        AddProbe(GameObject::Create("changer"), "changer").onUpdate = [&](Probe&) {
            if (requestLoad) scenes().LoadScene(2);
        };
        AddProbe(GameObject::Create("after"), "after").onUpdate = [&](Probe&) {
            if (!requestLoad) return;
            ++afterUpdatesInLoadFrame;
            // Both halves matter: the index alone could lag behind a scene whose objects are
            // already gone.
            stillOldSceneInFrame = scenes().ActiveBuildIndex() == 1 && plain.Get() != nullptr;
        };
        GameObject& keeperObject = GameObject::Create("keeper");
        GameObject& keeperChildObject = GameObject::Create("keeperChild");
        keeperChildObject.transform().SetParent(&keeperObject.transform());
        keeper = keeperObject;
        keeperChild = keeperChildObject;
        AddProbe(keeperObject, "keeper");
        scenes().DontDestroyOnLoad(keeperChildObject);  // the whole root goes along
    });
    scenes().SetBuildEntry(2, "two", [&](Scene&) { AddProbe(GameObject::Create("fresh"), "fresh"); });
    // Builds the scene at once, with no frame needed. The frame that follows is the one where
    // requestLoad is still false.
    scenes().LoadSceneNow(1);
    Frames(1);

    requestLoad = true;
    Frames(1);
    // One update in the load frame: zero would mean the request cut the frame short, two that the
    // old object lived on past its scene.
    EXPECT_EQ(afterUpdatesInLoadFrame, 1);
    EXPECT_TRUE(stillOldSceneInFrame);
    EXPECT_EQ(scenes().ActiveBuildIndex(), 2);
    EXPECT_EQ(plain.Get(), nullptr);
    EXPECT_TRUE(Journaled("plain.OnDestroy"));
    EXPECT_TRUE(Journaled("changer.OnDestroy"));
    EXPECT_TRUE(Journaled("after.OnDestroy"));
    // The child was the object handed to DontDestroyOnLoad, yet the root must survive as well. Its
    // missing OnDestroy, the two live references and the root's persistent scene show that
    // together.
    EXPECT_FALSE(Journaled("keeper.OnDestroy"));
    GameObject* kept = keeper.Get();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(keeperChild.Get(), nullptr);
    EXPECT_EQ(kept->scene(), &scenes().PersistentScene());
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(GameObject::Find("plain"), nullptr);

    Probe* keeperProbe = kept->GetComponent<Probe>();
    ASSERT_NE(keeperProbe, nullptr);
    // The keeper has already been updated in earlier frames, so the check is on the difference.
    // Exactly one more means the move between scenes neither dropped it from the updates nor
    // entered it twice.
    const int keeperUpdates = keeperProbe->updates;
    Frames(1);
    EXPECT_EQ(keeperProbe->updates, keeperUpdates + 1);
}

TEST_F(SceneLoad, AwakeRunsForTheWholeSceneAfterItIsBuilt) {
    // Starts at -1 so that a builder that never ran fails the check for 0 instead of passing it.
    int awakesDuringBuild = -1;
    Service* foundByA = nullptr;
    GameObject* foundByName = nullptr;
    Service* b = nullptr;
    scenes().SetBuildEntry(1, "one", [&](Scene&) {
        // A is made before B exists, so its Awake can find B and the Service only if Awake waits
        // until the builder has returned. The hook is set in the setup callback, before Awake is
        // due.
        Probe& a = AddProbe(GameObject::Create("A"), "A", [&](Probe& p) {
            p.onAwake = [&](Probe&) {
                foundByA = runtime.FindObjectOfType<Service>();
                foundByName = GameObject::Find("B");
            };
        });
        GameObject& bObject = GameObject::Create("B");
        b = &bObject.AddComponent<Service>();
        AddProbe(bObject, "B");
        // Read while still inside the builder; after it returns, the count would no longer tell
        // whether Awake was held back.
        awakesDuringBuild = a.awakes;
    });
    scenes().LoadSceneNow(1);
    EXPECT_EQ(awakesDuringBuild, 0);
    EXPECT_EQ(foundByA, b);
    ASSERT_NE(foundByName, nullptr);
    EXPECT_EQ(foundByName->name(), "B");
    // Awake and OnEnable run as a pair for one object before the next object starts, in creation
    // order. No frame has run, so nothing later than OnEnable may appear.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
}

// A scene builder that switches a kept object back on: it was awake already, so
// only OnEnable is due, and it must not be lost in the held-back Awake pass.
TEST_F(SceneLoad, ObjectReactivatedWhileASceneIsBuiltGetsOnEnable) {
    GameObject& kept = GameObject::Create("kept");
    scenes().DontDestroyOnLoad(kept);
    Probe& probe = AddProbe(kept, "kept");
    // Counts as the first disable. The probe has had its Awake and OnEnable by now, and clearing
    // the journal below removes those entries, so what remains comes from the load alone.
    kept.SetActive(false);
    scenes().SetBuildEntry(1, "one", [&kept](Scene&) { kept.SetActive(true); });
    journal.clear();
    scenes().LoadSceneNow(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.OnEnable"}));
    // Switching off again proves that the object was really enabled: disables goes from 1 to 2,
    // while awakes stays at 1 because the build must not wake it a second time.
    kept.SetActive(false);
    EXPECT_EQ(probe.disables, 2);
    EXPECT_EQ(probe.awakes, 1);
}

TEST_F(SceneLoad, LastRequestOfAFrameWins) {
    // Indexed by build index, so slot 0 stays unused. Each builder copies its index, since the
    // loop variable is gone by the time it runs.
    int builds[4] = {};
    for (int index = 1; index <= 3; ++index)
        scenes().SetBuildEntry(index, "scene" + std::to_string(index), [&builds, index](Scene&) { ++builds[index]; });
    scenes().LoadSceneNow(1);
    // Taken after the first load, so that load's own event is not counted below.
    const std::uint64_t from = EventLog::Instance().NextSequence();
    AddProbe(GameObject::Create("loader"), "loader").onUpdate = [&](Probe&) {
        scenes().LoadScene(2);
        scenes().LoadScene(3);
    };
    Frames(1);
    EXPECT_EQ(scenes().ActiveBuildIndex(), 3);
    // Scene 2 must not be built at all; building it and then replacing it with scene 3 would end
    // at the same active index.
    EXPECT_EQ(builds[2], 0);
    EXPECT_EQ(builds[3], 1);
    int sceneEvents = 0;
    // The comparison adds 1 for each event of kind "scene" and 0 for others, so a dropped request
    // that still logged a load would make the sum 2.
    for (const auto& e : EventLog::Instance().Since(from)) sceneEvents += e.Kind == "scene";
    EXPECT_EQ(sceneEvents, 1);
}

TEST_F(SceneLoad, IndexOutsideTheBuildListIsAnErrorAndChangesNothing) {
    scenes().SetBuildEntry(1, "one", [](Scene&) { GameObject::Create("resident"); });
    scenes().LoadSceneNow(1);
    const std::uint64_t from = EventLog::Instance().NextSequence();
    scenes().LoadScene(9);
    // Loads wait for the end of the frame, so without this frame a bad index that did unload the
    // scene would go unnoticed.
    Frames(1);
    EXPECT_TRUE(errors.Has("9"));
    EXPECT_TRUE(EventLog::Instance().Contains("error", "9", from));
    EXPECT_EQ(scenes().ActiveBuildIndex(), 1);
    EXPECT_NE(GameObject::Find("resident"), nullptr);
}

// How a service is found or created: an active behaviour of its type in the loaded
// scenes; one that went with an unloaded scene counts as none.
TEST_F(SceneLoad, ServiceLookupSeesOnlyActiveBehavioursOfLoadedScenes) {
    // The two services that must be passed over are made before the valid one, so a lookup that
    // took the first of its type would return the wrong object.
    scenes().SetBuildEntry(1, "one", [](Scene&) {
        GameObject& inactive = GameObject::Create("inactive");
        inactive.AddComponent<Service>();
        inactive.SetActive(false);
        GameObject::Create("disabled").AddComponent<Service>().SetEnabled(false);
        GameObject::Create("service").AddComponent<Service>();
    });
    scenes().SetBuildEntry(2, "two", [](Scene&) {});
    GameObject::Create("template", &scenes().TemplateScene()).AddComponent<Service>();
    scenes().LoadSceneNow(1);

    Service* first = runtime.FindObjectOfType<Service>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "service");
    // The raw pointer must not be used once the scene is unloaded; the Ref can still be asked and
    // then gives null.
    const Ref<Service> found(first);

    scenes().LoadScene(2);
    Frames(1);
    EXPECT_EQ(found.Get(), nullptr);
    EXPECT_EQ(runtime.FindObjectOfType<Service>(), nullptr) << "templates never count";

    // Created on first use and kept across loads.
    GameObject& created = GameObject::Create("SINGLETON Service");
    const Ref<Service> service(created.AddComponent<Service>());
    scenes().DontDestroyOnLoad(created);
    // Loads the scene that is already active. The new object survives this only because it was
    // marked to be kept.
    scenes().LoadScene(2);
    Frames(1);
    EXPECT_EQ(runtime.FindObjectOfType<Service>(), service.Get());
    // Needed beside the comparison above, which would also hold if both sides were null.
    EXPECT_NE(service.Get(), nullptr);
}

// An OnDestroy run by the unload asks to destroy another object of the same scene,
// which the unload takes anyway. That request must not hit the new scene's objects.
TEST_F(SceneLoad, DestroyRequestedDuringUnloadTakesNoObjectOfTheNewScene) {
    scenes().SetBuildEntry(1, "one", [this](Scene&) {
        GameObject& first = GameObject::Create("first");
        GameObject& second = GameObject::Create("second");
        AddProbe(first, "first").onDestroy = [&second](Probe&) { GameObject::Destroy(second); };
    });
    std::vector<Ref<GameObject>> fresh;
    scenes().SetBuildEntry(2, "two", [&](Scene&) {
        // Many objects give a leftover request more chances to show, should a new object take the
        // place of the one it named.
        for (int i = 0; i < 16; ++i) fresh.emplace_back(GameObject::Create("fresh"));
    });
    scenes().LoadSceneNow(1);
    scenes().LoadScene(2);
    // The first frame carries out the load; the further ones give a destroy request left over from
    // the unload time to do its harm.
    Frames(3);
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(fresh.size(), 16u);
    for (const auto& ref : fresh) EXPECT_NE(ref.Get(), nullptr);
}

}  // namespace
}  // namespace CoreTest
