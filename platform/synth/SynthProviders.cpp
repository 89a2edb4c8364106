#include "platform/synth/SynthProviders.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

#include "platform/audio/AudioClip.h"
#include "platform/content/JsonAccess.h"
#include "platform/content/TypeRegistry.h"
#include "platform/synth/PictureRecipe.h"
#include "platform/synth/PictureSynth.h"
#include "platform/synth/SoundRecipe.h"
#include "platform/synth/SoundSynth.h"
#include "platform/synth/SynthCache.h"
#include "platform/synth/SynthError.h"
#include "platform/ui/Sprite.h"

namespace Platform {
namespace {

// The cores this process may run on (taskset and cgroups included), at least one.
std::size_t UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs `make` on the request's recipe; a SynthError becomes a fault at its pointer.
template <class T, class Make>
std::shared_ptr<const T> FromRecipe(const Content::ResourceRequest& request, Make make) {
    const nlohmann::json* json = Content::JsonOf(request.recipe);
    if (!json) {
        request.Fault("", "the recipe file is empty");
        return nullptr;
    }
    try {
        return make(*json);
    } catch (const SynthError& e) {
        request.Fault(e.path(), e.rule());
        return nullptr;
    }
}

std::shared_ptr<const AudioClip> Make(const nlohmann::json& json, const Content::ResourceRequest& request,
                                      const AudioClip*) {
    return SoundSynth::Synthesize(SoundRecipe::Parse(json, request.name, request.file));
}

std::shared_ptr<const Sprite> Make(const nlohmann::json& json, const Content::ResourceRequest& request, const Sprite*) {
    return PictureSynth::Synthesize(PictureRecipe::Parse(json, request.name, request.file));
}

std::shared_ptr<const AudioClip> FromCache(const SynthCache& cache, std::uint64_t key, const std::string& name,
                                           const AudioClip*) {
    return cache.LoadSound(key, name);
}

std::shared_ptr<const Sprite> FromCache(const SynthCache& cache, std::uint64_t key, const std::string& name,
                                        const Sprite*) {
    return cache.LoadPicture(key, name);
}

// A rough cost of making a recipe, so the dearest start first and the threads
// finish together: seconds of sound, pixels of picture.
double Cost(const Content::ResourceRequest& request, const AudioClip*) {
    const nlohmann::json* json = Content::JsonOf(request.recipe);
    const nlohmann::json* length = json && json->is_object() && json->contains("length") ? &(*json)["length"] : nullptr;
    return length && length->is_number() ? length->get<double>() : 0.0;
}

double Cost(const Content::ResourceRequest& request, const Sprite*) {
    const nlohmann::json* json = Content::JsonOf(request.recipe);
    if (!json || !json->is_object() || !json->contains("size")) return 0.0;
    const nlohmann::json& size = (*json)["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) return 0.0;
    return size[0].get<double>() * size[1].get<double>();
}

// One provider for both kinds: cache first, else synthesise and keep it.
template <class T, SynthCache::Kind K>
class CachedProvider final : public Content::ResourceProvider<T> {
public:
    explicit CachedProvider(SynthProviders::CacheFolder folder) : _folder(std::move(folder)) {}

    void Prepare(std::span<const Content::ResourceRequest> requests) override {
        _prepared.clear();
        const SynthCache cache(_folder ? _folder() : std::filesystem::path());
        std::vector<std::shared_ptr<const T>> made(requests.size());
        std::vector<std::pair<double, std::size_t>> order;
        order.reserve(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            order.emplace_back(-Cost(requests[i], static_cast<const T*>(nullptr)), i);
        std::sort(order.begin(), order.end());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t n = next.fetch_add(1); n < order.size(); n = next.fetch_add(1)) {
                const std::size_t i = order[n].second;
                // A recipe that fails here is left to Load, which reports its faults.
                try {
                    made[i] = Get(cache, requests[i], false);
                } catch (...) {}
            }
        };
        const std::size_t helpers = std::min(UsableCores(), requests.size()) - (requests.empty() ? 0 : 1);
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones there do the rest
            }
        }
        work();
        threads.clear();  // joins
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (made[i]) _prepared[Key(requests[i])] = std::move(made[i]);
    }

    std::shared_ptr<const T> Load(const Content::ResourceRequest& request) override {
        if (auto it = _prepared.find(Key(request)); it != _prepared.end()) return it->second;
        const SynthCache cache(_folder ? _folder() : std::filesystem::path());
        return Get(cache, request, true);
    }

private:
    static std::uint64_t Key(const Content::ResourceRequest& request) {
        return SynthCache::Key(K, request.name, request.text);
    }

    // `report`: faults go to the request (Load); else a SynthError is thrown on.
    static std::shared_ptr<const T> Get(const SynthCache& cache, const Content::ResourceRequest& request, bool report) {
        const std::uint64_t key = Key(request);
        if (auto cached = FromCache(cache, key, request.name, static_cast<const T*>(nullptr))) return cached;
        std::shared_ptr<const T> made;
        if (report) {
            made = FromRecipe<T>(request, [&](const nlohmann::json& json) {
                return Make(json, request, static_cast<const T*>(nullptr));
            });
        } else if (const nlohmann::json* json = Content::JsonOf(request.recipe)) {
            made = Make(*json, request, static_cast<const T*>(nullptr));
        }
        if (made) cache.Store(key, *made);
        return made;
    }

    SynthProviders::CacheFolder _folder;
    std::map<std::uint64_t, std::shared_ptr<const T>> _prepared;
};

}  // namespace

std::shared_ptr<Content::ResourceProvider<AudioClip>> SynthProviders::Sounds(CacheFolder cacheFolder) {
    return std::make_shared<CachedProvider<AudioClip, SynthCache::Kind::Sound>>(std::move(cacheFolder));
}

std::shared_ptr<Content::ResourceProvider<Sprite>> SynthProviders::Pictures(CacheFolder cacheFolder) {
    return std::make_shared<CachedProvider<Sprite, SynthCache::Kind::Picture>>(std::move(cacheFolder));
}

void SynthProviders::Install(Content::TypeRegistry& registry, CacheFolder cacheFolder) {
    registry.Provide<AudioClip>(Sounds(cacheFolder));
    registry.Provide<Sprite>(Pictures(std::move(cacheFolder)));
}

}  // namespace Platform
