/*
 * Checks when a startup builds, runs and tears down its systems. Probe systems and a probe startup
 * write a line to a shared journal from their hooks, and the tests compare those lines with the
 * expected order or count them. The fixture owns the lines and points the journal at them for the
 * length of a test; the hooks first run in the frame after a startup is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operation/startup/EcsStartup.h"
#include "platform/ecs/World.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

// Points at the running test's lines and is null between tests, when Note drops what it is given.
std::vector<std::string>* journal = nullptr;
void Note(std::string line) {
    if (journal) journal->push_back(std::move(line));
}

// The letter makes each instantiation a type of its own and marks its journal lines, so Step<'A'>
// writes "init A", "run A" and "teardown A".
template <char Name>
class Step final : public Platform::Ecs::System {
public:
    void Init() override {
        Note(std::string("init ") + Name);
        // Every system, also the one added after the hand-over, finds the handed camera.
        if (Find<Platform::Camera>() == nullptr) Note(std::string("no camera for ") + Name);
    }
    void Run() override { Note(std::string("run ") + Name); }
    void Teardown() override { Note(std::string("teardown ") + Name); }
};

class TestStartup final : public Platform::Cloneable<TestStartup, Operation::EcsStartup> {
public:
    Platform::Ref<Platform::Camera> camera;

protected:
    // The plain "before" is written only while there is no world, and the plain "after" only once
    // there is one. The expected lists therefore check the world's creation as well as the order
    // of the hooks.
    void BeforeWorld() override { Note(world() ? "before: world exists" : "before"); }
    void AfterWorld() override { Note(world() ? "after" : "after: no world"); }
    void AddSystems() override {
        AddSystem<Step<'A'>>();
        AddSystem<Step<'B'>>();
    }
    void HandOver(Platform::Ecs::Systems& systems) override {
        Note("hand over");
        HandTo(systems, camera);
    }
    void AddTutorial() override { AddSystem<Step<'T'>>(); }
};

class EcsStartupTest : public OperationFixture {
protected:
    void SetUp() override {
        OperationFixture::SetUp();
        journal = &lines;
        camera = &GameObject::Create("Camera").AddComponent<Platform::Camera>();
    }
    void TearDown() override {
        // The base goes first, so that a system torn down with the scene can still write to lines.
        // Only then is the journal let go.
        OperationFixture::TearDown();
        journal = nullptr;
    }
    TestStartup& Startup() {
        TestStartup& startup = GameObject::Create("Startup").AddComponent<TestStartup>();
        // Set after AddComponent but in time for the hand-over, which waits for the next frame.
        startup.camera = *camera;
        return startup;
    }
    std::vector<std::string> lines;
    Platform::Camera* camera = nullptr;
};

TEST_F(EcsStartupTest, TheTutorialDecisionIsTakenOnceAtSceneStart) {
    struct Case {
        bool tutorial;
        std::vector<std::string> expected;
    } cases[] = {
        {true, {"before", "after", "hand over", "init A", "init B", "init T", "run A", "run B", "run T"}},
        {false, {"before", "after", "hand over", "init A", "init B", "run A", "run B"}},
    };
    for (const Case& c : cases) {
        lines.clear();
        // Set before the frame in which the startup begins, as the choice is made there.
        SceneComponents::ZombieManager::Instance().tutorial = c.tutorial;
        TestStartup& startup = Startup();
        Frames();
        EXPECT_EQ(lines, c.expected) << "tutorial " << c.tutorial;
        EXPECT_EQ(startup.Pipeline().size(), c.tutorial ? 3u : 2u);
        // Switching the roster's flag later changes nothing in this scene.
        SceneComponents::ZombieManager::Instance().tutorial = !c.tutorial;
        // Leaves only the second frame's lines: run A and run B, plus run T with the tutorial.
        lines.clear();
        Frames();
        EXPECT_EQ(lines.size(), c.tutorial ? 3u : 2u);
        GameObject::Destroy(startup.gameObject());
        // Lets the destruction take effect, so the next case doesn't run beside this startup. The
        // clear at the top of the loop drops the teardown lines.
        Frames();
    }
}

TEST_F(EcsStartupTest, EveryStartRunsTheGameAtTimeScaleOne) {
    Platform::Time::SetTimeScale(0.0f);  // the last scene was left paused
    Startup();
    Frames();
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    // A delta still scaled by 0 would be 0 here, so the scale has to be restored in time for the
    // first frame.
    EXPECT_EQ(Platform::Time::DeltaTime(), FrameTime) << "from the first frame on";
}

TEST_F(EcsStartupTest, DestroyTearsDownOnceAndEachVisitStartsFromAFreshWorld) {
    TestStartup& first = Startup();
    Frames();
    Platform::Ecs::World* firstWorld = first.world();
    ASSERT_NE(firstWorld, nullptr);
    // Marks the first world: if the second visit got the same world uncleared, its count would be
    // 1 and not 0.
    firstWorld->NewEntity();
    GameObject::Destroy(first.gameObject());
    Frames();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "teardown A"), 1);
    // Finding T relies on the roster's tutorial flag being on, as this test doesn't set it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "teardown T"), 1);

    TestStartup& second = Startup();
    Frames();
    ASSERT_NE(second.world(), nullptr);
    EXPECT_EQ(second.world()->EntityCount(), 0u);
}

TEST_F(EcsStartupTest, EachStartupHasAWorldAndASystemGroupOfItsOwn) {
    TestStartup& first = Startup();
    TestStartup& second = Startup();
    // Both startups are alive when compared, so different addresses do mean different objects.
    Frames();
    ASSERT_NE(first.systems(), nullptr);
    EXPECT_NE(first.systems(), second.systems()) << "each scene its own group";
    EXPECT_NE(first.world(), second.world());
}

TEST_F(EcsStartupTest, AnObjectDestroyedBeforeItsStartTearsNothingDown) {
    TestStartup& startup = Startup();
    GameObject::Destroy(startup.gameObject());
    Frames();
    // No frame ran before the destruction, so not even "before" is written.
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace OperationTest
