#pragma once
// What the tests of each scene's startup share: a camera and a patient list to
// hand over, the check that a pipeline follows its scene's table of systems, and
// the order in which a startup hands its authored fields over.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "operation/startup/EcsStartup.h"
#include "platform/log/TypeName.h"
#include "platform/scene/Camera.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {

// Every system in the pipeline belongs to the scene's table and they come in its
// order; the table grows as each operation's systems are written.
inline void ExpectFollowsTable(const Operation::EcsStartup& startup, const std::vector<std::string>& table,
                               const std::string& what) {
    std::size_t next = 0;
    for (const Platform::Ecs::System* system : startup.Pipeline()) {
        const std::string name = Platform::QualifiedTypeName(typeid(Must(system)));
        std::size_t at = next;
        while (at < table.size() && table[at] != name) ++at;
        ASSERT_LT(at, table.size()) << what << ": " << name << " is out of order or not in the table";
        next = at + 1;
    }
}

class StartupFixture : public OperationFixture {
protected:
    void SetUp() override {
        OperationFixture::SetUp();
        // The limb scene reports its level start, which needs the boot's services.
        Boot();
        camera = &GameObject::Create("Camera").AddComponent<Platform::Camera>();
        zombieData = std::make_shared<::Data::ZombieData>();
    }

    // With the tutorial off and on: nothing before the start, then a pipeline that
    // follows the scene's table, with `tutorial` last (empty: the scene has none).
    void ExpectPipelines(const std::string& scene, const std::function<Operation::EcsStartup&()>& make,
                         const std::vector<std::string>& table, const std::string& tutorial) {
        for (bool withTutorial : {false, true}) {
            const std::string what = scene + (withTutorial ? " with the tutorial" : " without the tutorial");
            SceneComponents::ZombieManager::Instance().tutorial = withTutorial;
            Operation::EcsStartup& startup = make();
            EXPECT_EQ(startup.world(), nullptr) << what << ": nothing before the start";
            Frames();
            ASSERT_NE(startup.world(), nullptr) << what;
            ASSERT_NE(startup.systems(), nullptr) << what;
            EXPECT_TRUE(startup.systems()->IsInitialised()) << what;
            EXPECT_EQ(startup.systems()->Count(), startup.Pipeline().size()) << what;
            std::vector<std::string> expected = table;
            if (withTutorial && !tutorial.empty()) expected.push_back(tutorial);
            ExpectFollowsTable(startup, expected, what);
            GameObject::Destroy(startup.gameObject());
            Frames();
        }
    }

    // The names of the authored fields in the order VisitHandOver passes them.
    template <class Startup>
    static std::vector<std::string> HandOverOrder(const Startup& startup,
                                                  const std::vector<std::pair<const void*, std::string>>& fields) {
        std::vector<std::string> order;
        startup.VisitHandOver([&](const auto& field) {
            for (const auto& [address, name] : fields)
                if (address == static_cast<const void*>(&field)) order.push_back(name);
        });
        return order;
    }

    Platform::Camera* camera = nullptr;
    std::shared_ptr<::Data::ZombieData> zombieData;
};

}  // namespace OperationTest
