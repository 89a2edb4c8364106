#include "platform/ui/UiEvent.h"

#include <deque>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {

// One copy buffer per nesting level (a listener may click another button). A
// deque keeps the outer levels' buffers in place while a new level is added, and
// the buffers keep their capacity, so a call allocates only the first time a list
// that long is seen at that level.
using Batch = std::vector<std::shared_ptr<const UiEvent::Listener>>;
std::deque<Batch>& Batches() {
    static std::deque<Batch> batches = [] {
        std::deque<Batch> made(2);
        for (Batch& batch : made) batch.reserve(8);
        return made;
    }();
    return batches;
}
// The first levels are made with the program: the first click, in a steady
// frame, finds its buffer.
[[maybe_unused]] const bool batchesMade = !Batches().empty();
std::size_t g_depth = 0;

// The owner is looked up only now: a listener may have renamed or destroyed it.
void ReportFailure(ObjectId owner, const char* what) {
    std::string message = "UI listener";
    const Object* object = ObjectRegistry::Instance().Resolve(owner);
    if (const auto* component = dynamic_cast<const Component*>(object); component && component->HasGameObject())
        message.append(" of '").append(component->gameObject().name()).append("'");
    else if (const auto* gameObject = dynamic_cast<const GameObject*>(object))
        message.append(" of '").append(gameObject->name()).append("'");
    message.append(" failed: ").append(what);
    Log::Error(message);
}

}  // namespace

void UiEvent::AddListener(Listener listener) {
    if (!listener) return;
    _listeners->push_back(std::make_shared<const Listener>(std::move(listener)));
}

void UiEvent::Invoke(ObjectId owner) const {
    auto& batches = Batches();
    const std::size_t level = g_depth;
    if (batches.size() <= level) batches.emplace_back();
    std::vector<std::shared_ptr<const Listener>>& batch = batches[level];
    batch.assign(_listeners->begin(), _listeners->end());
    ++g_depth;
    // The batch, not this event, is walked: a listener may even destroy the widget.
    for (const auto& listener : batch) {
        try {
            (*listener)();
        } catch (const std::exception& e) {
            ReportFailure(owner, e.what());
        } catch (...) {
            ReportFailure(owner, "unknown exception");
        }
    }
    --g_depth;
    batch.clear();  // lets go of the listeners' captures; the capacity stays
}

}  // namespace Platform
