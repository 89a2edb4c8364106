#include "platform/content/detail/TreeDisposal.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace Platform::Content::detail {
namespace {

class Disposal {
public:
    Disposal() = default;
    Disposal(const Disposal&) = delete;
    Disposal& operator=(const Disposal&) = delete;
    ~Disposal() {
        std::lock_guard lock(_mutex);
        if (_thread.joinable()) _thread.join();
    }

    void Hand(std::vector<nlohmann::json> trees, std::vector<std::string> texts) {
        std::lock_guard lock(_mutex);
        if (_thread.joinable()) _thread.join();  // the one before is long done, as a rule
        try {
            _thread = std::thread([trees = std::move(trees), texts = std::move(texts)]() mutable {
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

}  // namespace Platform::Content::detail
