/*
 * Checks what filters over one or two record kinds yield: which entities, in what order, and what
 * happens when records come and go during a loop. The tests put an Id in each Part, loop, and
 * compare the collected Ids with an expected list, often through Visit. Two rules recur: order
 * follows entity creation, not the order of adds, and a running loop skips records removed ahead
 * of it while new ones wait for the next loop. The later tests share a fixture holding five
 * entities.
 */
#include "platform/ecs/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace Platform::Ecs {
namespace {

struct Part {
    int Id;
    float Speed;
};

struct Anchor {
    int Id;
};

struct PhaseEvent {};

// Ids in the order a filter over Part visits them.
std::vector<int> Visit(Filter<Part> filter) {
    std::vector<int> ids;
    for (auto [entity, part] : filter) ids.push_back(part.Id);
    return ids;
}

TEST(EcsFilterOrder, FollowsEntityCreationAfterInterleavedAddsAndRemoves) {
    World world;
    std::vector<Entity> e;
    for (int i = 0; i < 6; ++i) e.push_back(world.NewEntity());
    // Taken while no entity has a Part and reused after each change, so the checks also show that
    // a filter follows the world and is not a snapshot.
    auto parts = world.Filter<Part>();

    // Kinds are added out of creation order.
    for (int i : {3, 0, 5, 1}) world.Add<Part>(e[i]).Id = i;
    EXPECT_EQ(Visit(parts), (std::vector<int>{0, 1, 3, 5}));

    // From {0, 1, 3, 5}, entity 0 loses its Part, entity 2 gains one and entity 3 dies, which
    // leaves {1, 2, 5}. e[0] itself stays alive and can take a Part again below.
    world.Remove<Part>(e[0]);
    world.Add<Part>(e[2]).Id = 2;
    world.Destroy(e[3]);
    EXPECT_EQ(Visit(parts), (std::vector<int>{1, 2, 5}));

    // A newer entity in a reused slot comes after every older one.
    Entity late = world.NewEntity();
    // Without real reuse the next check would prove nothing: late sits in the slot of e[3] yet has
    // to come after e[5], so sorting by slot would fail.
    ASSERT_EQ(late.Index, e[3].Index);
    world.Add<Part>(late).Id = 6;
    world.Add<Part>(e[0]).Id = 0;  // back again: still sorted by creation, not by add
    EXPECT_EQ(Visit(parts), (std::vector<int>{0, 1, 2, 5, 6}));
    EXPECT_EQ(parts.Count(), 5u);
}

TEST(EcsFilterOrder, YieldsTheEntityWithItsRecordByReference) {
    World world;
    Entity a = world.NewEntity();
    Entity b = world.NewEntity();
    world.Add<Part>(a).Id = 1;
    world.Add<Part>(b).Id = 2;

    std::vector<Entity> seen;
    for (auto [entity, part] : world.Filter<Part>()) {
        seen.push_back(entity);
        // Writes through the binding, so Get has to show 10 and 20 afterwards; a loop over copies
        // would leave both speeds at 0.
        part.Speed = static_cast<float>(part.Id) * 10.0f;
    }
    EXPECT_EQ(seen, (std::vector<Entity>{a, b}));
    EXPECT_EQ(world.Get<Part>(a).Speed, 10.0f);
    EXPECT_EQ(world.Get<Part>(b).Speed, 20.0f);
}

TEST(EcsFilterMarkers, TwoMarkerEntitiesAreOnePhaseAndTheLastDestroyedEmptiesIt) {
    World world;
    auto phase = world.Filter<PhaseEvent>();  // taken before any marker exists: stays live
    EXPECT_TRUE(phase.IsEmpty());

    Entity first = world.NewEntity();
    world.Add<PhaseEvent>(first);
    Entity second = world.NewEntity();
    world.Add<PhaseEvent>(second);
    EXPECT_FALSE(phase.IsEmpty());
    EXPECT_EQ(phase.Count(), 2u);

    // One of two markers remains, so the phase still holds. Only the second Destroy may turn
    // IsEmpty to true.
    world.Destroy(first);
    EXPECT_FALSE(phase.IsEmpty());
    world.Destroy(second);
    EXPECT_TRUE(phase.IsEmpty());
    EXPECT_EQ(phase.Count(), 0u);
    int visited = 0;
    for ([[maybe_unused]] auto [entity, marker] : phase) ++visited;
    EXPECT_EQ(visited, 0);
}

TEST(EcsFilterKinds, SeveralKindsMatchOnlyEntitiesHoldingAll) {
    World world;
    std::vector<Entity> e;
    for (int i = 0; i < 5; ++i) e.push_back(world.NewEntity());
    // Anchor is the smaller pool, so it drives the walk; order must still be creation.
    for (int i : {4, 3, 2, 1, 0}) world.Add<Part>(e[i]).Id = i;
    // Anchors go on in reverse, 3 before 1, so a walk in the order of adds would give {3, 1}
    // instead of {1, 3}.
    world.Add<Anchor>(e[3]).Id = 30;
    world.Add<Anchor>(e[1]).Id = 10;

    auto both = world.Filter<Part, Anchor>();
    std::vector<int> ids;
    for (auto [entity, part, anchor] : both) {
        ids.push_back(part.Id);
        // The second kind is also yielded by reference: 30 + 3 gives the 33 read back below.
        anchor.Id += part.Id;
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    EXPECT_EQ(world.Get<Anchor>(e[3]).Id, 33);
    EXPECT_EQ(both.Count(), 2u);

    world.Remove<Anchor>(e[1]);
    world.Remove<Anchor>(e[3]);
    EXPECT_TRUE(both.IsEmpty());
    // All five Parts are still there, so the pair filter is empty only because no entity has an
    // Anchor.
    EXPECT_FALSE(world.Filter<Part>().IsEmpty());
}

// A default-constructed filter has no world behind it, which is the state of a system's filter
// field before Init assigns it. It must answer as an empty one.
TEST(EcsFilterKinds, UnboundFilterIsEmpty) {
    Filter<Part, Anchor> unbound;
    EXPECT_FALSE(unbound.IsBound());
    EXPECT_TRUE(unbound.IsEmpty());
    EXPECT_EQ(unbound.Count(), 0u);
    for ([[maybe_unused]] auto item : unbound) ADD_FAILURE() << "an unbound filter yields nothing";
}

// Each test gets its own world with Ids 0 to 4, so part.Id is also the index into e.
class EcsFilterChangesDuringLoop : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            e.push_back(world.NewEntity());
            world.Add<Part>(e.back()).Id = i;
        }
    }
    World world;
    std::vector<Entity> e;
};

TEST_F(EcsFilterChangesDuringLoop, DestroyedEntitiesAreNotVisited) {
    std::vector<int> visited;
    for (auto [entity, part] : world.Filter<Part>()) {
        visited.push_back(part.Id);
        if (part.Id == 1) {
            world.Destroy(entity);     // the current one
            world.Destroy(e[3]);       // one still ahead
            world.Remove<Part>(e[0]);  // one behind
            EXPECT_EQ(part.Id, 1) << "records do not move while the loop runs";
        }
    }
    // 0 was visited before it lost its record, so it is in this list but not in the next loop's. 3
    // was removed while still ahead and never turns up.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(Visit(world.Filter<Part>()), (std::vector<int>{2, 4}));
    EXPECT_EQ(world.Get<Part>(e[4]).Id, 4);
}

TEST_F(EcsFilterChangesDuringLoop, AddedEntitiesWaitForTheNextLoop) {
    std::vector<int> visited;
    for (auto [entity, part] : world.Filter<Part>()) {
        visited.push_back(part.Id);
        if (part.Id == 0) {
            world.Destroy(e[2]);
            Entity added = world.NewEntity();  // reuses e[2]'s slot
            world.Add<Part>(added).Id = 5;
        }
        // Added while 4 is still to come, so a loop that simply ran on to the current end of the
        // pool would reach 6 too.
        if (part.Id == 3) world.Add<Part>(world.NewEntity()).Id = 6;
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(Visit(world.Filter<Part>()), (std::vector<int>{0, 1, 3, 4, 5, 6}));
}

TEST_F(EcsFilterChangesDuringLoop, OlderEntityGainingTheKindTakesItsPlaceAfterTheLoop) {
    Entity older = world.NewEntity();  // created before the loop, no Part yet
    world.Remove<Part>(e[1]);
    std::vector<int> visited;
    for (auto [entity, part] : world.Filter<Part>()) {
        visited.push_back(part.Id);
        // At this point e[1] lies behind the loop and older lies ahead of it. Neither may be
        // visited now, and the next loop has to place 1 between 0 and 2, and 9 after 4.
        if (part.Id == 3) {
            world.Add<Part>(e[1]).Id = 1;
            world.Add<Part>(older).Id = 9;
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(Visit(world.Filter<Part>()), (std::vector<int>{0, 1, 2, 3, 4, 9}));
    EXPECT_EQ(world.Get<Part>(e[1]).Id, 1);
    EXPECT_EQ(world.Get<Part>(older).Id, 9);
}

TEST_F(EcsFilterChangesDuringLoop, NestedLoopsAndEarlyBreakKeepTheFilterConsistent) {
    auto parts = world.Filter<Part>();
    int outer = 0;
    for (auto [entity, part] : parts) {
        ++outer;
        for (auto [other, otherPart] : parts) {
            // The inner loop ends by running out on the first pass and by break on later ones.
            // Either way the outer loop is still walking the same filter and must not lose its
            // place.
            if (outer > 1) break;  // later passes leave the inner loop at once
            if (otherPart.Id == 4) world.Destroy(other);
        }
        if (part.Id == 0) world.Destroy(e[1]);
    }
    // Outer saw 0, then 2 and 3: 4 went in the inner loop, 1 after it.
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(Visit(parts), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(parts.Count(), 3u);

    // After an early break the pool is tidy again: removal and order keep working.
    for ([[maybe_unused]] auto [entity, part] : parts) break;
    world.Remove<Part>(e[0]);
    EXPECT_EQ(Visit(parts), (std::vector<int>{2, 3}));
    EXPECT_EQ(world.Get<Part>(e[3]).Id, 3);
}

TEST_F(EcsFilterChangesDuringLoop, RemovingTheOtherKindOfATwoKindFilterSkipsTheEntity) {
    for (Entity entity : e) world.Add<Anchor>(entity);
    std::vector<int> visited;
    for (auto [entity, part, anchor] : world.Filter<Part, Anchor>()) {
        visited.push_back(part.Id);
        // Entity 2 loses its Anchor and entity 4 its Part, so the skip is checked for both kinds,
        // whichever pool drives the walk.
        if (part.Id == 1) world.Remove<Anchor>(e[2]);
        if (part.Id == 3) world.Remove<Part>(e[4]);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 3}));
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((world.Filter<Part, Anchor>().Count()), 3u);
}

}  // namespace
}  // namespace Platform::Ecs
