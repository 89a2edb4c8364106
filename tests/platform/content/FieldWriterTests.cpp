// Written fields read back as the same values: every codec family writes the form
// it reads, losing nothing (numbers to the last digit, rotations, colours,
// optionals, lists, references, assets and resources).

#include <nlohmann/json.hpp>

#include "platform/content/FieldWriter.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/content/ContentTestSupport.h"

namespace {

using namespace ContentTest;
using Fixture::HeadUc;
using Fixture::PatientData;
using Fixture::Tune;
using Json = nlohmann::json;
using Platform::GameObject;

// One object of every codec family, with references into its own tree.
const Json Authored = Json::parse(R"({
  "name": "Patient",
  "behaviours": [{
    "type": "Fixture.HeadUc",
    "speed": 2.345678, "count": -3, "label": "a \"quoted\" label, é", "mood": "Angry",
    "offset": [1, -2.5, 1e-3], "tint": "#ff000080", "turn": [10, 20, 30], "limit": 4.5,
    "jaw": {"ref": "Patient/Head/Jaw"}, "eye": {"ref": "Patient/Head"}, "hand": {"ref": "Patient/Hand"},
    "teethRoot": {"ref": "Patient/Head"}, "points": [{"ref": "Patient/Head/Jaw"}, {"ref": "Patient/Hand"}],
    "spare": null, "data": {"asset": "patients"}, "tunes": [{"tune": "beep"}, {"tune": "boop"}]
  }],
  "children": [
    {"name": "Head", "children": [{"name": "Jaw"}, {"name": "A"}, {"name": "B"}, {"name": "C"}]},
    {"name": "Hand", "behaviours": [{"type": "Fixture.HandUc"}]}
  ]
})");

// Writes references as paths from the template's root and shared values by the
// names the library knows them under: the content form itself.
class ContentWriter final : public Platform::Content::FieldWriter {
public:
    ContentWriter(const Platform::Content::TypeRegistry& registry, const Platform::Content::ContentLibrary& library)
        : FieldWriter(registry), _library(library) {}

    std::string Reference(const Platform::Object* target) override {
        const auto* component = dynamic_cast<const Platform::Component*>(target);
        const GameObject* object = component ? &component->gameObject() : dynamic_cast<const GameObject*>(target);
        if (!object) return "null";
        std::string path = object->name();
        for (const Platform::Transform* t = object->transform().Parent(); t; t = t->Parent())
            path = t->gameObject().name() + "/" + path;
        return Json{{"ref", path}}.dump();
    }

    std::string Shared(std::type_index type, const void* value) override {
        if (!value) return "null";
        if (type == typeid(Tune)) return Json{{"tune", static_cast<const Tune*>(value)->name}}.dump();
        if (value == _library.FindAsset<PatientData>("patients").get()) return R"({"asset": "patients"})";
        return "\"unknown shared value\"";
    }

private:
    const Platform::Content::ContentLibrary& _library;
};

class FieldWriting : public ContentFixture {
protected:
    // The HeadUc of template `name` written field by field.
    std::string Written(const std::string& name) {
        const GameObject* root = library.FindTemplate(name);
        if (!root) return "no template " + name;
        ContentWriter writer(registry, library);
        return writer.Fields(*registry.Find<HeadUc>(), root->GetComponent<HeadUc>());
    }
};

TEST_F(FieldWriting, EveryFieldWritesWhatReadsBackAsTheSameValue) {
    Platform::Content::ContentFiles files = GoodFiles();
    files.Set("templates/authored.json", Authored.dump());
    ASSERT_TRUE(library.Load(files)) << ::testing::PrintToString(library.Faults());
    const std::string written = Written("authored");

    Json rewritten = Authored;
    Json fields = Json::parse(written);
    fields["type"] = "Fixture.HeadUc";
    rewritten["behaviours"][0] = fields;
    files.Set("templates/rewritten.json", rewritten.dump());
    ASSERT_TRUE(library.Load(files)) << ::testing::PrintToString(library.Faults()) << written;
    EXPECT_EQ(Written("rewritten"), written);

    // The forms themselves, as content files write them.
    EXPECT_EQ(fields["speed"].get<float>(), 2.345678f);
    EXPECT_EQ(fields["label"], "a \"quoted\" label, é");
    EXPECT_EQ(fields["mood"], "Angry");
    EXPECT_EQ(fields["tint"], Json::parse("[1, 0, 0, 0.501960814]"));
    EXPECT_EQ(fields["spare"], nullptr);
    EXPECT_EQ(fields["points"], Json::parse(R"([{"ref": "Patient/Head/Jaw"}, {"ref": "Patient/Hand"}])"));
    EXPECT_EQ(fields["tunes"], Json::parse(R"([{"tune": "beep"}, {"tune": "boop"}])"));
}

}  // namespace
