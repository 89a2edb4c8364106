/*
 * Checks the life of entities and their records in a World: handles going dead, slots being
 * reused, records starting zeroed, and records being released. An Entity is an index with a
 * generation, and the tests often free a slot and take it again to see that nothing of the old
 * occupant shows through. Where release matters, a shared_ptr in the record serves as the probe,
 * since its use count tells how many records still exist.
 */
#include "platform/ecs/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Platform::Ecs {
namespace {

// Mixes floats, an int, a bool and an array, so that the zeroing check covers more than one field
// type.
struct Glide {
    float Speed;
    int Steps;
    bool Attached;
    float Target[3];
};

// Unlike Glide, this kind has members with real destructors, so a record dropped without being
// destroyed would leave the count too high.
struct Named {
    std::string Label;
    std::shared_ptr<int> Token;  // use_count tells how many records are still alive
};

// With no fields it counts as a marker kind, which ForEachKind reports through its flag.
struct SomeEvent {};

TEST(EcsWorldEntities, DestroyedHandleStaysDeadWhenItsSlotIsReused) {
    World world;
    Entity first = world.NewEntity();
    EXPECT_TRUE(world.IsAlive(first));

    world.Destroy(first);
    EXPECT_FALSE(world.IsAlive(first));

    Entity second = world.NewEntity();
    ASSERT_EQ(second.Index, first.Index) << "the freed slot is reused";
    // The index is the same, so the generation is all that tells the two handles apart.
    EXPECT_NE(second.Generation, first.Generation);
    EXPECT_TRUE(world.IsAlive(second));
    EXPECT_FALSE(world.IsAlive(first));

    // The stale handle reaches nothing of the new occupant.
    world.Add<Glide>(second).Steps = 7;
    EXPECT_FALSE(world.Has<Glide>(first));
    EXPECT_EQ(world.TryGet<Glide>(first), nullptr);
    // For a dead handle Has says false and TryGet gives null, but Get throws, since it has to
    // return a reference.
    EXPECT_THROW(world.Get<Glide>(first), std::invalid_argument);
    // Going by index alone, this would destroy second, which now lives in that slot.
    world.Destroy(first);  // ignored
    EXPECT_TRUE(world.IsAlive(second));
    EXPECT_EQ(world.Get<Glide>(second).Steps, 7);
}

TEST(EcsWorldEntities, NoneHandleIsNeverAlive) {
    World world;
    EXPECT_FALSE(world.IsAlive(Entity{}));
    Entity made = world.NewEntity();
    // If the first entity made equalled the default handle, a valid entity could be taken for
    // none.
    EXPECT_NE(made, Entity{});
    EXPECT_FALSE(world.IsAlive(Entity{}));
    EXPECT_EQ(world.EntityCount(), 1u);
}

TEST(EcsWorldComponents, AddOrGetGivesZeroedRecordThenTheSameRecord) {
    World world;
    world.NewEntity();  // so that the tested entity is not slot 0
    Entity entity = world.NewEntity();

    Glide& added = world.Add<Glide>(entity);
    EXPECT_EQ(added.Speed, 0.0f);
    EXPECT_EQ(added.Steps, 0);
    EXPECT_FALSE(added.Attached);
    EXPECT_EQ(added.Target[0], 0.0f);
    EXPECT_EQ(added.Target[2], 0.0f);

    added.Speed = 1000.0f;
    added.Target[1] = 2.5f;
    Glide& again = world.Add<Glide>(entity);
    // Addresses are compared, not values, to show that a second Add returns the existing record
    // and does not clear it: Speed stays 1000.
    EXPECT_EQ(&again, &added);
    EXPECT_EQ(world.Get<Glide>(entity).Speed, 1000.0f);
    EXPECT_EQ(world.TryGet<Glide>(entity)->Target[1], 2.5f);
}

TEST(EcsWorldComponents, RecordOfADestroyedEntityIsFreshWhenTheSlotIsReused) {
    World world;
    Entity old = world.NewEntity();
    world.Add<Glide>(old).Steps = 3;
    world.Destroy(old);

    Entity reused = world.NewEntity();
    ASSERT_EQ(reused.Index, old.Index);
    EXPECT_FALSE(world.Has<Glide>(reused));
    // The old occupant left 3 here, so 0 shows that Add starts a new record.
    EXPECT_EQ(world.Add<Glide>(reused).Steps, 0);
}

TEST(EcsWorldComponents, RemoveTakesOneKindAndKeepsTheEntity) {
    World world;
    Entity entity = world.NewEntity();
    world.Add<Glide>(entity).Steps = 1;
    world.Add<SomeEvent>(entity);

    world.Remove<SomeEvent>(entity);
    EXPECT_FALSE(world.Has<SomeEvent>(entity));
    EXPECT_TRUE(world.Has<Glide>(entity));
    EXPECT_TRUE(world.IsAlive(entity));
    world.Remove<SomeEvent>(entity);  // absent: no-op
    world.Remove<Named>(entity);      // kind never used: no-op

    // Removing one record keeps the others of its kind with their own values.
    Entity a = world.NewEntity();
    Entity b = world.NewEntity();
    world.Add<Glide>(a).Steps = 2;
    world.Add<Glide>(b).Steps = 3;
    // This record was added before those of a and b, so its removal leaves a gap ahead of them.
    // Their handles must still lead to 2 and 3.
    world.Remove<Glide>(entity);
    EXPECT_EQ(world.Get<Glide>(a).Steps, 2);
    EXPECT_EQ(world.Get<Glide>(b).Steps, 3);
}

TEST(EcsWorldComponents, DestroyingAMarkerEntityLeavesOtherEntitiesAlone) {
    World world;
    Entity patient = world.NewEntity();
    world.Add<Glide>(patient).Steps = 5;
    Entity marker = world.NewEntity();
    world.Add<SomeEvent>(marker);

    world.Destroy(marker);
    EXPECT_TRUE(world.IsAlive(patient));
    EXPECT_EQ(world.Get<Glide>(patient).Steps, 5);
    EXPECT_EQ(world.EntityCount(), 1u);
}

TEST(EcsWorldTeardown, DestroyingTheWorldDestroysEveryRecord) {
    auto token = std::make_shared<int>(0);
    {
        World world;
        for (int i = 0; i < 50; ++i) {
            Entity entity = world.NewEntity();
            Named& named = world.Add<Named>(entity);
            named.Label = "a label long enough to live on the heap #" + std::to_string(i);
            named.Token = token;
        }
        // Records dropped before the end go too, also through reuse of their slots.
        Entity gone = world.NewEntity();
        world.Add<Named>(gone).Token = token;
        world.Destroy(gone);
        // The local token is one owner and the 50 live records are the rest. The record of gone
        // has already let go, otherwise this would be 52.
        EXPECT_EQ(token.use_count(), 51);
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(EcsWorldTeardown, DestroyingAnEntityDestroysItsRecords) {
    auto token = std::make_shared<int>(0);
    World world;
    Entity a = world.NewEntity();
    Entity b = world.NewEntity();
    world.Add<Named>(a).Token = token;
    world.Add<Named>(b).Token = token;
    world.Destroy(a);
    // The local token and the record of b remain. Destroy and Remove release a record at once and
    // do not leave it for the end of the world.
    EXPECT_EQ(token.use_count(), 2);
    world.Remove<Named>(b);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(EcsWorldKinds, ListsKindsWithCountsAndMarkerFlag) {
    World world;
    world.Add<SomeEvent>(world.NewEntity());
    world.Add<SomeEvent>(world.NewEntity());
    world.Add<Glide>(world.NewEntity());

    int seen = 0;
    world.ForEachKind([&](std::string_view name, std::size_t count, bool isMarker) {
        if (name == "Platform::Ecs::(anonymous namespace)::SomeEvent") {
            EXPECT_EQ(count, 2u);
            EXPECT_TRUE(isMarker);
            ++seen;
        } else if (name == "Platform::Ecs::(anonymous namespace)::Glide") {
            EXPECT_EQ(count, 1u);
            EXPECT_FALSE(isMarker);
            ++seen;
        }
    });
    // The checks sit inside the callback, so without this count a kind that was never listed would
    // pass unnoticed.
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace Platform::Ecs
