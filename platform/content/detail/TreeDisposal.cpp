#include "platform/content/detail/TreeDisposal.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace Platform::Content::detail {
namespace {

// Empties a tree from the leaves up, so that the library's destructor (which
// flattens a container's children into a heap-allocated stack) only ever meets
// empty containers: the freeing thread frees and never allocates, which the
// game's frames running beside it may count on. Deeper than `MaxDrainDepth`
// the library's own destructor takes over (files nested that deep are read by
// the library's parser anyway).
constexpr int MaxDrainDepth = 200;

void Drain(nlohmann::json& value, int depth) {
    if (depth >= MaxDrainDepth) return;
    if (value.is_array()) {
        auto& elements = *value.get_ptr<nlohmann::json::array_t*>();
        while (!elements.empty()) {
            Drain(elements.back(), depth + 1);
            elements.pop_back();
        }
    } else if (value.is_object()) {
        auto& members = *value.get_ptr<nlohmann::json::object_t*>();
        for (auto it = members.begin(); it != members.end();) {
            Drain(it->second, depth + 1);
            it = members.erase(it);
        }
    }
}

class Disposal {
public:
    Disposal() = default;
    Disposal(const Disposal&) = delete;
    Disposal& operator=(const Disposal&) = delete;
    ~Disposal() { Join(); }

    void Join() {
        std::lock_guard lock(_mutex);
        if (_thread.joinable()) _thread.join();
    }

    void Hand(std::vector<nlohmann::json> trees, std::vector<std::string> texts) {
        std::lock_guard lock(_mutex);
        if (_thread.joinable()) _thread.join();  // the one before is long done, as a rule
        try {
            _thread = std::thread([trees = std::move(trees), texts = std::move(texts)]() mutable {
                for (nlohmann::json& tree : trees) Drain(tree, 0);
                trees.clear();
                texts.clear();
            });
        } catch (const std::system_error&) {
            // No thread: the lambda, and with it everything, was freed on the way out.
        }
    }

private:
    std::mutex _mutex;
    std::thread _thread;
};

Disposal& TheDisposal() {
    static Disposal disposal;  // joined when the process ends
    return disposal;
}

}  // namespace

void FreeInBackground(std::vector<nlohmann::json> trees, std::vector<std::string> texts) {
    if (trees.empty() && texts.empty()) return;
    TheDisposal().Hand(std::move(trees), std::move(texts));
}

void WaitForBackgroundFrees() { TheDisposal().Join(); }

}  // namespace Platform::Content::detail
