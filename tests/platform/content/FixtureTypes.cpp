/*
 * Describes the fixture types to a type registry: each field gets the name content uses for it,
 * and the rules chained after a field are the ones its content must meet. Tunes are built by a
 * provider lambda registered here, which counts its runs in a process-wide counter. That count
 * carries over from one test to the next, so a test calls ResetTuneLoads before the loads it wants
 * to measure.
 */
#include "tests/platform/content/FixtureTypes.h"

#include "platform/content/EngineTypes.h"

namespace Fixture {
namespace {
int g_tuneLoads = 0;
}

int TuneLoads() { return g_tuneLoads; }
void ResetTuneLoads() { g_tuneLoads = 0; }

void RegisterFixtureTypes(Platform::Content::TypeRegistry& registry) {
    using namespace Platform::Content;
    RegisterEngineTypes(registry);
    registry.Enum<Mood>("Fixture.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    registry.Resource<Tune>("Fixture.Tune", "tune", "tunes");
    registry.Provide<Tune>(std::make_shared<FunctionProvider<Tune>>([](const ResourceRequest& request) {
        // Counted before the recipe is checked, so a tune that fails to load still adds one.
        ++g_tuneLoads;
        const Node length = request.recipe.Get("length");
        if (!length.IsNumber()) {
            // The fault is reported against the length node itself, and the null pointer returned
            // with it means no tune was made.
            request.Fault(length, "expected a number");
            return std::shared_ptr<const Tune>();
        }
        auto tune = std::make_shared<Tune>();
        tune->name = request.name;
        tune->length = static_cast<float>(length.AsNumber());
        return std::shared_ptr<const Tune>(tune);
    }));
    registry.Behaviour<HandUc>("Fixture.HandUc").Field("handId", &HandUc::handId);
    registry.Behaviour<TeethProgressUc>("Fixture.TeethProgressUc")
        .Field("completed", &TeethProgressUc::completed)
        .OwnChildCountAbove(3);
    // The tray rule finds its list by the registered name "hands", not by member pointer, so
    // renaming that field means changing both strings. With three hands, a tray hand's handId may
    // be 0, 1 or 2.
    registry.Struct<PatientStruct>("Fixture.PatientStruct")
        .Field("name", &PatientStruct::name)
        .Field("prefab", &PatientStruct::prefab)
        .Required()
        .Field("trayHands", &PatientStruct::trayHands)
        .EachCarries<HandUc>()
        .EachIndexWithin<HandUc>("handId", "hands")
        .Field("hands", &PatientStruct::hands);
    registry.Asset<PatientData>("Fixture.PatientData")
        .Field("title", &PatientData::title)
        .Field("patients", &PatientData::patients)
        .AtLeast(2)
        .Field("firstPatient", &PatientData::firstPatient)
        .IndexWithin("patients");
    registry.Behaviour<HeadUc>("Fixture.HeadUc")
        .Field("speed", &HeadUc::speed)
        .Required()
        .Range(0.0, 10.0)
        .Field("count", &HeadUc::count)
        .Field("label", &HeadUc::label)
        .Field("mood", &HeadUc::mood)
        .Field("offset", &HeadUc::offset)
        .Field("tint", &HeadUc::tint)
        .Field("turn", &HeadUc::turn)
        .Field("limit", &HeadUc::limit)
        .Field("jaw", &HeadUc::jaw)
        .Field("eye", &HeadUc::eye)
        .Field("hand", &HeadUc::hand)
        .Field("teethRoot", &HeadUc::teethRoot)
        .ChildCountAbove(3)
        .Field("points", &HeadUc::points)
        .Field("spare", &HeadUc::spare)
        .Field("data", &HeadUc::data)
        .Field("tunes", &HeadUc::tunes)
        .NonEmpty();
}

}  // namespace Fixture
