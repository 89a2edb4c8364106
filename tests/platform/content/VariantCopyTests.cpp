// A variant whose base was built clean is made as a copy of the built base with
// the variant's own entries read on it. Every template must come out exactly as
// reading the variant's whole chain of files again would make it: the same tree,
// the same value in every registered field, references into the same places, and
// the same faults. Each load is made both ways and the two are compared.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RegisterGame.h"
#include "platform/content/FieldWriter.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/content/ContentTestSupport.h"

namespace VariantCopyTest {
namespace {

using namespace Platform;
using namespace Platform::Content;
using Json = nlohmann::json;

// Which template root an object belongs under, and its path from that root.
struct Place {
    // The topmost ancestor, or the object itself when it has no parent; PlaceOf never leaves it
    // null.
    const GameObject* root = nullptr;
    std::string path;
};

// Climbs the parents and puts each name in front: Jaw under Head under Patient gives the path
// "Patient/Head/Jaw" with Patient as the root. The path holds only names, so siblings of the same
// name share one.
Place PlaceOf(const GameObject& object) {
    Place place{&object, object.name()};
    // Each step overwrites root, so what stays is the last ancestor reached, the topmost one.
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
        place.root = &t->gameObject();
        place.path = t->gameObject().name() + "/" + place.path;
    }
    return place;
}

// Fields as content JSON, with references written as "<template>:<path>#<component>"
// and shared values by what they are, so that two loads of the same files read the same.
class TreeWriter final : public FieldWriter {
public:
    // Only a reference to the map is kept, so the map must outlive the writer.
    TreeWriter(const TypeRegistry& registry, const std::map<const GameObject*, std::string>& roots)
        : FieldWriter(registry), _roots(roots) {}

    // Names the target by template, path and component position rather than by address, since
    // addresses differ between two loads of the same files. The result is JSON text: a bare null,
    // or a quoted string.
    std::string Reference(const Object* target) override {
        if (!target) return "null";
        const auto* object = dynamic_cast<const GameObject*>(target);
        std::string suffix;
        if (const auto* component = dynamic_cast<const Component*>(target)) {
            object = &component->gameObject();
            const auto& components = object->Components();
            // The position in Components() tells apart two components of one type on the same
            // object, which a type name could not.
            for (std::size_t i = 0; i < components.size(); ++i)
                if (components[i].get() == component) suffix = "#" + std::to_string(i);
        }
        if (!object) return "\"not an object\"";
        const Place place = PlaceOf(*object);
        // The template name matters because a variant's tree has the same paths as its base's. A
        // copied reference still pointing into the base would read "patient:Patient/Head/Jaw"
        // where the variant read from files has "patient_blue:Patient/Head/Jaw", and the outlines
        // would differ. A root that is not in the map reads "outside".
        auto root = _roots.find(place.root);
        return Json((root != _roots.end() ? root->second : "outside") + ":" + place.path + suffix).dump();
    }

    // A registered struct is written out by its fields and an asset by its name. Any other value
    // gives only its type's name, so the comparison then covers the type and whether the value is
    // null, not its content.
    std::string Shared(std::type_index type, const void* value) override {
        if (!value) return "null";
        const TypeInfo* info = Registry().Find(type);
        if (info && info->kind == TypeKind::Struct) return Struct(type, value);
        if (info && info->kind == TypeKind::Asset) return Json(static_cast<const DataAsset*>(value)->assetName).dump();
        return Json("a " + Registry().DisplayName(type)).dump();
    }

private:
    const std::map<const GameObject*, std::string>& _roots;
};

// The hexadecimal form of "%a" drops no bits, so neighbouring floats that a short decimal would
// round to one text stay different, and so do 0 and -0. A finite float needs well under 32
// characters in this form.
std::string Exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// `values` must point at `count` floats lying one after another.
std::string Vector(const float* values, int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + Exact(values[i]);
    return text + "]";
}

// One object and its subtree: properties, pose bit for bit, every component's fields.
void Outline(const GameObject& object, const TypeRegistry& registry, TreeWriter& writer, std::string& text) {
    const Transform& t = object.transform();
    const glm::quat q = t.LocalRotation();
    // Copied out by member name because the order of a glm quaternion's members in memory depends
    // on how glm is configured.
    const float rotation[4] = {q.x, q.y, q.z, q.w};
    const glm::vec3 position = t.LocalPosition();
    const glm::vec3 scale = t.LocalScale();
    text += object.name() + " tag=" + object.tag() + " active=" + (object.ActiveSelf() ? "1" : "0") +
            " position=" + Vector(&position.x, 3) + " rotation=" + Vector(rotation, 4) +
            " scale=" + Vector(&scale.x, 3) + "\n";
    for (const auto& component : object.Components()) {
        const Component& c = *component;
        // typeid on a reference to a polymorphic object gives its actual class, not Component, and
        // that is the type to look up.
        const TypeInfo* info = registry.Find(std::type_index(typeid(c)));
        // An unregistered component still gets a line, so one that is lost or added by copying
        // shows in the comparison.
        if (!info) {
            text += "  (unregistered " + registry.DisplayName(typeid(c)) + ")\n";
            continue;
        }
        text += "  " + info->name;
        // The cast to const void* gives the start of the whole object, which can lie at another
        // address than its Component part.
        if (info->kind == TypeKind::Component && !info->fields.empty())
            text += " " + writer.Fields(*info, dynamic_cast<const void*>(&c));
        text += "\n";
    }
    // Children follow in their order under the parent, so a copy that reorders siblings gives a
    // different outline.
    for (int i = 0; i < t.ChildCount(); ++i) Outline(t.GetChild(i).gameObject(), registry, writer, text);
}

// Template names are the file paths without "templates/" (10 characters) and ".json" (5), hence
// the 15: "templates/hands/hand1.json" has 26 characters and leaves the 11 of "hands/hand1".
std::vector<std::string> TemplateNames(const ContentFiles& files) {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files.Files())
        if (path.starts_with("templates/") && path.ends_with(".json"))
            names.push_back(path.substr(10, path.size() - 15));
    return names;
}

// What one load leaves behind, as plain text and a count, so that it can be compared after its
// library is gone. After a failed load `templates` stays empty and only the faults and the count
// are filled.
struct Loaded {
    std::vector<std::string> faults;
    std::map<std::string, std::string> templates;  // name -> outline
    std::size_t copied = 0;
};

Loaded LoadOneWay(const TypeRegistry& registry, const ContentFiles& files, bool copies) {
    ContentLibrary library(registry);
    // Set before Load, which is where the variants are made.
    library.SetVariantCopies(copies);
    Loaded loaded;
    const bool clean = library.Load(files);
    // Read before the early return, because a load with faults may have made copies too: several
    // rule cases expect one copy and content that does not load.
    loaded.copied = library.VariantsCopied();
    if (!clean) {
        loaded.faults = library.Faults();
        return loaded;
    }
    // All the roots are gathered before the first outline is written, since a field of one
    // template may refer into another.
    std::map<const GameObject*, std::string> roots;
    for (const std::string& name : TemplateNames(files))
        if (const GameObject* root = library.FindTemplate(name)) roots[root] = name;
    TreeWriter writer(registry, roots);
    // This map is ordered by address, which varies from load to load. Storing each outline under
    // its template's name makes that order irrelevant.
    for (const auto& [root, name] : roots) Outline(*root, registry, writer, loaded.templates[name]);
    return loaded;
}

// Loads `files` both ways and compares; returns how many variants were copies.
std::size_t ExpectSameBothWays(const TypeRegistry& registry, const ContentFiles& files, bool clean = true) {
    const Loaded copied = LoadOneWay(registry, files, true);
    const Loaded read = LoadOneWay(registry, files, false);
    // Shows that the second load really had copying off; otherwise the test could compare copies
    // with copies.
    EXPECT_EQ(read.copied, 0u);
    EXPECT_EQ(copied.faults, read.faults);
    // Checking one load is enough here, as the line above already holds the fault lists equal,
    // order included.
    EXPECT_EQ(read.faults.empty(), clean);
    // The loop below walks only the templates of the load without copies, so an extra template in
    // the other load would show up here alone.
    EXPECT_EQ(copied.templates.size(), read.templates.size());
    for (const auto& [name, outline] : read.templates) {
        auto it = copied.templates.find(name);
        if (it == copied.templates.end()) {
            ADD_FAILURE() << name << " is missing from the load with copies";
            continue;
        }
        EXPECT_EQ(it->second, outline) << name;
    }
    return copied.copied;
}

TEST(VariantCopies, EveryShippedTemplateComesOutAsReadFromItsFiles) {
    App::RegisterGameTypes();
    Log::SetConsoleLevel(LogLevel::Error);
    Runtime runtime;
    const ContentFiles shipped = ContentFiles::FromDirectory(ZC_SHIPPED_CONTENT);
    ASSERT_TRUE(shipped.ReadFaults().empty());
    // Counted from the raw text, independently of the library, to have a number to hold
    // VariantsCopied() against.
    std::size_t variants = 0;
    for (const auto& [path, bytes] : shipped.Files())
        if (path.starts_with("templates/") && bytes.find("\"variantOf\"") != std::string::npos) ++variants;
    // With no variants at all the comparison below would be 0 against 0 and pass without testing
    // any copy.
    ASSERT_GT(variants, 0u);
    // Every shipped variant has a clean base, so every one is a copy.
    EXPECT_EQ(ExpectSameBothWays(TypeRegistry::Global(), shipped), variants);
    Log::SetConsoleLevel(LogLevel::Info);
}

class VariantCopyFixture : public ContentTest::ContentFixture {};

// The good files must give exactly one copy. For the broken folder the number is left unchecked;
// what counts is that both ways report the same faults.
TEST_F(VariantCopyFixture, TheFixtureFoldersComeOutAsReadFromTheirFiles) {
    EXPECT_EQ(ExpectSameBothWays(registry, ContentTest::GoodFiles()), 1u);
    ExpectSameBothWays(registry, ContentFiles::FromDirectory(ContentTest::FixturePath("broken")), false);
}

// One variation on the good fixture files. An edit names a file, a JSON pointer into it and the
// new JSON text, or std::nullopt in place of the text.
struct RuleCase {
    const char* what;
    std::vector<ContentTest::Edit> edits;
    std::size_t copies;  // variants made as copies: fewer when a base has faults or paths clash
    bool clean = true;   // whether the content loads
};

// patient_blue is a variant of patient; patient_green, added here, a variant of patient_blue.
const char* const Green = R"({"variantOf": "patient_blue", "set": {}, "add": {}})";

TEST_F(VariantCopyFixture, EachOverrideRuleComesOutAsReadFromTheFiles) {
    using ContentTest::Edit;
    // In a JSON pointer "~1" stands for a slash inside a key, so "/set/Patient~1Head~1Jaw" is the
    // entry "Patient/Head/Jaw" of "set". Most cases expect 1 copy, patient_blue; those that add
    // patient_green or a_patient on top of it expect 2. Faults in the variant's "set" entries
    // still leave it a copy, while a faulty base, an unreadable "add" entry or a clash of paths
    // brings the number to 0.
    const std::vector<RuleCase> cases = {
        {"properties set on base objects",
         {{"templates/patient_blue.json", "/set/Patient~1Head~1Jaw",
           R"({"tag": "Bone", "active": false, "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 3]})"}},
         1},
        {"a field set on the first component of a type, the second kept",
         {{"templates/patient.json", "/children/0/behaviours",
           R"([{"type": "Fixture.HandUc", "handId": 4}, {"type": "Fixture.HandUc", "handId": 5}])"},
          {"templates/patient_blue.json", "/set/Patient~1Head", R"({"Fixture.HandUc/handId": 9})"}},
         1},
        {"a list field replaced whole, with references into the variant's tree",
         {{"templates/patient_blue.json", "/set/Patient/Fixture.HeadUc~1points",
           R"([{"ref": "Patient/Head/Hat"}, {"ref": "Patient/Head/Teeth/T3"}])"}},
         1},
        {"behaviours and children added to a base object and to an added one",
         {{"templates/patient_blue.json", "/add/Patient~1Head~1Teeth",
           R"({"behaviours": [{"type": "Fixture.HandUc", "handId": 2}], "children": [{"name": "T5"}]})"},
          {"templates/patient_blue.json", "/add/Patient~1Head~1Hat",
           R"({"behaviours": [{"type": "Fixture.HandUc", "handId": 3}]})"},
          {"templates/patient_blue.json", "/set/Patient~1Head~1Hat", R"({"tag": "Hat"})"}},
         1},
        {"a variant of a variant: the outer entry wins, the inner ones stay",
         {{"templates/patient_green.json", "", Green},
          {"templates/patient_green.json", "/set/Patient", R"({"Fixture.HeadUc/speed": 9, "tag": "Green"})"},
          {"templates/patient_green.json", "/set/Patient~1Head~1Hat", R"({"position": [0, 2, 0]})"},
          {"templates/patient_green.json", "/add/Patient~1Head~1Hat", R"({"children": [{"name": "Feather"}]})"}},
         2},
        {"a variant of a variant setting nothing", {{"templates/patient_green.json", "", Green}}, 2},
        {"a reference to another template and one into the base's tree",
         {{"templates/patient_blue.json", "/set/Patient/Fixture.HeadUc~1spare", R"({"template": "hands/hand1"})"},
          {"templates/patient_blue.json", "/set/Patient/Fixture.HeadUc~1eye", R"({"ref": "Patient/Head/Jaw"})"}},
         1},
        {"faults in the variant's own entries",
         {{"templates/patient_blue.json", "/set/Patient/Fixture.HeadUc~1speed", R"("seven")"},
          {"templates/patient_blue.json", "/set/Patient~1Hed", R"({"tag": "x"})"},
          {"templates/patient_blue.json", "/set/Patient~1Head/name", R"("Noggin")"},
          {"templates/patient_blue.json", "/set/Patient~1Head/Fixture.Nothing~1x", "1"},
          {"templates/patient_blue.json", "/set/Patient~1Head~1Jaw/position", R"("up")"}},
         1,
         false},
        {"an add entry that cannot be read is read again, not copied",
         {{"templates/patient_blue.json", "/add/Patient~1Head~1Hat/children", "{}"}},
         0,
         false},
        {"a check failing in a base component copied into the variant",
         {{"templates/patient.json", "/behaviours/0/teethRoot", R"({"ref": "Patient/Head/Jaw"})"}},
         1,
         false},
        {"a base component copied with its references, which point into the variant's tree",
         {{"templates/patient.json", "/behaviours/0/points", std::nullopt},
          {"templates/patient_blue.json", "/set/Patient", R"({"tag": "Blue"})"}},
         1},
        {"a check failing in a copied base component",
         {{"templates/patient.json", "/children/0/children/1/children/3", std::nullopt}},
         1,
         false},
        {"a reference in the base that only the variant's tree resolves",
         {{"templates/patient.json", "/children/0/behaviours", R"([{"type": "Fixture.HandUc"}])"},
          {"templates/patient.json", "/behaviours/0/hand",
           R"({"ref": "Patient/Head/Hat", "component": "Fixture.HandUc"})"},
          {"templates/patient_blue.json", "/add/Patient~1Head~1Hat",
           R"({"behaviours": [{"type": "Fixture.HandUc"}]})"}},
         1,
         false},
        {"a base with a fault is read again, not copied",
         {{"templates/patient.json", "/behaviours/0/speed", std::nullopt}},
         0,
         false},
        {"an added child taking a path of the base is read again, not copied",
         {{"templates/patient_blue.json", "/add/Patient~1Head~1Teeth", R"({"children": [{"name": "T1"}]})"}},
         0},
        {"a variant named before its base",
         {{"templates/a_patient.json", "", R"({"variantOf": "patient_blue", "set": {"Patient": {"tag": "A"}}})"}},
         2},
    };
    // Apply gets only the edits of the case at hand, so cases do not build on one another. The
    // trace puts the case's description into any failure reported from the shared helper.
    for (const RuleCase& rule : cases) {
        SCOPED_TRACE(rule.what);
        EXPECT_EQ(ExpectSameBothWays(registry, ContentTest::Apply(rule.edits), rule.clean), rule.copies);
    }
}

}  // namespace
}  // namespace VariantCopyTest
