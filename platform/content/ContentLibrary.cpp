/*
 * Turns a set of JSON files into templates, assets, shared values and a build list, and builds
 * scenes from their parsed trees on request. Load parses the files of known folders, builds all
 * but the scenes in one session, reads the build list, then tries each scene on a scratch scene. A
 * single fault empties the library again, except for the fault messages. LibraryData holds the
 * loaded state and is replaced whole by Clear, so references into it do not outlast a Load. Both
 * Load and BuildScene work on the current Runtime.
 */
#include "platform/content/ContentLibrary.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/content/detail/JsonReader.h"
#include "platform/content/detail/LibraryData.h"
#include "platform/content/detail/Session.h"
#include "platform/content/detail/TreeDisposal.h"
#include "platform/content/detail/UsableCores.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform::Content {
namespace {

using detail::Document;
using detail::LibraryData;
using detail::Session;

// substr stops at the end of the text, so a text shorter than the prefix just compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "templates/patients/zombie1.json" -> "patients/zombie1" when it lies in `folder`.
bool NameIn(std::string_view file, std::string_view folder, std::string& name) {
    // The 6 is the slash plus ".json". "scenes/.json" has 12 bytes, 6 + 6, and is refused for its
    // empty name; "scenes/a.json" has 13 and leaves a name of 1 byte. `name` is written only on
    // success.
    if (file.size() <= folder.size() + 6 || !StartsWith(file, folder) || file[folder.size()] != '/' ||
        !file.ends_with(".json"))
        return false;
    name = std::string(file.substr(folder.size() + 1, file.size() - folder.size() - 6));
    return true;
}

// "line:column" of the byte at `offset` (from 0), both counted from 1.
std::string LineColumn(std::string_view text, std::size_t offset) {
    // An offset past the end gives the place just after the last byte. Columns count bytes, not
    // characters: in "{\n x" offset 3 is the x, the line starts at 2, and the result is "2:2".
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// The library reports a number too large for a double without a position; its
// event parser does give one, so it is asked where the bad number ends.
class OverflowLocator final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::size_t start = 0;  // offset of the number's first byte, from 1; 0: not found

    // Each event is accepted, so that the parser goes on until it meets the number it cannot hold.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // For `[1e400]` the position is 6 and the token has 5 bytes, so start becomes 6 - 5 + 1 = 2,
    // the place of the digit 1 counted from 1.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override {
        // `position` is the byte count read so far, which ends with the number.
        start = position >= token.size() ? position - token.size() + 1 : position;
        // Ends the parse here; the position is all that was wanted.
        return false;
    }
};

// Parses one file; the fault message, or "" when it parsed.
std::string Parse(Document& document) {
    try {
        // The quick reader takes the usual file; the library reads the rest and words the faults.
        if (!detail::ReadJson(document.text, document.json)) document.json = nlohmann::json::parse(document.text);
        // Reached only when one of the two readers gave a tree. Load uses the flag to leave a
        // document that failed out of the build.
        document.parsed = true;
    } catch (const nlohmann::json::parse_error& e) {
        // Line and column of the last byte read; the library counts bytes from 1.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        std::string detail = e.what();
        // The library's text opens with an id and its own line and column. All up to the first ":
        // " after "parse error" is cut, since the message below gives the position in this
        // program's form; a text without that pattern is kept whole.
        const std::size_t at = detail.find("parse error");
        const std::size_t colon = at == std::string::npos ? std::string::npos : detail.find(": ", at);
        if (colon != std::string::npos) detail = detail.substr(colon + 2);
        return document.file + ":" + LineColumn(document.text, offset) + ": malformed JSON: " + detail;
    } catch (const nlohmann::json::exception& e) {
        // Numbers too large for a double ("1e400").
        std::string detail = e.what();
        const std::size_t bracket = detail.find("] ");
        if (bracket != std::string::npos) detail = detail.substr(bracket + 2);
        OverflowLocator locator;
        // A second read of the same text, made only for the position, so its result is not used.
        // If it finds none, start stays 0 and the message names the file alone.
        nlohmann::json::sax_parse(document.text, &locator, nlohmann::json::input_format_t::json, false);
        const std::string where =
            locator.start > 0 ? ":" + LineColumn(document.text, locator.start - 1) : std::string();
        return document.file + where + ": malformed JSON: " + detail;
    }
    return {};
}

// Parsing is a third of a start's work and every file stands alone, so a
// large folder is parsed on every usable core. Faults are kept in file order.
constexpr std::size_t ParallelParseBytes = 256 * 1024;

void ParseAll(const std::vector<Document*>& documents, std::size_t bytes, detail::FaultList& faults) {
    // One slot for each document: parallel calls write to different strings and never touch the
    // shared fault list, which is filled afterwards on this thread.
    std::vector<std::string> messages(documents.size());
    detail::ForEachIndex(documents.size(), bytes >= ParallelParseBytes,
                         [&](std::size_t i) { messages[i] = Parse(*documents[i]); });
    for (std::string& message : messages)
        if (!message.empty()) faults.AddMessage(std::move(message));
}

// Needs data.scenes filled, to tell a dangling scene name from a real one. A bad entry is reported
// and skipped rather than ending the read, so one load shows the faults of the other entries too.
void ReadBuildList(LibraryData& data) {
    static const std::string File = "build.json";
    if (!data.HasFile(File)) {
        data.faults.Add(File, "", "file is missing");
        return;
    }
    const Document* document = data.FindDocument(File);
    if (!document) return;
    Session session(data, data.faults);
    const Node root = document->Root();
    if (!root.IsObject()) return session.Fault(root, "expected an object");
    for (const std::string& key : root.Keys())
        if (key != "scenes") session.Fault(root.Get(key), "unknown field");
    const Node scenes = root.Get("scenes");
    if (scenes.IsMissing()) return session.Fault(scenes, "missing required field");
    if (!scenes.IsArray()) return session.Fault(scenes, "expected an array");
    std::set<int> indices;
    for (std::size_t i = 0; i < scenes.Size(); ++i) {
        const Node entry = scenes[i];
        if (!entry.IsObject()) {
            session.Fault(entry, "expected an object");
            continue;
        }
        for (const std::string& key : entry.Keys())
            if (key != "index" && key != "name" && key != "scene") session.Fault(entry.Get(key), "unknown field");
        BuildEntry build;
        // A negative index means there is none to use: an entry without the field keeps -1 and is
        // dropped further down, with no second fault.
        build.index = -1;
        const Node index = entry.Get("index");
        const Node scene = entry.Get("scene");
        if (index.IsMissing()) session.Fault(index, "missing required field");
        else ReadValue(index, build.index, session);
        if (scene.IsMissing()) session.Fault(scene, "missing required field");
        else ReadValue(scene, build.scene, session);
        // The scene's name is the default, so this must follow the reading of `scene` and come
        // before `name` may replace it.
        build.name = build.scene;
        if (entry.Has("name")) ReadValue(entry.Get("name"), build.name, session);
        if (!index.IsMissing() && index.IsInteger() && build.index < 0) {
            session.Fault(index, "must be 0 or more");
            continue;
        }
        if (build.index < 0 || build.scene.empty()) continue;
        // The index is noted before the scene name is checked. An entry with a dangling scene
        // therefore still counts as listed, and its index is not also reported as missing below.
        if (!indices.insert(build.index).second) {
            session.Fault(index, "build index " + std::to_string(build.index) + " is listed twice");
            continue;
        }
        if (!data.scenes.count(build.scene)) {
            session.Fault(scene, "dangling reference: no scene \"" + build.scene + "\"");
            continue;
        }
        // The two lists grow together. Skipped entries make k differ from the place in the file:
        // if element 1 of three is bad, the positions are 0 and 2, and later faults still point at
        // the right element.
        data.buildList.push_back(std::move(build));
        data.buildListPositions.push_back(i);
    }
    // A lenient load, or a registry without a rule, accepts a list with gaps, extra indices or no
    // entries.
    const BuildListRule* rule = data.lenient ? nullptr : data.registry->GetBuildListRule();
    if (!rule) return;
    // Returns at once, so an empty list gives one fault instead of one for each index of the
    // range.
    if (scenes.Size() == 0)
        return session.Fault(scenes, "the build list is empty: the game loads build indices " +
                                         std::to_string(rule->firstIndex) + " to " + std::to_string(rule->lastIndex));
    // With a range of 0 to 3 and entries 0, 1 and 3, this reports index 2. The loop after it does
    // the reverse and reports listed indices outside the range.
    for (int index = rule->firstIndex; index <= rule->lastIndex; ++index)
        if (!indices.count(index)) session.Fault(scenes, "build index " + std::to_string(index) + " is missing");
    for (std::size_t k = 0; k < data.buildList.size(); ++k) {
        const int index = data.buildList[k].index;
        if (index < rule->firstIndex || index > rule->lastIndex)
            session.Fault(scenes[data.buildListPositions[k]].Get("index"),
                          "build index " + std::to_string(index) + " is not one the game loads (" +
                              std::to_string(rule->firstIndex) + " to " + std::to_string(rule->lastIndex) + ")");
    }
}

// The game's rule for the scene at each build index, over the scene built for the check.
void CheckBuildEntries(LibraryData& data, const std::string& sceneName, const Scene& built) {
    const BuildListRule* rule = data.lenient ? nullptr : data.registry->GetBuildListRule();
    const Document* build = data.FindDocument("build.json");
    if (!rule || !build) return;
    Session session(data, data.faults);
    // A scene may be listed under several indices and is tested for each, as the rule depends on
    // the index. A scene that no entry names is not tested against the rule.
    for (std::size_t k = 0; k < data.buildList.size(); ++k) {
        const BuildEntry& entry = data.buildList[k];
        // An index the game never loads has its fault already.
        if (entry.scene != sceneName || entry.index < rule->firstIndex || entry.index > rule->lastIndex) continue;
        const std::string fault = rule->checkScene(entry.index, built);
        if (!fault.empty())
            session.Fault(build->Root().Get("scenes")[data.buildListPositions[k]].Get("scene"),
                          "build index " + std::to_string(entry.index) + ": " + fault);
    }
}

}  // namespace

// Only a pointer to the registry is kept, so the registry must outlive the library.
ContentLibrary::ContentLibrary(const TypeRegistry& registry) : _data(std::make_unique<LibraryData>()) {
    _data->registry = &registry;
}

ContentLibrary::~ContentLibrary() { Clear(); }

void ContentLibrary::Clear() {
    // Templates go at the end of the next frame, like every destroyed object. They
    // are gone already when their runtime went first.
    if (Runtime::Exists())
        for (auto& [name, entry] : _data->templates)
            if (GameObject* root = entry.root.Get()) GameObject::Destroy(*root);
    // The registry is all that is carried over. Load sets the lenient and variant options again
    // after each Clear.
    const TypeRegistry* registry = _data->registry;
    _data = std::make_unique<LibraryData>();
    _data->registry = registry;
}

bool ContentLibrary::Load(const std::filesystem::path& root, LoadRules rules) {
    return Load(ContentFiles::FromDirectory(root), rules);
}

bool ContentLibrary::Load(const ContentFiles& files, LoadRules rules) {
    // Tested before Clear, so a call without a Runtime throws and leaves the earlier content in
    // place.
    if (!Runtime::Exists()) throw std::logic_error("ContentLibrary::Load needs a Runtime");
    const auto started = std::chrono::steady_clock::now();
    Clear();
    // Bound after Clear, which replaces the object behind _data. The reference is good until the
    // Clear in the fault branch below.
    LibraryData& data = *_data;
    data.lenient = rules == LoadRules::Lenient;
    data.copyVariants = _variantCopies;
    const TypeRegistry& registry = *data.registry;
    // A read fault is enough to fail the load, under lenient rules too. Added first, these
    // messages also come first in the list.
    for (const std::string& message : files.ReadFaults()) data.faults.AddMessage(message);

    // Folders of shared files: resources and shared structs.
    struct SharedFolder {
        const TypeInfo* info;
        std::string folder;
    };
    std::vector<SharedFolder> sharedFolders;
    for (const auto& type : registry.Types()) {
        if (type->kind == TypeKind::Resource) sharedFolders.push_back({type.get(), type->resourceFolder});
        else if (type->kind == TypeKind::Struct && !type->sharedFolder.empty())
            sharedFolders.push_back({type.get(), type->sharedFolder});
    }

    // Every file of a known folder is parsed, whether anything names it or not.
    std::string name;
    // These pointers are gathered while data.documents still grows, so that container must not
    // move its elements on insertion.
    std::vector<Document*> toParse;
    std::size_t toParseBytes = 0;
    for (const auto& [path, bytes] : files.Files()) {
        bool known = path == "build.json" || NameIn(path, "scenes", name) || NameIn(path, "templates", name) ||
                     NameIn(path, "assets", name);
        for (const SharedFolder& shared : sharedFolders) known = known || NameIn(path, shared.folder, name);
        // A file outside the known folders is passed over without a fault and is not parsed.
        if (!known) continue;
        Document& document = data.documents[path];
        document.file = path;
        document.text = bytes;
        toParse.push_back(&document);
        toParseBytes += bytes.size();
    }
    ParseAll(toParse, toParseBytes, data.faults);
    for (auto& [path, document] : data.documents) {
        // The name is entered even when its file did not parse, with a null document. The build
        // list then finds such a scene and does not call it dangling on top of the syntax fault.
        const Document* parsed = document.parsed ? &document : nullptr;
        if (NameIn(path, "templates", name)) data.templates[name].document = parsed;
        else if (NameIn(path, "assets", name)) data.assets[name].document = parsed;
        else if (NameIn(path, "scenes", name)) data.scenes[name] = parsed;
    }

    {
        // Providers may make every recipe of their folder at once (in parallel)
        // before the build asks for them one by one.
        for (const SharedFolder& shared : sharedFolders) {
            if (shared.info->kind != TypeKind::Resource || !shared.info->prepare) continue;
            std::vector<ResourceRequest> requests;
            for (const auto& [path, document] : data.documents) {
                if (!document.parsed || !NameIn(path, shared.folder, name)) continue;
                ResourceRequest& request = requests.emplace_back();
                request.name = name;
                request.file = document.file;
                request.recipe = document.Root();
                request.text = document.text;
            }
            try {
                shared.info->prepare(requests);
            } catch (const std::exception&) {
                // Only a head start: each Load below makes what is missing and reports its faults.
            }
        }
        // One session spans templates, assets and shared files, so that they can refer to each
        // other whatever the order they are built in.
        Session session(data, data.faults);
        for (auto& [templateName, entry] : data.templates) session.BuildTemplate(templateName, entry);
        for (auto& [assetName, entry] : data.assets) session.BuildAsset(assetName, entry);
        // Shared files are loaded here even if nothing refers to them, so that their faults show
        // as well.
        for (const SharedFolder& shared : sharedFolders)
            for (const auto& [path, document] : data.documents)
                if (NameIn(path, shared.folder, name)) session.LoadShared(*shared.info, name, nullptr);
        // References are resolved once everything they can name has been built, and checks come
        // last because they may follow those references.
        session.ResolveReferences();
        session.RunChecks();
    }
    // Must come after data.scenes is filled and before the scene loop, where CheckBuildEntries
    // walks the finished build list.
    ReadBuildList(data);

    // Each scene is built once on a scratch scene that never plays, to check it.
    Runtime& runtime = Runtime::Current();
    for (const auto& [sceneName, document] : data.scenes) {
        // A scene that did not parse has its fault from ParseAll already.
        if (!document) continue;
        Scene scratch("check " + sceneName, -1, SceneKind::Templates);
        {
            Session session(data, data.faults);
            session.BuildSceneObjects(*document, scratch);
            session.ResolveReferences();
            session.RunChecks();
        }
        // Runs after the session has resolved the scene's references, and before the scratch scene
        // is destroyed.
        CheckBuildEntries(data, sceneName, scratch);
        runtime.DestroyScene(scratch);
    }

    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!data.faults.Empty()) {
        const std::size_t count = data.faults.Count();
        Log::Error("content: " + std::to_string(count) + (count == 1 ? " fault" : " faults"));
        // Faults and count are moved out first, because Clear destroys the object `data` refers
        // to. What remains is a library with messages but no content, whose `loaded` is false, so
        // BuildScene refuses to work.
        detail::FaultList faults = std::move(data.faults);
        const std::size_t copied = data.variantsCopied;
        Clear();
        _data->faults = std::move(faults);
        _data->variantsCopied = copied;
        return false;
    }
    // Set only here, after the last check has passed.
    data.loaded = true;
    // Everything but the scenes was built from its file above and is never read
    // again; scenes are built from their parsed tree each time they load. Source
    // text is only for syntax faults. So keep only the scenes' trees, and free the
    // rest off this thread (TreeDisposal.h).
    std::vector<nlohmann::json> trees;
    // Texts are handed over for every document, trees only for those that are not scenes.
    std::vector<std::string> texts;
    trees.reserve(data.documents.size());
    texts.reserve(data.documents.size());
    for (auto& [path, document] : data.documents) {
        texts.push_back(std::move(document.text));
        // A moved-from string may hold anything, so it is set to empty.
        document.text = std::string();
        if (NameIn(path, "scenes", name)) continue;
        trees.push_back(std::move(document.json));
        document.json = nlohmann::json();
    }
    detail::FreeInBackground(std::move(trees), std::move(texts));
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest: 12.6 gives 13 and 12.4
    // gives 12.
    Log::Info("content: " + std::to_string(data.templates.size()) + " templates, " +
              std::to_string(data.assets.size()) + " assets, " + std::to_string(data.scenes.size()) + " scenes in " +
              std::to_string(static_cast<int>(milliseconds + 0.5)) + " ms");
    return true;
}

// Valid until the next Load or Clear, which replace the data it refers to.
const std::vector<std::string>& ContentLibrary::Faults() const { return _data->faults.Messages(); }
bool ContentLibrary::IsLoaded() const { return _data->loaded; }
std::size_t ContentLibrary::VariantsCopied() const { return _data->variantsCopied; }

// Null for an unknown name, and also when the template's object is gone, as after the end of its
// Runtime.
GameObject* ContentLibrary::FindTemplate(std::string_view name) const {
    auto it = _data->templates.find(name);
    return it != _data->templates.end() ? it->second.root.Get() : nullptr;
}

// The caller shares ownership, so an asset in use survives a later Load that drops it from the
// library.
std::shared_ptr<const DataAsset> ContentLibrary::FindAssetBase(std::string_view name) const {
    auto it = _data->assets.find(name);
    return it != _data->assets.end() ? it->second.asset : nullptr;
}

// The key joins type and name, so two types may each have a shared file of the same name. The
// pointer is untyped: the caller must cast it to the type it asked for.
std::shared_ptr<const void> ContentLibrary::FindSharedBase(std::type_index type, std::string_view name) const {
    auto it = _data->shared.find({type, std::string(name)});
    return it != _data->shared.end() ? it->second.value : nullptr;
}

const std::vector<BuildEntry>& ContentLibrary::BuildList() const { return _data->buildList; }

std::size_t ContentLibrary::TemplateCount() const { return _data->templates.size(); }
std::size_t ContentLibrary::AssetCount() const { return _data->assets.size(); }

void ContentLibrary::BuildScene(std::string_view scene, Scene& target) {
    auto it = _data->scenes.find(scene);
    // Refuses before a load has succeeded, for an unknown name and for a scene without a parsed
    // tree; the target is left untouched.
    if (!_data->loaded || it == _data->scenes.end() || !it->second) {
        Log::Error("content: no scene \"" + std::string(scene) + "\" to build");
        return;
    }
    Runtime& runtime = Runtime::Current();
    // Faults met here go to the log only and do not change what Faults() returns. They undo
    // nothing: the target keeps what was built.
    detail::FaultList faults;
    // Awake waits until every object and reference of the scene is in place.
    runtime.BeginBatch();
    {
        Session session(*_data, faults);
        session.BuildSceneObjects(*it->second, target);
        // RunChecks is left out, since Load already ran the checks on a scratch build of the same
        // tree.
        session.ResolveReferences();
    }
    // The session has ended by now, so Awake runs on a scene that is no longer being built.
    runtime.EndBatch();
    for (const std::string& message : faults.Messages()) Log::Error("content: " + message);
}

// The builder holds `this` and a copy of the scene's name, so the library must outlive it. The
// tree is looked up at each call, so after another Load the same builder gives the new content. An
// index that is not listed gives an empty builder.
SceneBuilder ContentLibrary::Builder(int buildIndex) {
    for (const BuildEntry& entry : _data->buildList)
        if (entry.index == buildIndex) return [this, scene = entry.scene](Scene& target) { BuildScene(scene, target); };
    Log::Error("content: build index " + std::to_string(buildIndex) + " is not in the build list");
    return {};
}

// Call after a successful Load: before that the build list is empty and nothing is registered.
// Each index is tied to its scene name here, so a later Load with a changed list needs another
// call.
void ContentLibrary::RegisterScenes(SceneManager& scenes) {
    for (const BuildEntry& entry : _data->buildList)
        scenes.SetBuildEntry(entry.index, entry.name, Builder(entry.index));
}

}  // namespace Platform::Content
