// The office's upgrade lists: what the HUD is told of each track's next upgrade,
// how the stored levels are applied when the office starts, the room renderer's
// slot order, and stored levels that do not fit the lists.

#include <gtest/gtest.h>

#include "tests/office/OfficeSceneFixture.h"

namespace OfficeTest {
namespace {

using Info = LocationManager::UpgradeInfo;

class LocationTest : public OfficeSceneFixture {
protected:
    LocationManager& Location() { return Must(location); }
    // The room renderer shows interior set `set` in its slot order: the right
    // wall (field 3) in slot 2 before the left wall (field 2) in slot 3.
    void ExpectInterior(int set) {
        const auto& m = interiorMaterials.at(static_cast<std::size_t>(set));
        const std::vector<std::shared_ptr<Platform::Material>> slots = {m[0], m[1], m[3], m[2], m[4]};
        EXPECT_EQ(Must(room).materials, slots) << "interior set " << set;
    }
};

TEST_F(LocationTest, PieceTracksReportTheirNextUpgradeAndTheirMaximum) {
    struct Case {
        const char* track;
        Info (LocationManager::*info)() const;
        void (*store)(int);
        int (*cost)(int);
        glm::vec3 (*position)(int);
        glm::vec3 (*rotation)(int);
    } cases[] = {
        {"furniture", &LocationManager::GetFurnitureInfo, &GameManager::SetFurnitureIndex, &FurnitureCost,
         &FurniturePosition, &FurnitureRotation},
        {"decor", &LocationManager::GetDecorInfo, &GameManager::SetDecorIndex, &DecorCost, &DecorPosition,
         &DecorRotation},
    };
    StartOffice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        c.store(3);  // three of four bought
        const Info next = (Location().*c.info)();
        EXPECT_EQ(next.level, 3);
        EXPECT_FALSE(next.maxLevel);
        EXPECT_EQ(next.cost, c.cost(3));
        EXPECT_EQ(next.cameraPosition, c.position(3));
        EXPECT_EQ(next.cameraRotation, c.rotation(3));

        c.store(4);  // all four
        const Info top = (Location().*c.info)();
        EXPECT_EQ(top.level, 4);
        EXPECT_TRUE(top.maxLevel);
        EXPECT_EQ(top.cost, 0);
        EXPECT_EQ(top.cameraPosition, glm::vec3(0.0f));
        EXPECT_EQ(top.cameraRotation, glm::vec3(0.0f));
    }
}

TEST_F(LocationTest, TheInteriorTrackCountsSetsFromOneAndTheSetInUseIsApplied) {
    StartOffice({.interiorSets = 2});
    ExpectInterior(0);
    Info info = Location().GetRoomInfo();
    EXPECT_EQ(info.level, 1);
    EXPECT_FALSE(info.maxLevel);
    EXPECT_EQ(info.cost, InteriorCost(1));

    GameManager::SetRoomIndex(2);
    Location().RefreshRoom();
    ExpectInterior(1);
    info = Location().GetRoomInfo();
    EXPECT_EQ(info.level, 2);
    EXPECT_TRUE(info.maxLevel);
    EXPECT_EQ(info.cost, 0);
}

TEST_F(LocationTest, AFreshStoreShowsNothingNewAndTheFirstInterior) {
    StartOffice();
    for (const auto* list : {&oldFurniture, &oldDecor})
        for (GameObject* piece : *list) EXPECT_EQ(ScaleOf(piece), 1.0f) << piece->name();
    for (const auto* list : {&newFurniture, &newDecor})
        for (GameObject* piece : *list) EXPECT_EQ(ScaleOf(piece), 0.0f) << piece->name();
    ExpectInterior(0);
}

TEST_F(LocationTest, TheStartAppliesEveryBoughtUpgradeAtOnce) {
    StartOffice({}, 500, /*furniture=*/2, /*decor=*/1, /*room=*/3);
    for (int i = 0; i < 4; ++i) {
        const bool bought = i < 2;
        EXPECT_EQ(ScaleOf(oldFurniture[static_cast<std::size_t>(i)]), bought ? 0.0f : 1.0f) << i;
        EXPECT_EQ(ScaleOf(newFurniture[static_cast<std::size_t>(i)]), bought ? 1.0f : 0.0f) << i;
        EXPECT_EQ(ScaleOf(newDecor[static_cast<std::size_t>(i)]), i < 1 ? 1.0f : 0.0f) << i;
    }
    ExpectInterior(2);
    for (GameObject* piece : newFurniture) EXPECT_EQ(Growers(*piece), 0) << "the start shows, it does not grow";
}

TEST_F(LocationTest, EmptyListsAreAtTheirMaximumAndChangeNothing) {
    StartOffice({.furniture = 0, .decor = 0, .interiorSets = 0}, 500, 2, 1, 3);
    for (const Info& info : {Location().GetFurnitureInfo(), Location().GetDecorInfo(), Location().GetRoomInfo()}) {
        EXPECT_TRUE(info.maxLevel);
        EXPECT_EQ(info.cost, 0);
    }
    EXPECT_EQ(Must(room).materials.size(), 5u);
    EXPECT_EQ(Must(room).materials[0]->name, "authored0") << "no sets: the authored materials stay";
    Location().RefreshRoom();
    EXPECT_EQ(Must(room).materials[0]->name, "authored0");
}

// A store written by a build with longer lists, or edited by hand: the levels
// read as the lists allow, and reading never rewrites what is stored.
TEST_F(LocationTest, StoredLevelsOutsideTheListsReadClampedAndStayStored) {
    struct Case {
        int stored;
        int furniture, decor, room;  // levels as read
        bool maxLevel;
    } cases[] = {
        {99, 4, 4, 3, true},
        {-5, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StartOffice({}, 500, c.stored, c.stored, c.stored);
        EXPECT_EQ(Location().FurnitureLevel(), c.furniture);
        EXPECT_EQ(Location().DecorLevel(), c.decor);
        EXPECT_EQ(Location().RoomLevel(), c.room);
        for (const Info& info : {Location().GetFurnitureInfo(), Location().GetDecorInfo(), Location().GetRoomInfo()})
            EXPECT_EQ(info.maxLevel, c.maxLevel);
        EXPECT_EQ(Location().GetFurnitureInfo().cost, c.maxLevel ? 0 : FurnitureCost(0));
        EXPECT_EQ(Location().GetRoomInfo().cost, c.maxLevel ? 0 : InteriorCost(1));
        // All bought, or none.
        EXPECT_EQ(ScaleOf(newFurniture.back()), c.maxLevel ? 1.0f : 0.0f);
        EXPECT_EQ(ScaleOf(oldDecor.front()), c.maxLevel ? 0.0f : 1.0f);
        ExpectInterior(c.room - 1);
        Location().RefreshRoom();
        EXPECT_EQ(GameManager::FurnitureIndex(), c.stored);
        EXPECT_EQ(GameManager::DecorIndex(), c.stored);
        EXPECT_EQ(GameManager::RoomIndex(), c.stored);
    }
}

}  // namespace
}  // namespace OfficeTest
