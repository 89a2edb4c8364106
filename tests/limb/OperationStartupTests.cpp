// The limb, trepanation and office startups: their pipelines follow the scene's
// table (with the tutorial last, never in the office), what they hand over and in
// which order, which of them binds its sound manager, and teardown.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "limb/EcsLimbStartup.h"
#include "limb/SceneComponents/SoundManager.h"
#include "office/EcsOfficeStartup.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"
#include "trepanation/EcsTrepanationStartup.h"
#include "trepanation/SceneComponents/SoundManager.h"

namespace OperationsTest {
namespace {

using OperationTest::Must;
using Platform::GameObject;

// Turns a system's dynamic type into its readable, fully qualified name, such as
// "Limb::Systems::SpinSystem", to compare with the tables below. If demangling fails, the raw type
// name is returned, which then shows up in the failure message.
std::string TypeName(const Platform::Ecs::System& system) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : typeid(system).name();
    // The demangler allocates its result with malloc, so it is released with free, after the text
    // has been copied into the string. A null pointer is allowed here, so the failure path needs
    // no branch.
    std::free(name);
    return result;
}

// Every system in the pipeline belongs to the scene's table and they come in its
// order; the table grows as each operation's systems are written.
void ExpectFollowsTable(const Operation::EcsStartup& startup, const std::vector<std::string>& table,
                        const std::string& what) {
    // Index of the first table entry not yet passed. The search for each system starts here and
    // never goes back, so entries may be skipped but not reordered or repeated. With a table A, B,
    // C, the pipeline A, C passes, moving this to 1 and then 3, while C, A fails because the
    // search for A starts behind C.
    std::size_t next = 0;
    for (const Platform::Ecs::System* system : startup.Pipeline()) {
        const std::string name = TypeName(Must(system));
        std::size_t at = next;
        while (at < table.size() && table[at] != name) ++at;
        // An ASSERT leaves just this helper, not the calling test, so the caller carries on with
        // its next case. The text in front names the scene and tutorial setting that failed.
        ASSERT_LT(at, table.size()) << what << ": " << name << " is out of order or not in the table";
        next = at + 1;
    }
}

// The order in which the limb systems run. The tutorial system is not listed, because the pipeline
// test appends it when the tutorial is on. The names are compared as text, so renaming or moving a
// system class means editing its entry, and the spelling has to match the class exactly.
const std::vector<std::string> LimbTable = {
    "Limb::Systems::CreateZombieSystem", "Limb::Systems::CreateTraySystem", "Limb::Systems::MoveTraySystem",
    "Limb::Systems::MoveCameraSystem",   "Limb::Systems::MoveHandSystem",   "Limb::Systems::MoveSystem",
    "Limb::Systems::EmitterSystem",      "Limb::Systems::ScrewSystem",      "Limb::Systems::ScrewdriverSystem",
    "Limb::Systems::SpinSystem",         "Limb::Systems::DetachSystem",     "Limb::Systems::VolumeSystem",
    "Limb::Systems::FaceAnimatinSystem", "Limb::Systems::EyeTrackingSystem"};
// The trepanation order. Several class names, such as MoveSystem and EmitterSystem, also occur in
// the limb table, so the namespace is what tells them apart.
const std::vector<std::string> TrepanationTable = {
    "Trepanation::Systems::CreateZombieSystem", "Trepanation::Systems::CameraMoveSystem",
    "Trepanation::Systems::GrinderToolSystem",  "Trepanation::Systems::ZombieRotateSystem",
    "Trepanation::Systems::CupOfHeadSystem",    "Trepanation::Systems::BrainSystem",
    "Trepanation::Systems::TraySystem",         "Trepanation::Systems::MoveSystem",
    "Trepanation::Systems::MoveItemSystem",     "Trepanation::Systems::EmitterSystem",
    "Trepanation::Systems::StaplerSystem",      "Trepanation::Systems::ZombieRotateAngleSystem",
    "Trepanation::Systems::VolumeSystem",       "Trepanation::Systems::AnimationSystem",
    "Trepanation::Systems::EyeTrackingSystem"};
// The office order. This table is used unchanged whether or not the tutorial is on.
const std::vector<std::string> OfficeTable = {"Office::Systems::CameraSystem", "Office::Systems::EmitterSystem",
                                              "Office::Systems::AnimateSystem"};

// Builds the three startups around one camera and one patient data object. The Make methods return
// a startup that has its references but has not started yet: a test must run Frames() before it
// reads world() or systems().
class StartupTest : public OperationTest::OperationFixture {
protected:
    // The base set-up comes first, because booting and creating objects build on it. Doing this
    // here means each test begins with its own camera and patient data.
    void SetUp() override {
        OperationFixture::SetUp();
        // The limb scene reports its level start, which needs the boot's services.
        Boot();
        camera = &GameObject::Create("Camera").AddComponent<Platform::Camera>();
        zombieData = std::make_shared<::Data::ZombieData>();
    }

    // The references are assigned after the component is added, which works because the startup
    // does not use them until a later frame. Passing false leaves the HUD reference unset.
    Limb::EcsLimbStartup& MakeLimb(bool withHud = true) {
        auto& startup = GameObject::Create("Startup").AddComponent<Limb::EcsLimbStartup>();
        startup.mainCamera = *camera;
        startup.limbData = std::make_shared<Limb::Data::LimbData>();
        if (withHud) startup.emitterUc = GameObject::Create("Hud").AddComponent<Limb::SceneComponents::EmitterUc>();
        startup.zombieData = zombieData;
        return startup;
    }
    // The same arrangement as for the limb, with the trepanation's own camera field, data asset
    // and HUD type.
    Trepanation::EcsTrepanationStartup& MakeTrepanation(bool withHud = true) {
        auto& startup = GameObject::Create("Startup").AddComponent<Trepanation::EcsTrepanationStartup>();
        startup.trepanationCamera = *camera;
        startup.trepanationData = std::make_shared<Trepanation::Data::TrepanationData>();
        if (withHud)
            startup.emitterUc = GameObject::Create("Hud").AddComponent<Trepanation::SceneComponents::EmitterUc>();
        startup.zombieData = zombieData;
        return startup;
    }
    // Sets no patient data, unlike the other two, since the office has none to hand over.
    Office::EcsOfficeStartup& MakeOffice(bool withHud = true) {
        auto& startup = GameObject::Create("Startup").AddComponent<Office::EcsOfficeStartup>();
        startup.officeCamera = *camera;
        startup.officeData = std::make_shared<Office::Data::OfficeData>();
        if (withHud) startup.emitterUc = GameObject::Create("Hud").AddComponent<Office::SceneComponents::EmitterUc>();
        return startup;
    }

    // The names of the authored fields in the order VisitHandOver passes them.
    template <class Startup>
    static std::vector<std::string> HandOverOrder(const Startup& startup,
                                                  const std::vector<std::pair<const void*, std::string>>& fields) {
        // Recognises fields by address: the visitor receives a reference to the startup's own
        // member, and that address is looked up in the list given by the caller. The visitor is
        // generic because the fields have different types. A field the caller did not list is left
        // out of the result.
        std::vector<std::string> order;
        startup.VisitHandOver([&](const auto& field) {
            for (const auto& [address, name] : fields)
                if (address == static_cast<const void*>(&field)) order.push_back(name);
        });
        return order;
    }

    // Points at the component on the camera object made in SetUp and does not own it.
    Platform::Camera* camera = nullptr;
    std::shared_ptr<::Data::ZombieData> zombieData;
};

// Runs six cases, three scenes each with the tutorial off and on, and destroys each startup before
// the next one is made.
TEST_F(StartupTest, PipelinesFollowTheirTablesWithTheTutorialLastAndNeverInTheOffice) {
    struct Case {
        std::string scene;
        // A function rather than a finished startup, so that nothing is created until the tutorial
        // flag for that case has been set. The lambdas below spell out the reference return type,
        // as without it they would return a copy of the startup.
        std::function<Operation::EcsStartup&()> make;
        std::vector<std::string> table;
        std::string tutorial;  // empty: the scene has none
    } cases[] = {
        {"limb", [this]() -> Operation::EcsStartup& { return MakeLimb(); }, LimbTable, "Limb::Systems::TutorialSystem"},
        {"trepanation", [this]() -> Operation::EcsStartup& { return MakeTrepanation(); }, TrepanationTable,
         "Trepanation::Systems::TutorialSystem"},
        {"office", [this]() -> Operation::EcsStartup& { return MakeOffice(); }, OfficeTable, ""},
    };
    for (const Case& c : cases) {
        for (bool tutorial : {false, true}) {
            const std::string what = c.scene + (tutorial ? " with the tutorial" : " without the tutorial");
            // Set before the startup is made, so that the flag already has its value when the
            // pipeline is put together.
            SceneComponents::ZombieManager::Instance().tutorial = tutorial;
            Operation::EcsStartup& startup = c.make();
            // Creating the component alone builds no world; that happens in the frames run next.
            EXPECT_EQ(startup.world(), nullptr) << what << ": nothing before the start";
            Frames();
            ASSERT_NE(startup.world(), nullptr) << what;
            ASSERT_NE(startup.systems(), nullptr) << what;
            EXPECT_TRUE(startup.systems()->IsInitialised()) << what;
            // Equal counts show that the systems group took in the pipeline's systems and nothing
            // besides.
            EXPECT_EQ(startup.systems()->Count(), startup.Pipeline().size()) << what;
            // A fresh copy for each pass, so an appended tutorial entry does not carry over. For
            // the office nothing is appended, and a tutorial system there would fail as not in the
            // table.
            std::vector<std::string> table = c.table;
            if (tutorial && !c.tutorial.empty()) table.push_back(c.tutorial);
            ExpectFollowsTable(startup, table, what);
            // Destroys the startup and lets a frame pass, so the next case does not run beside
            // this one.
            GameObject::Destroy(startup.gameObject());
            Frames();
        }
    }
}

// The three startups run side by side. Objects are looked up by type in each group and compared by
// address, which shows that the systems get the very objects set on the startup and not copies.
TEST_F(StartupTest, EachStartupHandsItsCameraDataAssetHudAndPatientDataToTheSystems) {
    auto& limb = MakeLimb();
    auto& trepanation = MakeTrepanation();
    auto& office = MakeOffice();
    Frames();
    const Platform::Ecs::Systems& l = Must(limb.systems());
    EXPECT_EQ(l.Find<Platform::Camera>(), camera);
    EXPECT_EQ(l.Find<Limb::Data::LimbData>(), limb.limbData.get());
    EXPECT_EQ(l.Find<Limb::SceneComponents::EmitterUc>(), limb.emitterUc.Get());
    EXPECT_EQ(l.Find<::Data::ZombieData>(), zombieData.get());
    const Platform::Ecs::Systems& t = Must(trepanation.systems());
    EXPECT_EQ(t.Find<Platform::Camera>(), camera);
    EXPECT_EQ(t.Find<Trepanation::Data::TrepanationData>(), trepanation.trepanationData.get());
    EXPECT_EQ(t.Find<Trepanation::SceneComponents::EmitterUc>(), trepanation.emitterUc.Get());
    EXPECT_EQ(t.Find<::Data::ZombieData>(), zombieData.get());
    const Platform::Ecs::Systems& o = Must(office.systems());
    EXPECT_EQ(o.Find<Platform::Camera>(), camera);
    EXPECT_EQ(o.Find<Office::Data::OfficeData>(), office.officeData.get());
    EXPECT_EQ(o.Find<Office::SceneComponents::EmitterUc>(), office.emitterUc.Get());
    EXPECT_EQ(o.Find<::Data::ZombieData>(), nullptr) << "the office has no patient";
    EXPECT_NE(&l, &t) << "each scene its own group";
}

// Needs no Frames() call: VisitHandOver walks the startup's own fields, which are already set. The
// order is each scene's own and has to be kept when fields are added.
TEST_F(StartupTest, HandOverOrdersAreTheScenesOwnTheTrepanationHandsItsHudFirst) {
    auto& limb = MakeLimb();
    auto& trepanation = MakeTrepanation();
    auto& office = MakeOffice();
    EXPECT_EQ(HandOverOrder(limb, {{&limb.mainCamera, "camera"},
                                   {&limb.limbData, "data"},
                                   {&limb.emitterUc, "hud"},
                                   {&limb.zombieData, "zombieData"}}),
              (std::vector<std::string>{"camera", "data", "hud", "zombieData"}));
    // The fields are listed camera first, yet the HUD is expected first, so the result's order
    // comes from the visit and not from this list.
    EXPECT_EQ(HandOverOrder(trepanation, {{&trepanation.trepanationCamera, "camera"},
                                          {&trepanation.trepanationData, "data"},
                                          {&trepanation.emitterUc, "hud"},
                                          {&trepanation.zombieData, "zombieData"}}),
              (std::vector<std::string>{"hud", "camera", "data", "zombieData"}));
    // Here the HUD goes between the camera and the data asset, unlike in the limb scene, where it
    // follows the data.
    EXPECT_EQ(HandOverOrder(
                  office, {{&office.officeCamera, "camera"}, {&office.officeData, "data"}, {&office.emitterUc, "hud"}}),
              (std::vector<std::string>{"camera", "hud", "data"}));
}

// The trepanation suits this case because its HUD is first in the hand-over: the camera and
// patient data come after the gap, so finding them shows that an empty reference does not end the
// walk.
TEST_F(StartupTest, AMissingReferenceIsSkippedAndTheRestIsStillHandedOver) {
    auto& trepanation = MakeTrepanation(/*withHud=*/false);
    Frames();
    const Platform::Ecs::Systems& t = Must(trepanation.systems());
    EXPECT_EQ(t.Find<Trepanation::SceneComponents::EmitterUc>(), nullptr);
    EXPECT_EQ(t.Find<Platform::Camera>(), camera);
    EXPECT_EQ(t.Find<::Data::ZombieData>(), zombieData.get());
}

// Makes no sound manager itself, so whichever one turns up after the frames was brought about by a
// startup.
TEST_F(StartupTest, OnlyTheLimbStartupBindsItsSoundManagerAndTheRosterKeepsItsData) {
    auto& roster = SceneComponents::ZombieManager::Instance();
    // Cleared first, so that a startup storing its patient data in the roster would be seen at the
    // end; both startups made here carry such data.
    roster.zombieData = nullptr;
    MakeLimb();
    MakeTrepanation();
    // Taken before a frame has run, to show that making the startups does not yet create the
    // manager.
    ASSERT_EQ(runtime->FindObjectOfType<Limb::SceneComponents::SoundManager>(), nullptr);
    Frames();
    EXPECT_NE(runtime->FindObjectOfType<Limb::SceneComponents::SoundManager>(), nullptr)
        << "the limb scene's sound manager is there before its systems";
    EXPECT_EQ(runtime->FindObjectOfType<Trepanation::SceneComponents::SoundManager>(), nullptr)
        << "the trepanation finds its own on first use";
    EXPECT_EQ(roster.zombieData, nullptr) << "only the teeth scene stores the patient list";
}

// Covers the other case, where the scene already has a sound manager: the startup must take that
// one and not make a second.
TEST_F(StartupTest, TheLimbStartupBindsTheScenesAuthoredSoundManager) {
    // The manager and the startup are made in one batch, as parts of the same scene, so the
    // manager already exists when the startup goes looking for it.
    runtime->BeginBatch();
    GameObject& authored = GameObject::Create("AuthoredSound");
    authored.AddComponent<Platform::AudioSource>().playOnAwake = false;
    auto& sound = authored.AddComponent<Limb::SceneComponents::SoundManager>();
    MakeLimb();
    runtime->EndBatch();
    Frames();
    // Comparing addresses tells the authored manager from a newly made one, which a check for
    // non-null could not do.
    EXPECT_EQ(&Limb::SceneComponents::SoundManager::Instance(), &sound);
    EXPECT_EQ(GameObject::Find("AuthoredSound"), &authored);
}

// Visits the limb scene twice and checks that nothing from the first world is found in the second.
TEST_F(StartupTest, LeavingTheSceneTearsDownAndTheNextVisitStartsFresh) {
    auto& first = MakeLimb();
    Frames();
    // Leaves one entity in the first world. Without it, the zero count at the end would hold even
    // if the old world were used again.
    Must(first.world()).NewEntity();
    // The first startup is not read after this. The frame that follows lets the destruction finish
    // before the second startup is made.
    GameObject::Destroy(first.gameObject());
    Frames();
    auto& second = MakeLimb();
    Frames();
    // A new world starts with no entities, and the check below shows that its systems were
    // initialised again as well.
    EXPECT_EQ(Must(second.world()).EntityCount(), 0u);
    EXPECT_TRUE(Must(second.systems()).IsInitialised());
}

}  // namespace
}  // namespace OperationsTest
