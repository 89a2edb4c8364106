/*
 * Checks three steps in preparing a patient: which of two teeth pairs is worn, how a copied part
 * is placed under a mount point, and how the current settings are found. Each test builds its own
 * objects, except that the patient index is written to the ZombieManager singleton, which
 * CurrentSettings combines with the list passed in.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "operation/patient/PatientSetup.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

class PatientSetupTest : public OperationFixture {};

TEST_F(PatientSetupTest, TheCarriedPairWinsOnlyWhileItsTopIsSetAndBothHalvesComeFromOneSource) {
    GameObject& carriedTop = Template("CarriedTop");
    SceneComponents::TeethIformation::TeethStruct defaults;
    defaults.teethTop = Template("DefaultTop");
    defaults.teethBottom = Template("DefaultBottom");
    SceneComponents::TeethIformation::TeethStruct carried;
    // Addresses are compared, not contents: the result refers to one of the two arguments, so both
    // must outlive its use.
    EXPECT_EQ(&Operation::Patient::TeethToWear(carried, defaults), &defaults) << "nothing chosen yet";
    carried.teethTop = carriedTop;  // a bottom left unset still comes from the carried pair
    EXPECT_EQ(&Operation::Patient::TeethToWear(carried, defaults), &carried);
    GameObject::Destroy(carriedTop);
    Frames();
    EXPECT_EQ(&Operation::Patient::TeethToWear(carried, defaults), &defaults)
        << "a template that is gone counts as unset";
}

TEST_F(PatientSetupTest, MountsKeepOrResetThePoseAsEachOperationNeeds) {
    GameObject& point = GameObject::Create("Point");
    point.transform().SetPosition({1.0f, 2.0f, 3.0f});
    point.transform().SetLocalScale(glm::vec3(2.0f));
    GameObject& original = Template("Part");
    original.transform().SetLocalScale(glm::vec3(4.0f));

    GameObject& teeth = Operation::Patient::MountTeeth(original, point.transform());
    EXPECT_EQ(teeth.transform().Parent(), &point.transform());
    EXPECT_EQ(teeth.transform().Position(), point.transform().Position());
    // The part has scale 4 and the point scale 2. Inheriting the point's scale on top would give
    // 8.
    EXPECT_NEAR(teeth.transform().LossyScale().x, 4.0f, 1e-5f) << "the world placement is kept";

    GameObject& hand = Operation::Patient::MountHand(original, point.transform());
    EXPECT_EQ(hand.transform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(hand.transform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(PatientSetupTest, AnIndexOutsideThePatientListIsAnOutOfRangeError) {
    Data::ZombieData patients;
    patients.zombieSettings.resize(5);
    // Five entries have the indices 0 to 4, so 4 is the last one accepted and 5 the first refused.
    SceneComponents::ZombieManager::Instance().zombieIndex = 4;
    EXPECT_NO_THROW(Operation::Patient::CurrentSettings(patients));
    SceneComponents::ZombieManager::Instance().zombieIndex = 5;
    EXPECT_THROW(Operation::Patient::CurrentSettings(patients), std::out_of_range);
}

}  // namespace
}  // namespace OperationTest
