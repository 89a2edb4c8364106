// Deferred destroy: alive for the rest of the frame, none from its end on.

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

class Destroying : public CoreFixture {};

// Follows six refs, to the object, transform and probe of a parent and its child, through one
// frame in which only the parent is asked to go. They are counted right after the request, later
// in Update, in LateFrame and after the frame.
TEST_F(Destroying, ObjectReadsAliveDuringItsFrameAndEveryRefReadsNoneAfter) {
    GameObject& victim = GameObject::Create("victim");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&victim.transform());
    int destroys = 0;
    const Probe::Action countDestroy = [&](Probe& p) { p.onDestroy = [&](Probe&) { ++destroys; }; };
    const Ref<GameObject> refs[] = {victim, child};
    const Ref<Transform> transforms[] = {victim.transform(), child.transform()};
    const Ref<Probe> probes[] = {AddProbe(victim, "victim", countDestroy), AddProbe(child, "child", countDestroy)};
    auto aliveCount = [&] {
        int alive = 0;
        for (int i = 0; i < 2; ++i)
            alive += (refs[i].Get() != nullptr) + (transforms[i].Get() != nullptr) + (probes[i].Get() != nullptr);
        return alive;
    };

    // -1 is a count aliveCount() cannot return, so a hook that never ran fails the checks below.
    int seenRightAfter = -1, seenLaterInUpdate = -1, seenInLateFrame = -1;
    Probe& killer = NewProbe("killer");
    killer.onUpdate = [&](Probe&) {
        GameObject::Destroy(victim);
        seenRightAfter = aliveCount();
    };
    // Made after the killer so that its Update comes later in the same frame; behaviours update in
    // creation order, as the test with rounds checks.
    Probe& witness = NewProbe("witness");
    witness.onUpdate = [&](Probe&) { seenLaterInUpdate = aliveCount(); };
    // LateFrame gives a look at the refs after the updates but still before the frame's destroys
    // are carried out. `check` has to be set before the first frame, since calling an empty
    // std::function throws.
    struct LateWitness : RuntimeModule {
        std::function<void()> check;
        void LateFrame(float) override { check(); }
    };
    runtime.AddModule<LateWitness>().check = [&] { seenInLateFrame = aliveCount(); };

    Frames(1);
    EXPECT_EQ(seenRightAfter, 6);
    EXPECT_EQ(seenLaterInUpdate, 6);
    EXPECT_EQ(seenInLateFrame, 6);
    EXPECT_EQ(aliveCount(), 0);
    EXPECT_EQ(destroys, 2);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

// A ref must tell the old object from a new one that sits at the same index of the registry, so
// the index alone cannot decide whether it is alive.
TEST_F(Destroying, ReusedRegistrySlotDoesNotReviveAnOldRef) {
    GameObject& old = GameObject::Create("old");
    const Ref<GameObject> oldRef(old);
    const Ref<Transform> oldTransform(old.transform());
    GameObject::Destroy(old);
    Frames(1);

    GameObject& fresh = GameObject::Create("fresh");
    // The precondition of the whole test: if the new object took another slot, the old refs would
    // read none without proving anything about reuse.
    ASSERT_EQ(fresh.Id().Index, oldRef.Id().Index) << "the freed slot is the next one handed out";
    EXPECT_EQ(oldRef.Get(), nullptr);
    EXPECT_EQ(oldTransform.Get(), nullptr);
    EXPECT_EQ(Ref<GameObject>(fresh).Get(), &fresh);
}

TEST_F(Destroying, OnDestroyRunsOnceHoweverOftenDestroyIsAsked) {
    GameObject& twice = GameObject::Create("twice");
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    GameObject& owner = GameObject::Create("owner");
    // This probe asks for its own object again from inside OnDestroy, when the destroy is already
    // under way.
    AddProbe(twice, "twice",
             [](Probe& p) { p.onDestroy = [](Probe& self) { GameObject::Destroy(self.gameObject()); }; });
    AddProbe(parent, "parent");
    AddProbe(child, "child");
    Probe& component = AddProbe(owner, "component");

    GameObject::Destroy(twice);
    GameObject::Destroy(twice);
    GameObject::Destroy(child);  // the child first, then its parent
    GameObject::Destroy(parent);
    GameObject::Destroy(component);  // the component and then its whole object
    GameObject::Destroy(owner);
    // The second frame gives a repeated request that was left in the queue the chance to run a
    // hook twice.
    Frames(2);

    for (const char* label : {"twice", "parent", "child", "component"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(label) + ".OnDestroy"), 1) << label;
}

// a's OnDestroy asks for b and b's asks for c, so a single frame has to keep working through
// requests that arrive while it destroys. An object merely created on the way must survive.
TEST_F(Destroying, DestroyFromOnDestroyGoesInTheSameFlush) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    const Ref<GameObject> refs[] = {a, b, c};
    Ref<GameObject> spawned;
    AddProbe(a, "a", [&](Probe& p) { p.onDestroy = [&](Probe&) { GameObject::Destroy(b); }; });
    AddProbe(b, "b", [&](Probe& p) {
        p.onDestroy = [&](Probe&) {
            GameObject::Destroy(c);
            spawned = GameObject::Create("spawned");
        };
    });
    AddProbe(c, "c");
    GameObject::Destroy(a);
    Frames(1);
    for (const auto& ref : refs) EXPECT_EQ(ref.Get(), nullptr);
    std::vector<std::string> destroyed;
    // The journal also holds Awake, Update and the other hooks; only the destroys are kept, in the
    // order they ran.
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(destroyed),
                 [](const std::string& entry) { return entry.ends_with(".OnDestroy"); });
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
    EXPECT_NE(spawned.Get(), nullptr) << "created by OnDestroy, never destroyed";
    // One more frame shows that the new object was not just waiting for a later destroy.
    Frames(1);
    EXPECT_NE(spawned.Get(), nullptr);
}

// A child's OnDestroy asks to destroy a sibling that is about to go with their
// parent anyway, and another object whose OnDestroy creates new ones. The stale
// request must not take any of the new objects.
TEST_F(Destroying, StaleRequestForAnObjectGoneWithItsParentTakesNothingElse) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& sibling = GameObject::Create("sibling");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    sibling.transform().SetParent(&parent.transform());
    GameObject& other = GameObject::Create("other");
    std::vector<Ref<GameObject>> created;
    AddProbe(other, "other", [&](Probe& p) {
        p.onDestroy = [&](Probe&) {
            // Eight new objects outnumber the three of the parent's tree, so they can take over
            // slots which that tree gave up.
            for (int i = 0; i < 8; ++i) created.emplace_back(GameObject::Create("new"));
        };
    });
    AddProbe(child, "child", [&](Probe& p) {
        p.onDestroy = [&](Probe&) {
            // The order matters: `other` is asked for first, so its new objects exist by the time
            // the request for the sibling comes up.
            GameObject::Destroy(other);
            GameObject::Destroy(sibling);
        };
    });
    GameObject::Destroy(parent);
    Frames(2);
    ASSERT_EQ(created.size(), 8u);
    for (const auto& ref : created) EXPECT_NE(ref.Get(), nullptr);
}

// Two probes of one type share an object, so the test can tell that exactly the requested one goes
// and that GetComponent then finds the other.
TEST_F(Destroying, ComponentDestroyKeepsItsObjectAndOnlyRunsOnce) {
    GameObject& holder = GameObject::Create("holder");
    Probe& first = AddProbe(holder, "first");
    Probe& second = AddProbe(holder, "second");
    const Ref<Probe> firstRef(first), secondRef(second);
    GameObject::Destroy(first);
    GameObject::Destroy(first);
    GameObject::Destroy(holder.transform());  // refused: only with its object
    Frames(1);
    EXPECT_EQ(firstRef.Get(), nullptr);
    EXPECT_EQ(secondRef.Get(), &second);
    EXPECT_EQ(holder.GetComponent<Probe>(), &second);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "first.OnDestroy"), 1);
    EXPECT_TRUE(errors.Has("transform"));
    // The remaining probe was updated as usual in the frame that removed its neighbour.
    EXPECT_EQ(second.updates, 1);
}

// Destroys over several frames, of whole objects, of a child with its parent and
// of single behaviours, with objects made between them: after each frame exactly
// the survivors are left, in creation order, and exactly their behaviours update.
TEST_F(Destroying, RoundsOfDestroysAndCreatesLeaveTheSurvivorsInOrder) {
    std::vector<std::string> objects, updating;  // what should be left
    // Whatever the runtime already holds goes in first, so that the lists can be compared whole.
    for (const auto& object : runtime.Objects()) objects.push_back(object->name());
    int made = 0;
    // Keeps both expected lists in step with what it creates. `made` is already raised when
    // tested, so o3, o7, o11 and so on get a child: make(40) gives 40 parents and 10 children. The
    // count runs on over the rounds, which keeps names unique.
    auto make = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "o" + std::to_string(made++);
            GameObject& object = GameObject::Create(name);
            AddProbe(object, name);
            objects.push_back(name);
            updating.push_back(name);
            if (made % 4 == 0) {  // a child that goes with its parent
                GameObject& child = GameObject::Create(name + "-child");
                child.transform().SetParent(&object.transform());
                AddProbe(child, name + "-child");
                objects.push_back(name + "-child");
                updating.push_back(name + "-child");
            }
        }
    };
    make(40);
    Frames(1);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        int k = 0;
        // Destroying inside this loop is possible because requests wait for the end of the frame
        // and leave the list as it is.
        for (const auto& object : runtime.Objects()) {
            const std::string name = object->name();
            if (object->transform().Parent() || !name.starts_with("o")) continue;
            // `k` is compared before it is raised here and after it in the branch below. In round
            // 0 o0, o3, o6 and o9 are destroyed, while o4, where k has become 5, loses only its
            // probe.
            if (k++ % 3 == round % 3) {
                GameObject::Destroy(*object);
                std::erase_if(objects, [&](const std::string& o) { return o == name || o == name + "-child"; });
                std::erase_if(updating, [&](const std::string& o) { return o == name || o == name + "-child"; });
            } else if (k % 5 == 0 && object->GetComponent<Probe>()) {
                // The object stays in `objects`, and a child of it keeps updating; only its own
                // name leaves `updating`. The test for a probe is needed because an earlier round
                // may have removed it.
                GameObject::Destroy(*object->GetComponent<Probe>());
                std::erase(updating, name);
            }
        }
        Frames(1);
        // New objects come after the destroys, when freed slots are available, and must still be
        // listed last.
        make(9);
        // Cleared so that only the next frame's updates are compared, not those of the frame that
        // did the destroying.
        journal.clear();
        Frames(1);

        std::vector<std::string> left, updated;
        for (const auto& object : runtime.Objects()) left.push_back(object->name());
        // ".Update" has 7 characters, so "o5.Update" gives "o5"; "o5.FixedUpdate" does not end in
        // it, because of the dot.
        for (const std::string& entry : journal)
            if (entry.ends_with(".Update")) updated.push_back(entry.substr(0, entry.size() - 7));
        EXPECT_EQ(left, objects);
        EXPECT_EQ(updated, updating);
    }
}

// The parent outlives its child here, so its list of children has to be corrected, not just the
// refs to the child.
TEST_F(Destroying, DestroyedChildLeavesItsParent) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    GameObject::Destroy(child);
    Frames(1);
    EXPECT_EQ(parent.transform().ChildCount(), 0);
    EXPECT_EQ(parent.transform().Find("child"), nullptr);
}

}  // namespace
}  // namespace CoreTest
