/*
 * Collects the game's state into one JSON object and writes it as a line to a file or a fallback
 * stream. Open picks the output, Take builds a snapshot and Write sends it; Finish closes the file
 * and moves it into place, from the destructor if nobody called it before. Take also moves the
 * event cursor, so consecutive snapshots split the event log between them.
 */
#include "app/harness/SnapshotWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <system_error>
#include <utility>

#include "app/harness/FieldReflection.h"
#include "app/harness/SceneQuery.h"
#include "app/harness/TargetResolver.h"
#include "platform/log/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetState.h"

namespace App::Harness {
namespace {

Json Vec3(glm::vec3 v) { return SnapshotWriter::Vector(v.x, v.y, v.z); }

// A reflected field may hold a game object or a component on one; both lead to the object.
// HasGameObject() is asked first because gameObject() returns a reference and cannot express
// "none".
Platform::GameObject* ObjectOf(Platform::Object* target) {
    if (auto* object = dynamic_cast<Platform::GameObject*>(target)) return object;
    if (auto* component = dynamic_cast<Platform::Component*>(target))
        return component->HasGameObject() ? &component->gameObject() : nullptr;
    return nullptr;
}

}  // namespace

// Goes through text because a plain cast shows the float's error: 0.1f cast to double prints as
// 0.10000000149011612, while its shortest text "0.1" parses to the double 0.1. If the conversion
// to text fails, the plain cast is returned.
double Readable(float value) {
    if (value == 0.0f) return 0.0;  // no "-0.0" in snapshots
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = static_cast<double>(value);
    if (ec == std::errc()) std::from_chars(buffer, end, out);
    return out;
}

Json SnapshotWriter::Vector(float x, float y, float z) { return Json::array({Readable(x), Readable(y), Readable(z)}); }

SnapshotWriter::SnapshotWriter(const SceneQuery& query, const TargetResolver& resolver, std::uint64_t eventsFrom)
    : _query(&query), _resolver(&resolver), _eventsFrom(eventsFrom) {}

// A destructor has no caller to return `why` to, so a failure is logged. After an earlier Finish
// the path is empty and this does nothing.
SnapshotWriter::~SnapshotWriter() {
    std::string why;
    if (!Finish(why)) Platform::Log::Error(why);
}

bool SnapshotWriter::Open(const std::filesystem::path& path, std::ostream& fallback, std::string& why) {
    if (path.empty()) {
        _out = &fallback;
        return true;
    }
    // Appends to the file name without a separator: "out/run.json" becomes "out/run.json.partial".
    // Staying in the same directory lets Finish replace the target with a plain rename.
    std::filesystem::path partial = path;
    partial += PartialSuffix;
    _file.open(partial, std::ios::trunc | std::ios::binary);
    if (!_file) {
        why = "cannot open " + path.string() + " for writing snapshots";
        return false;
    }
    // Set after the open succeeded: a non-empty _path is what tells Finish that there is a file to
    // close and rename. After a failed open it stays empty and _out stays null.
    _path = path;
    _partial = std::move(partial);
    _out = &_file;
    return true;
}

bool SnapshotWriter::Finish(std::string& why) {
    // With the fallback stream there is nothing to close or rename, and it stays in use.
    if (_path.empty()) return true;
    _out = nullptr;
    _file.close();
    // Stream errors stick, so this catches a write that failed earlier in the run as well as a
    // failed flush in close(). An incomplete file must not replace the old one.
    const bool written = !_file.fail();
    // Clearing _path before the outcome is known makes Finish a one-time step: a second call
    // returns true and does not retry a failed rename.
    const std::filesystem::path path = std::exchange(_path, {});
    if (!written) {
        why = "could not write all snapshots to " + _partial.string() + "; " + path.string() + " is left as it was";
        return false;
    }
    std::error_code error;
    std::filesystem::rename(_partial, path, error);
    if (error) {
        why = "cannot replace " + path.string() + " with " + _partial.string() + ": " + error.message();
        return false;
    }
    return true;
}

Json SnapshotWriter::Hud() const {
    Json hud = Json::object();
    const Platform::Behaviour* behaviour = _query->Hud();
    const FieldReflection* reflection = _query->reflection();
    // Without a HUD or reflection the key holds an empty object, not null.
    if (!behaviour || !reflection) return hud;
    std::vector<FieldReference> fields;
    reflection->References(*behaviour, fields);
    for (const FieldReference& field : fields) {
        Platform::GameObject* object = ObjectOf(field.target);
        // Leaves out fields that refer to nothing, objects that are not live and objects on no
        // canvas, so a HUD field pointing into the world does not appear as a widget.
        if (!object || !SceneQuery::IsLive(*object) || !Platform::RectTransform::CanvasOf(object->transform()))
            continue;
        const Platform::WidgetState state = Platform::WidgetState::Of(*object);
        Json widget = Json::object();
        widget["active"] = state.Active;
        widget["shown"] = state.Enabled;  // active and its picture or text switched on
        // Null means that the widget has no such part; false means that it has a button which
        // cannot be used now.
        widget["interactable"] = state.HasButton ? Json(state.Interactable) : Json(nullptr);
        widget["text"] = state.HasText ? Json(state.TextValue) : Json(nullptr);
        widget["fill"] = state.HasImage ? Json(Readable(state.Fill)) : Json(nullptr);
        widget["sprite"] = state.SpriteName.empty() ? Json(nullptr) : Json(state.SpriteName);
        hud[field.path] = std::move(widget);
    }
    return hud;
}

Json SnapshotWriter::Tracked() const {
    Json tracked = Json::object();
    for (const TrackedTarget& track : _tracks) {
        // Inactive objects are accepted, so a named object that is switched off still reports its
        // pose, with "active" false. Only `@NAME` targets pass this flag on.
        Platform::GameObject* object = _resolver->ResolveObject(track.target, nullptr, true);
        if (!object) {
            // A target not found keeps its key with null, so every snapshot has the same tracked
            // keys.
            tracked[track.key] = nullptr;
            continue;
        }
        const Platform::Transform& transform = object->transform();
        Json pose = Json::object();
        pose["active"] = SceneQuery::IsActive(*object);
        // The offset is in world units and does not turn with the object: position (1, 2, 0) with
        // offset (0, 0.5, 0) gives (1, 2.5, 0) at any rotation.
        pose["position"] = Vec3(transform.Position() + track.target.offset);
        pose["euler"] = Vec3(transform.EulerAngles());
        pose["scale"] = Vec3(transform.LossyScale());
        tracked[track.key] = std::move(pose);
    }
    return tracked;
}

// The order of the assignments is the order of the keys in the output, since Json keeps insertion
// order. Calling this has a side effect: its events are handed out once, so a snapshot that is
// taken but not written takes them with it.
Json SnapshotWriter::Take(std::string_view label, std::string_view failure) {
    Platform::Runtime& runtime = _query->runtime();
    Json snapshot = Json::object();
    snapshot["frame"] = runtime.FrameCount();
    if (!label.empty()) snapshot["label"] = std::string(label);
    // Rounded to microseconds to keep accumulated floating-point noise out of the output:
    // 1.23456789 becomes 1.234568.
    snapshot["time"] = std::round(Platform::Time::Now() * 1e6) / 1e6;
    snapshot["timeScale"] = Readable(Platform::Time::TimeScale());
    snapshot["scene"] = runtime.Scenes().ActiveBuildIndex();
    snapshot["sceneName"] = runtime.Scenes().ActiveScene().name();

    std::vector<std::string> markers;
    _query->Markers(markers);
    snapshot["markers"] = markers;
    snapshot["money"] = Platform::Prefs::GetInt("Money");
    Json prefs = Json::object();
    for (std::string_view key : GamePrefKeys) prefs[std::string(key)] = Platform::Prefs::GetInt(key);
    snapshot["prefs"] = std::move(prefs);
    snapshot["level"] = SnapshotSections::Read("level");
    snapshot["roster"] = SnapshotSections::Read("roster");
    snapshot["hud"] = Hud();

    if (const Platform::Camera* camera = Platform::Camera::Main()) {
        Json pose = Json::object();
        pose["position"] = Vec3(camera->transform().Position());
        pose["euler"] = Vec3(camera->transform().EulerAngles());
        snapshot["camera"] = std::move(pose);
    } else {
        snapshot["camera"] = nullptr;
    }
    snapshot["tracked"] = Tracked();

    Json events = Json::array();
    Platform::EventLog& log = Platform::EventLog::Instance();
    for (const Platform::LoggedEvent& event : log.Since(_eventsFrom)) {
        Json entry = Json::object();
        entry["frame"] = event.Frame;
        entry["kind"] = event.Kind;
        entry["name"] = event.Name;
        entry["value"] = event.Value ? Json(*event.Value) : Json(nullptr);
        events.push_back(std::move(entry));
    }
    // Must follow the loop, which still reads from the old cursor. If the log's next sequence is
    // 43, the next snapshot starts at 43 and repeats nothing shown here.
    _eventsFrom = log.NextSequence();
    snapshot["events"] = std::move(events);
    if (!failure.empty()) snapshot["failure"] = std::string(failure);
    return snapshot;
}

void SnapshotWriter::Write(const Json& snapshot) {
    // Null before Open and after a file was finished; the snapshot is then dropped silently.
    if (!_out) return;
    // Invalid UTF-8 in a name must not stop the run: it is replaced, not thrown.
    *_out << snapshot.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // Flushing each line lets a reader follow the run, and makes a failed write show up in the
    // check below instead of at some later snapshot.
    _out->flush();
    // Later failures are ignored because the first holds the cause. The error code is copied
    // before the message is built, as building it may change errno.
    if (!*_out && _writeError.empty()) {
        // The first failure says why (a full disk, a file size limit); the run goes on.
        const int code = errno;
        _writeError = std::string("could not write the snapshots to ") +
                      (_out == &_file ? _path.string() : std::string("standard output")) + ": " +
                      (code != 0 ? std::strerror(code) : "write failed");
    }
}

}  // namespace App::Harness
