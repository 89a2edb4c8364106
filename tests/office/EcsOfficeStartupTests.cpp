// The office startup: its pipeline follows the scene's table and never has a
// tutorial, and what it hands over (no patient) and in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/EcsOfficeStartup.h"
#include "tests/operation/StartupFixture.h"

namespace OperationTest {
namespace {

// The systems in the order the pipeline has to run them. Moving a system in the startup means
// moving it here too.
const std::vector<std::string> OfficeTable = {"Office::Systems::CameraSystem", "Office::Systems::EmitterSystem",
                                              "Office::Systems::AnimateSystem"};

class OfficeStartupTest : public StartupFixture {
protected:
    // Fills the startup's fields by hand, as the scene would. This has to happen before the first
    // frame, when the startup hands them over.
    Office::EcsOfficeStartup& MakeOffice(bool withHud = true) {
        auto& startup = GameObject::Create("Startup").AddComponent<Office::EcsOfficeStartup>();
        startup.officeCamera = *camera;
        startup.officeData = std::make_shared<Office::Data::OfficeData>();
        if (withHud) startup.emitterUc = GameObject::Create("Hud").AddComponent<Office::SceneComponents::EmitterUc>();
        return startup;
    }
};

TEST_F(OfficeStartupTest, ThePipelineFollowsTheTableAndNeverHasATutorial) {
    // The lambda spells out its return type on purpose: without it the startup would be returned
    // by value instead of by reference.
    ExpectPipelines(
        "office", [this]() -> Operation::EcsStartup& { return MakeOffice(); }, OfficeTable, "");
}

TEST_F(OfficeStartupTest, ItHandsItsCameraDataAssetAndHudToTheSystemsButNoPatient) {
    auto& office = MakeOffice();
    Frames();
    const Platform::Ecs::Systems& o = Must(office.systems());
    // These checks compare addresses, so an equal copy of the camera, data or HUD would not pass.
    EXPECT_EQ(o.Find<Platform::Camera>(), camera);
    EXPECT_EQ(o.Find<Office::Data::OfficeData>(), office.officeData.get());
    EXPECT_EQ(o.Find<Office::SceneComponents::EmitterUc>(), office.emitterUc.Get());
    EXPECT_EQ(o.Find<::Data::ZombieData>(), nullptr) << "the office has no patient";
}

TEST_F(OfficeStartupTest, TheHandOverOrderIsCameraHudThenData) {
    auto& office = MakeOffice();
    // The fields are listed as camera, data, hud, which is not the expected order, so merely
    // repeating the list would fail the test.
    EXPECT_EQ(HandOverOrder(
                  office, {{&office.officeCamera, "camera"}, {&office.officeData, "data"}, {&office.emitterUc, "hud"}}),
              (std::vector<std::string>{"camera", "hud", "data"}));
}

}  // namespace
}  // namespace OperationTest
