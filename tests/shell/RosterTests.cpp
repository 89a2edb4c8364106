/*
 * Checks which hand, avatar and teeth the zombie manager gives out for the current patient, and
 * how the end of a day changes its state. SetUp fills the roster with patients whose object names
 * carry their index, so a returned name shows which entry was picked. The choice of patient comes
 * from zombieIndex and the choice of hand from an optional hand index. The level manager drives
 * the day ends, so the day test goes through real scene changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/ui/Sprite.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/TeethIformation.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using namespace SceneComponents;
using Platform::GameObject;
using Platform::Ref;

class RosterTest : public ShellFixture {
protected:
    static constexpr int HandsPerPatient = 3;

    void SetUp() override {
        ShellFixture::SetUp();
        Scenes().LoadSceneNow(1);
        auto data = std::make_shared<Data::ZombieData>();
        // MaxZombieIndex is itself a valid index, so the loop includes it and makes five patients,
        // 0 to 4.
        for (int p = 0; p <= ZombieManager::MaxZombieIndex; ++p) {
            Data::ZombieData::ZombieSettingsStruct patient;
            patient.name = "Patient" + std::to_string(p);
            patient.hand = Template(patient.name + ".hand");
            patient.springHand = Template(patient.name + ".springHand");
            for (int h = 0; h < HandsPerPatient; ++h)
                patient.handPrefab.push_back(Template(patient.name + ".newHand" + std::to_string(h)));
            patient.zombieAvatar = Platform::Sprite::Solid(patient.name + ".avatar", glm::vec4(1.0f));
            data->zombieSettings.push_back(std::move(patient));
        }
        // The manager shares ownership of the data, which therefore lives on after SetUp returns.
        ZombieManager::Instance().zombieData = data;
    }

    Ref<GameObject> Template(const std::string& name) {
        // Placed in the template scene and not in the active one, so the object is still there
        // after the scene changes of the day test.
        return Ref<GameObject>(GameObject::Create(name, &Scenes().TemplateScene()));
    }
    static std::string NameOf(const Ref<GameObject>& object) {
        const GameObject* resolved = object.Get();
        return resolved ? resolved->name() : "<none>";
    }
};

TEST_F(RosterTest, HandsFollowTheChosenHandOfTodaysPatient) {
    ZombieManager& roster = ZombieManager::Instance();
    // With no hand chosen, the patient's own hand and spring hand are two different templates.
    roster.zombieIndex = 3;
    EXPECT_EQ(NameOf(roster.GetHand()), "Patient3.hand");
    EXPECT_EQ(NameOf(roster.GetSpringHand()), "Patient3.springHand");
    EXPECT_EQ(roster.GetAvatar()->name, "Patient3.avatar");

    // Once a hand is chosen, both getters take that entry of the patient's handPrefab list, and
    // ResetData undoes the choice.
    roster.SetHandIndex(2);
    EXPECT_EQ(NameOf(roster.GetHand()), "Patient3.newHand2");
    EXPECT_EQ(NameOf(roster.GetSpringHand()), "Patient3.newHand2");
    roster.ResetData();
    EXPECT_EQ(NameOf(roster.GetHand()), "Patient3.hand");
}

TEST_F(RosterTest, OutOfRangeAccessThrowsInsteadOfReadingPastTheList) {
    ZombieManager& roster = ZombieManager::Instance();
    // One below the list, the first index after its five entries, and one far beyond.
    for (int index : {-1, 5, 40}) {
        roster.zombieIndex = index;
        EXPECT_THROW(roster.GetHand(), std::out_of_range) << index;
        EXPECT_THROW(roster.GetAvatar(), std::out_of_range) << index;
    }
    roster.zombieIndex = 0;
    // Valid hand indices are 0 to 2, so 3 is the first one past the end.
    roster.SetHandIndex(HandsPerPatient);
    EXPECT_THROW(roster.GetHand(), std::out_of_range);
    EXPECT_THROW(roster.GetSpringHand(), std::out_of_range);
    roster.SetHandIndex(-1);
    EXPECT_THROW(roster.GetHand(), std::out_of_range);

    roster.zombieData.reset();
    // Takes back the hand index of -1, so the error below comes from the missing roster.
    // std::out_of_range derives from std::logic_error, so this check would accept either type.
    roster.ResetData();
    EXPECT_THROW(roster.GetHand(), std::logic_error);
}

TEST_F(RosterTest, DayEndsWrapThePatientAndEndTheTutorialForGood) {
    struct Day {
        int patient;
        bool tutorial;
    };
    // The patient wraps from 4 to 0 on day 6. The tutorial lasts for patients 0 and 1 and stays
    // off when they come round again.
    const Day days[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {0, false}, {1, false}, {2, false}};
    LevelManager& levels = LevelManager::Instance();
    // Lets the level manager start before the first operation, so its clearing of the day does not
    // fall into the loop.
    Frames();
    ZombieManager& roster = ZombieManager::Instance();
    const Ref<GameObject> teeth = Template("teethTop");
    for (std::size_t d = 0; d < std::size(days); ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        EXPECT_EQ(roster.zombieIndex, days[d].patient);
        EXPECT_EQ(roster.tutorial, days[d].tutorial);
        // IsEmpty answers true when upper teeth are set, so false here means that no teeth are
        // chosen yet.
        EXPECT_FALSE(roster.zombieTooth.IsEmpty());
        EXPECT_FALSE(roster.HandIndex().has_value());

        // The day's operations choose teeth and a hand; the day end forgets them.
        roster.zombieTooth.teethTop = teeth;
        roster.zombieTooth.teethBottom = teeth;
        roster.SetHandIndex(1);
        // Makes sure the choice was taken; otherwise the checks after the day's end would pass
        // without proving anything.
        ASSERT_TRUE(roster.zombieTooth.IsEmpty());
        // Three steps, with a frame each, are one day and end in the office, where the patient has
        // already moved on.
        for (int operation = 0; operation < 3; ++operation) {
            levels.LoadNextLevel();
            Frames();
        }
        ASSERT_EQ(ActiveScene(), LevelManager::OfficeSceneIndex);
        // Looked at directly, because IsEmpty ignores the lower teeth and would not notice a
        // leftover pair.
        EXPECT_FALSE(roster.zombieTooth.teethBottom);
        levels.ReturnToGameplay();
        Frames();
    }
}

TEST_F(RosterTest, IsEmptyMeansATeethPairIsSet) {
    TeethIformation::TeethStruct teeth;
    EXPECT_FALSE(teeth.IsEmpty());
    teeth.teethTop = Template("top");
    EXPECT_TRUE(teeth.IsEmpty());
    // Only the upper teeth count.
    TeethIformation::TeethStruct bottomOnly;
    bottomOnly.teethBottom = Template("bottom");
    EXPECT_FALSE(bottomOnly.IsEmpty());
    // A template that no longer exists counts as unset.
    GameObject::Destroy(*teeth.teethTop);
    // Destruction takes effect when the frame runs; from then on the reference no longer resolves.
    Frames();
    EXPECT_FALSE(teeth.IsEmpty());
}

}  // namespace
}  // namespace ShellTest
