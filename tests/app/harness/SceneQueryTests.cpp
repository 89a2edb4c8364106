#include <gtest/gtest.h>

#include "HarnessFixture.h"
#include "app/harness/SceneQuery.h"
#include "app/harness/TargetResolver.h"

// The query keeps, per type asked for, the objects that carry it; these cases
// change the scene between lookups in every way that must change the answer.

namespace {

using namespace HarnessTest;
using App::Harness::SceneQuery;
using App::Harness::Target;
using App::Harness::TargetResolver;

GameObject* Named(Runtime& runtime, std::string_view name, int nth = 1) {
    for (const auto& object : runtime.Objects())
        if (object && object->name() == name && --nth == 0) return object.get();
    return nullptr;
}

Target BehaviourTarget(std::string typePath, int index = 0) {
    Target target;
    target.kind = Target::Kind::Behaviour;
    target.typePath = std::move(typePath);
    target.index = index;
    target.text = "@:" + target.typePath;
    return target;
}

TEST(SceneQuery, TypeLookupsFollowEveryChangeOfTheScene) {
    Game game;
    TestReflection reflection;
    SceneQuery query(game.runtime, &reflection);
    GameObject* first = Named(game.runtime, "Mover", 1);
    GameObject* second = Named(game.runtime, "Mover", 2);
    ASSERT_TRUE(first && second);
    auto moverOn = [&](int nth) -> GameObject* {
        Component* found = query.FindComponent("MoverUc", nth);
        return found ? &found->gameObject() : nullptr;
    };
    ASSERT_EQ(moverOn(1), first);
    ASSERT_EQ(moverOn(2), second);
    EXPECT_EQ(moverOn(3), nullptr);

    // Switched off and on: nothing made or destroyed, the answer still moves.
    first->SetActive(false);
    EXPECT_EQ(moverOn(1), second);
    EXPECT_EQ(query.CountObjectsWith("HarnessTest.MoverUc"), 1);
    first->SetActive(true);
    EXPECT_EQ(moverOn(1), first);
    // Through a parent as well.
    GameObject& holder = GameObject::Create("Holder");
    second->transform().SetParent(&holder.transform(), false);
    holder.SetActive(false);
    EXPECT_EQ(moverOn(2), nullptr);
    holder.SetActive(true);
    EXPECT_EQ(moverOn(2), second);

    // A carrier that appears on an object made before the others comes first.
    GameObject* startup = Named(game.runtime, "Startup");
    ASSERT_NE(startup, nullptr);
    MoverUc& late = startup->AddComponent<MoverUc>();
    late.speed = 0.0f;
    EXPECT_EQ(moverOn(1), startup);
    EXPECT_EQ(query.CountObjectsWith("MoverUc"), 3);

    // Destroyed (the component alone, then an object): gone after the frame, and
    // already while its destruction is pending.
    GameObject::Destroy(late);
    game.runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(moverOn(1), first);
    GameObject::Destroy(*first);
    EXPECT_EQ(moverOn(1), second);
    game.runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(moverOn(1), second);
    EXPECT_EQ(query.CountObjectsWith("MoverUc"), 1);

    // A new object of the type comes last, in creation order.
    GameObject& third = GameObject::Create("Mover");
    third.AddComponent<MoverUc>().speed = 0.0f;
    EXPECT_EQ(moverOn(2), &third);

    // Another scene: nothing of the old one is found (and nothing freed is read).
    game.runtime.Scenes().LoadSceneNow(1);
    EXPECT_EQ(moverOn(1), nullptr);
    EXPECT_EQ(query.Hud(), nullptr);
    game.runtime.Scenes().LoadSceneNow(0);
    ASSERT_NE(moverOn(1), nullptr);
    EXPECT_EQ(moverOn(1), Named(game.runtime, "Mover", 1));
}

TEST(SceneQuery, TargetsFollowFieldsAndTheHudAsTheyChange) {
    Game game;
    TestReflection reflection;
    SceneQuery query(game.runtime, &reflection);
    const TargetResolver resolver(query);
    const Target goal = BehaviourTarget("PointsUc.goal");
    GameObject* goalObject = Named(game.runtime, "Goal");
    ASSERT_EQ(resolver.ResolveObject(goal, nullptr), goalObject);

    // The field pointed elsewhere, then at nothing.
    auto* points = game.runtime.FindObjectOfType<PointsUc>();
    ASSERT_NE(points, nullptr);
    GameObject* box = Named(game.runtime, "Box");
    points->goal = Ref<Transform>(box->transform());
    EXPECT_EQ(resolver.ResolveObject(goal, nullptr), box);
    points->goal = Ref<Transform>();
    std::string why;
    EXPECT_EQ(resolver.ResolveObject(goal, &why), nullptr);
    EXPECT_EQ(why, "PointsUc.goal refers to nothing");

    // The HUD behaviour: switched off, another HUD type, one made later.
    auto* hud = game.runtime.FindObjectOfType<EmitterUc>();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(query.Hud(), hud);
    hud->gameObject().SetActive(false);
    EXPECT_EQ(query.Hud(), nullptr);
    hud->gameObject().SetActive(true);
    query.SetHudTypes({"PointsUc"});
    EXPECT_EQ(query.Hud(), points);
    query.SetHudTypes({"EmitterUc"});
    EXPECT_EQ(query.Hud(), hud);
    GameObject::Destroy(hud->gameObject());
    game.runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(query.Hud(), nullptr);
    GameObject& replacement = GameObject::Create("Hud 2");
    EmitterUc& again = replacement.AddComponent<EmitterUc>();
    EXPECT_EQ(query.Hud(), &again);
}

TEST(SceneQuery, ManyTypesAskedForStillAnswerEachRightly) {
    // More types than the query keeps lists for: the oldest lists are let go and
    // made again when asked for.
    Game game;
    TestReflection reflection;
    SceneQuery query(game.runtime, &reflection);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) EXPECT_EQ(query.CountObjectsWith("NoSuchType" + std::to_string(i)), 0);
        EXPECT_EQ(query.CountObjectsWith("MoverUc"), 2);
        EXPECT_EQ(query.CountObjectsWith("BoxCollider"), 2);
        EXPECT_EQ(query.CountObjectsWith(""), 0);
        EXPECT_EQ(query.FindComponent("", 1), nullptr);
    }
}

}  // namespace

namespace {

using namespace HarnessTest;
using App::Harness::SceneQuery;

TEST(SceneQuery, TheMainCameraIsTheOneCameraMainGives) {
    Game game;
    SceneQuery query(game.runtime, nullptr);
    auto same = [&] { return query.MainCamera() == Camera::Main(); };
    Camera* tagged = Camera::Main();
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(query.MainCamera(), tagged);
    // An untagged camera made later only counts while the tagged one is off or going.
    GameObject& other = GameObject::Create("Other Camera");
    Camera& untagged = other.AddComponent<Camera>();
    EXPECT_TRUE(same());
    EXPECT_EQ(query.MainCamera(), tagged);
    tagged->gameObject().SetActive(false);
    EXPECT_TRUE(same());
    EXPECT_EQ(query.MainCamera(), &untagged);
    tagged->gameObject().SetActive(true);
    GameObject::Destroy(tagged->gameObject());
    EXPECT_TRUE(same());
    EXPECT_EQ(query.MainCamera(), &untagged);
    game.runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(query.MainCamera(), &untagged);
    GameObject::Destroy(other);
    game.runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(query.MainCamera(), nullptr);
    EXPECT_TRUE(same());
}

}  // namespace

namespace {

using namespace HarnessTest;
using App::Harness::SceneQuery;

TEST(SceneQuery, NameLookupsFollowRenamesAndActiveState) {
    Game game;
    SceneQuery query(game.runtime, nullptr);
    GameObject* first = Named(game.runtime, "Mover", 1);
    GameObject* second = Named(game.runtime, "Mover", 2);
    ASSERT_EQ(query.FindObject("Mover"), first);
    first->SetActive(false);
    EXPECT_EQ(query.FindObject("Mover"), second);
    EXPECT_EQ(query.FindObject("Mover", true), second);  // an active one is preferred
    second->SetActive(false);
    EXPECT_EQ(query.FindObject("Mover"), nullptr);
    EXPECT_EQ(query.FindObject("Mover", true), first);
    first->SetActive(true);
    second->SetActive(true);

    // Renamed away and back, and an older object renamed to the name.
    first->SetName("Parked");
    EXPECT_EQ(query.FindObject("Mover"), second);
    EXPECT_EQ(query.FindObject("Parked"), first);
    GameObject* box = Named(game.runtime, "Box");
    box->SetName("Mover");
    EXPECT_EQ(query.FindObject("Mover"), box);
    EXPECT_EQ(query.FindObject("Box"), nullptr);

    // Widgets found by their object's name: only on a canvas, only while active.
    EXPECT_EQ(query.FindWidget("FreeButton"), Named(game.runtime, "FreeButton"));
    EXPECT_EQ(query.FindWidget("Mover"), nullptr);
    Named(game.runtime, "FreeButton")->SetActive(false);
    EXPECT_EQ(query.FindWidget("FreeButton"), nullptr);
}

}  // namespace
