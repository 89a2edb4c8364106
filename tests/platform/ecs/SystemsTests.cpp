/*
 * Runs groups of small probe systems and checks when Systems calls their steps, how it hands
 * objects to them, what it does when a step throws, and how it tears them down. Recorder appends
 * each step to a journal, Receiver keeps what it found in Init, and Thrower fails on chosen calls.
 * The usual path is Add, Inject, Init, Run for each frame, then Destroy, and tests also leave out
 * or repeat steps of it. Expected journals spell out the exact order of calls across the systems.
 */
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"
#include "platform/log/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Platform::Ecs {
namespace {

struct Camera {
    int Id = 0;
};
struct TeethData {
    float cameraSpeed = 0.0f;
};
struct CompletedEvent {};

using ErrorCapture = TestSupport::LogCapture;  // the error lines logged while it lives

// Writes "<name>.<step>" to a shared journal.
class Recorder : public System {
public:
    // The journal is held by reference and Teardown writes to it even when the group merely goes
    // out of scope, so a test must declare the journal before its Systems.
    Recorder(std::vector<std::string>& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void Init() override { _journal.push_back(_name + ".Init"); }
    void Run() override { _journal.push_back(_name + ".Run"); }
    void Teardown() override { _journal.push_back(_name + ".Teardown"); }

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

TEST(EcsSystemsOrder, InitOnceThenRunEveryFrameInRegistrationOrder) {
    World world;
    std::vector<std::string> journal;
    {
        Systems systems(world);
        // Registered as b, a, c so that sorting by name could not pass for registration order.
        systems.Add<Recorder>(journal, "b");
        systems.Add<Recorder>(journal, "a");
        systems.Add(std::make_unique<Recorder>(journal, "c"));
        EXPECT_TRUE(journal.empty()) << "nothing runs before Init";

        systems.Init();
        systems.Init();  // a second call does nothing
        systems.Run();
        systems.Run();
        systems.Destroy();
        systems.Run();  // nothing left to run
    }
    // Compared after the scope closes, so the group's destructor has run as well. One Teardown for
    // each system shows that it does not repeat the work of Destroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Init", "a.Init", "c.Init", "b.Run", "a.Run", "c.Run", "b.Run",
                                                 "a.Run", "c.Run", "b.Teardown", "a.Teardown", "c.Teardown"}));
}

TEST(EcsSystemsOrder, LaterSystemSeesEarlierWorkInTheSameFrame) {
    class Creator : public System {
    public:
        void Run() override {
            // The event appears in frame 2. The watcher registered before this system has already
            // looked and sees it in frame 3, while the one after it sees it in frame 2.
            if (++_frame == 2) GetWorld().Add<CompletedEvent>(GetWorld().NewEntity());
        }

    private:
        int _frame = 0;
    };
    class Watcher : public System {
    public:
        explicit Watcher(std::vector<bool>& seen) : _seen(seen) {}
        // The filter is taken before the event exists and kept, so Run needs no new lookup to
        // notice it.
        void Init() override { _completed = GetWorld().Filter<CompletedEvent>(); }
        void Run() override { _seen.push_back(!_completed.IsEmpty()); }

    private:
        std::vector<bool>& _seen;
        Filter<CompletedEvent> _completed;
    };

    World world;
    std::vector<bool> before;
    std::vector<bool> after;
    Systems systems(world);
    systems.Add<Watcher>(before);
    systems.Add<Creator>();
    systems.Add<Watcher>(after);
    systems.Init();
    for (int i = 0; i < 3; ++i) systems.Run();
    EXPECT_EQ(before, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(after, (std::vector<bool>{false, true, true}));
}

TEST(EcsSystemsOrder, AddedAfterInitInitialisesOnAddAndRunIsPrecededByInit) {
    World world;
    std::vector<std::string> journal;
    Systems systems(world);
    systems.Add<Recorder>(journal, "a");
    systems.Run();  // Init first, then the frame
    // The group is already initialised, so Add calls Init at once. That is why late.Init stands
    // before the second a.Run in the journal.
    systems.Add<Recorder>(journal, "late");
    systems.Run();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "a.Run", "late.Init", "a.Run", "late.Run"}));
}

// Takes what it is handed in Init, like the game's systems do.
class Receiver : public System {
public:
    void Init() override {
        // Require gives a reference and has no null to return, unlike Find on the next line. With
        // no Camera handed over, Init ends here and camera keeps its null.
        camera = &Require<Camera>();
        data = Find<TeethData>();
        world = &GetWorld();
    }
    Camera* camera = nullptr;
    TeethData* data = nullptr;
    World* world = nullptr;
};

TEST(EcsSystemsHandOver, ObjectsReachSystemsAddedBeforeAndAfter) {
    World world;
    Camera camera{7};
    TeethData data{2.5f};
    Systems systems(world);
    Receiver& early = systems.Add<Receiver>();
    // Objects are looked up in Init, not in Add, so early finds them although it was added first.
    // The address checks below show that the group keeps pointers to the caller's objects, not
    // copies.
    systems.Inject(camera).Inject(data);
    Receiver& tutorial = systems.Add<Receiver>();  // added after the hand-over, as the tutorial is
    systems.Init();

    for (Receiver* receiver : {&early, &tutorial}) {
        EXPECT_EQ(receiver->camera, &camera);
        EXPECT_EQ(receiver->data, &data);
        EXPECT_EQ(receiver->world, &world);
    }
    EXPECT_EQ(systems.Find<Camera>()->Id, 7);
}

TEST(EcsSystemsHandOver, MatchesByExactTypeAndReplacesOnSecondHandOver) {
    struct Derived : Camera {};
    World world;
    Systems systems(world);
    Derived derived;
    // The type is deduced as Derived, so a lookup for Camera finds nothing. Naming Camera
    // explicitly files the same object under the base type, and the later Camera replaces it
    // there.
    systems.Inject(derived);
    EXPECT_EQ(systems.Find<Camera>(), nullptr);
    systems.Inject<Camera>(derived);
    EXPECT_EQ(systems.Find<Camera>(), &derived);

    Camera other{3};
    systems.Inject(other);
    EXPECT_EQ(systems.Find<Camera>(), &other);
}

TEST(EcsSystemsHandOver, MissingObjectIsLoggedWithItsTypeAndTheGroupGoesOn) {
    ErrorCapture errors;
    World world;
    std::vector<std::string> journal;
    Systems systems(world);
    Receiver& receiver = systems.Add<Receiver>();  // requires a Camera nobody handed over
    systems.Add<Recorder>(journal, "next");
    systems.Init();
    EXPECT_EQ(receiver.camera, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"next.Init"}));
    // An ASSERT, because the lines below index errors.lines[0].
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Camera"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("Receiver.Init"), std::string::npos) << errors.lines[0];
}

// Fails in three ways: an exception in Init on request, a standard exception in the first Run and
// a thrown int in the second. From the third Run on it succeeds. runs goes up before the throw, so
// it counts attempts.
class Thrower : public System {
public:
    void Init() override {
        if (throwInInit) throw std::runtime_error("Start position = null");
    }
    void Run() override {
        ++runs;
        if (runs == 1) throw std::runtime_error("_capOfHeadPosition = null");
        if (runs == 2) throw 42;  // not a std::exception
    }
    bool throwInInit = false;
    int runs = 0;
};

TEST(EcsSystemsErrors, ThrowingStepIsLoggedAndTheNextSystemStillRuns) {
    ErrorCapture errors;
    // The event log is shared by the whole process, so the search at the end starts from this
    // number and cannot match an event of an earlier test.
    std::uint64_t from = EventLog::Instance().NextSequence();
    World world;
    std::vector<std::string> journal;
    Systems systems(world);
    Thrower& thrower = systems.Add<Thrower>();
    thrower.throwInInit = true;
    systems.Add<Recorder>(journal, "next");

    systems.Init();
    systems.Run();
    systems.Run();
    systems.Run();
    // Three attempts after two failures: a system that throws is not dropped from the group.
    EXPECT_EQ(thrower.runs, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"next.Init", "next.Run", "next.Run", "next.Run"}));

    ASSERT_EQ(errors.lines.size(), 3u);
    const std::string name = "Platform::Ecs::(anonymous namespace)::Thrower";
    EXPECT_EQ(errors.lines[0], name + ".Init: Start position = null");
    EXPECT_EQ(errors.lines[1], name + ".Run: _capOfHeadPosition = null");
    // An int carries no message, so the line has a fixed text in its place.
    EXPECT_EQ(errors.lines[2], name + ".Run: unknown exception");
    EXPECT_TRUE(EventLog::Instance().Contains("error", "Start position = null", from));
}

TEST(EcsSystemsTeardown, DestroyDeletesSystemsLastFirstAndForgetsHandedObjects) {
    struct Tracked : System {
        Tracked(std::vector<int>& deleted, int id) : _deleted(deleted), _id(id) {}
        ~Tracked() override { _deleted.push_back(_id); }
        std::vector<int>& _deleted;
        int _id;
    };
    World world;
    Camera camera;
    std::vector<int> deleted;
    Systems systems(world);
    systems.Add<Tracked>(deleted, 1);
    systems.Add<Tracked>(deleted, 2);
    systems.Inject(camera);
    systems.Init();
    systems.Destroy();
    // Deletion goes last to first, whereas the Teardown calls in the first test go in registration
    // order.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
    EXPECT_EQ(systems.Count(), 0u);
    EXPECT_EQ(systems.Find<Camera>(), nullptr);
    EXPECT_TRUE(systems.IsDestroyed());
    EXPECT_THROW(systems.Add<Receiver>(), std::logic_error);
    // The group is already destroyed here, yet a null system is still reported as a bad argument,
    // which is a narrower type than the logic_error above.
    EXPECT_THROW(systems.Add(nullptr), std::invalid_argument);
}

TEST(EcsSystemsTeardown, GroupGoingOutOfScopeTearsDown) {
    World world;
    std::vector<std::string> journal;
    {
        Systems systems(world);
        systems.Add<Recorder>(journal, "a");
        systems.Init();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "a.Teardown"}));
}

}  // namespace
}  // namespace Platform::Ecs
