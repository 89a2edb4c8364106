#include "platform/synth/SynthProviders.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/JsonAccess.h"
#include "platform/content/TypeRegistry.h"
#include "platform/content/detail/UsableCores.h"
#include "platform/log/Log.h"
#include "platform/synth/PictureRecipe.h"
#include "platform/synth/PictureSynth.h"
#include "platform/synth/SoundRecipe.h"
#include "platform/synth/SoundSynth.h"
#include "platform/synth/SynthBackground.h"
#include "platform/synth/SynthCache.h"
#include "platform/synth/SynthError.h"
#include "platform/ui/Sprite.h"

namespace Platform {
namespace {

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

// Pictures are made before sounds: the first frame may show them, while no
// sound plays before the player does something.
constexpr int PictureRank = 0;
constexpr int SoundRank = 1;

// On for runs that play and draw nothing: background work only fills the cache.
std::atomic<bool>& FillCacheOnly() {
    static std::atomic<bool> on{false};
    return on;
}

// A recipe read on its own, so that a load can read many at once. Throws
// SynthError when the recipe does not read.
std::shared_ptr<const SoundRecipe> ParseRecipe(const nlohmann::json& json, const Content::ResourceRequest& request,
                                               const AudioClip*) {
    return std::make_shared<const SoundRecipe>(SoundRecipe::Parse(json, request.name, request.file));
}
std::shared_ptr<const PictureRecipe> ParseRecipe(const nlohmann::json& json, const Content::ResourceRequest& request,
                                                 const Sprite*) {
    return std::make_shared<const PictureRecipe>(PictureRecipe::Parse(json, request.name, request.file));
}

// A late clip of the recipe's length, its samples read from the cache or made
// in the background.
std::shared_ptr<const AudioClip> Late(std::shared_ptr<const SoundRecipe> recipe,
                                      const Content::ResourceRequest& request, std::uint64_t key,
                                      const std::filesystem::path& folder) {
    std::shared_ptr<AudioClip> clip = AudioClip::CreateLate(request.name, 1, SoundRecipe::SampleRate, recipe->Frames());
    SynthBackground::Process().Add(SoundRank, recipe->Length, [clip, recipe, key, folder]() -> std::string {
        const SynthCache cache(folder);
        if (FillCacheOnly() && cache.Holds(SynthCache::Kind::Sound, key)) return {};  // nothing plays it
        SynthCache::SoundShape shape;
        std::vector<float> samples;
        if (cache.ReadSound(key, shape, samples) && shape.channels == clip->channels() &&
            shape.sampleRate == clip->sampleRate() && shape.frames == clip->frames())
            return clip->Deliver(std::move(samples)) ? std::string() : recipe->File + ": delivered twice";
        if (!clip->Deliver(SoundSynth::Render(*recipe)))
            return recipe->File + ": made a sound of another length than its recipe gives";
        cache.Store(key, *clip);
        return {};
    });
    return clip;
}

std::shared_ptr<const Sprite> Late(std::shared_ptr<const PictureRecipe> recipe, const Content::ResourceRequest& request,
                                   std::uint64_t key, const std::filesystem::path& folder) {
    auto sprite = std::make_shared<Sprite>();
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    sprite->name = request.name;
    sprite->width = recipe->Width;
    sprite->height = recipe->Height;
    sprite->arrived = arrived;
    const double cost = static_cast<double>(recipe->Width) * recipe->Height;
    SynthBackground::Process().Add(PictureRank, cost, [sprite, arrived, recipe, key, folder]() -> std::string {
        const SynthCache cache(folder);
        if (FillCacheOnly() && cache.Holds(SynthCache::Kind::Picture, key)) return {};  // nothing draws it
        int width = 0;
        int height = 0;
        auto pixels = cache.ReadPicture(key, width, height);
        const bool cached = pixels && width == sprite->width && height == sprite->height;
        if (!cached) pixels = std::make_shared<const std::vector<std::uint8_t>>(PictureSynth::Render(*recipe));
        if (pixels->size() != static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height) * 4)
            return recipe->File + ": made a picture of another size than its recipe gives";
        sprite->pixels = std::move(pixels);
        arrived->store(true, std::memory_order_release);
        if (!cached) cache.Store(key, *sprite);
        return {};
    });
    return sprite;
}

// What the last load of each kind read, for PruneCache: the keys of all its
// recipes and the folder they were cached in.
class Ledger {
public:
    void Prepared(SynthCache::Kind kind, std::filesystem::path folder, std::vector<std::uint64_t> keys) {
        const std::lock_guard<std::mutex> guard(_lock);
        Load& load = Of(kind);
        load = {true, true, std::move(folder), std::move(keys)};
    }
    // A Load after Prepare: one that failed leaves the kind's list incomplete.
    void Loaded(SynthCache::Kind kind, std::uint64_t key, bool made) {
        const std::lock_guard<std::mutex> guard(_lock);
        Load& load = Of(kind);
        if (!made) load.complete = false;
        if (std::find(load.keys.begin(), load.keys.end(), key) == load.keys.end()) load.keys.push_back(key);
    }
    SynthCache::PruneResult Prune(SynthCache::Kind kind) {
        const std::lock_guard<std::mutex> guard(_lock);
        const Load& load = Of(kind);
        if (!load.prepared || !load.complete || load.folder.empty()) return {};
        return SynthCache(load.folder).Prune(kind, load.keys);
    }

private:
    struct Load {
        bool prepared = false;  // a load went through Prepare, which lists every recipe
        bool complete = false;  // and every recipe it was asked for was made
        std::filesystem::path folder;
        std::vector<std::uint64_t> keys;
    };
    Load& Of(SynthCache::Kind kind) { return kind == SynthCache::Kind::Sound ? _sounds : _pictures; }

    std::mutex _lock;
    Load _sounds;
    Load _pictures;
};

// The ledger of the providers Install put in place last.
std::shared_ptr<Ledger>& InstalledLedger() {
    static std::shared_ptr<Ledger> ledger;
    return ledger;
}

void ReportFailures() {
    for (const std::string& failure : SynthBackground::Process().TakeFailures())
        Log::Warning("synth: " + failure + "; it stays silent or undrawn");
}

// One provider for both kinds: cache first, else synthesise and keep it.
template <class T, SynthCache::Kind K>
class CachedProvider final : public Content::ResourceProvider<T> {
public:
    CachedProvider(SynthProviders::CacheFolder folder, SynthTiming timing, std::shared_ptr<Ledger> ledger)
        : _folder(std::move(folder)), _timing(timing), _ledger(std::move(ledger)) {}

    void Prepare(std::span<const Content::ResourceRequest> requests) override {
        _prepared.clear();
        if (_ledger) {
            std::vector<std::uint64_t> keys;
            keys.reserve(requests.size());
            for (const Content::ResourceRequest& request : requests) keys.push_back(Key(request));
            _ledger->Prepared(K, _folder ? _folder() : std::filesystem::path(), std::move(keys));
        }
        if (_timing == SynthTiming::Background) {
            PrepareLate(requests);
            return;
        }
        const SynthCache cache(_folder ? _folder() : std::filesystem::path());
        std::vector<std::shared_ptr<const T>> made(requests.size());
        std::vector<std::pair<double, std::size_t>> order;
        order.reserve(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            order.emplace_back(-Cost(requests[i], static_cast<const T*>(nullptr)), i);
        std::sort(order.begin(), order.end());
        Content::detail::ForEachIndex(order.size(), true, [&](std::size_t n) {
            const std::size_t i = order[n].second;
            // A recipe that fails here is left to Load, which reports its faults.
            try {
                made[i] = Get(cache, requests[i], false);
            } catch (...) {}
        });
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (made[i]) _prepared[Key(requests[i])] = std::move(made[i]);
    }

    std::shared_ptr<const T> Load(const Content::ResourceRequest& request) override {
        const std::uint64_t key = Key(request);
        std::shared_ptr<const T> made;
        if (auto it = _prepared.find(key); it != _prepared.end()) {
            made = it->second;
        } else {
            const SynthCache cache(_folder ? _folder() : std::filesystem::path());
            made = Get(cache, request, true);
        }
        if (_ledger) _ledger->Loaded(K, key, made != nullptr);
        return made;
    }

private:
    // Every recipe that reads becomes a late resource at once; one that does
    // not is left to Load, which reports its faults.
    void PrepareLate(std::span<const Content::ResourceRequest> requests) {
        const std::filesystem::path folder = _folder ? _folder() : std::filesystem::path();
        // The recipes are read on every usable core (a start waits for them); the
        // late values are made here in the requests' order, which the background keeps.
        using Recipe =
            decltype(ParseRecipe(std::declval<const nlohmann::json&>(), std::declval<const Content::ResourceRequest&>(),
                                 static_cast<const T*>(nullptr)));
        std::vector<Recipe> recipes(requests.size());
        std::vector<std::uint64_t> keys(requests.size());
        Content::detail::ForEachIndex(requests.size(), requests.size() >= ParallelRecipes, [&](std::size_t i) {
            const nlohmann::json* json = Content::JsonOf(requests[i].recipe);
            if (!json) return;
            // A recipe that fails here is left to Load, which reports its faults.
            try {
                keys[i] = Key(requests[i]);
                recipes[i] = ParseRecipe(*json, requests[i], static_cast<const T*>(nullptr));
            } catch (...) {}
        });
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (!recipes[i]) continue;
            try {
                _prepared[keys[i]] = Late(std::move(recipes[i]), requests[i], keys[i], folder);
            } catch (...) {}
        }
    }
    static constexpr std::size_t ParallelRecipes = 8;  // fewer are read on this thread alone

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
    SynthTiming _timing;
    std::shared_ptr<Ledger> _ledger;  // null: a provider made on its own, not installed
    std::map<std::uint64_t, std::shared_ptr<const T>> _prepared;
};

}  // namespace

std::shared_ptr<Content::ResourceProvider<AudioClip>> SynthProviders::Sounds(CacheFolder cacheFolder,
                                                                             SynthTiming timing) {
    return std::make_shared<CachedProvider<AudioClip, SynthCache::Kind::Sound>>(std::move(cacheFolder), timing,
                                                                                nullptr);
}

std::shared_ptr<Content::ResourceProvider<Sprite>> SynthProviders::Pictures(CacheFolder cacheFolder,
                                                                            SynthTiming timing) {
    return std::make_shared<CachedProvider<Sprite, SynthCache::Kind::Picture>>(std::move(cacheFolder), timing, nullptr);
}

void SynthProviders::Install(Content::TypeRegistry& registry, CacheFolder cacheFolder, SynthTiming timing) {
    auto ledger = std::make_shared<Ledger>();
    registry.Provide<AudioClip>(
        std::make_shared<CachedProvider<AudioClip, SynthCache::Kind::Sound>>(cacheFolder, timing, ledger));
    registry.Provide<Sprite>(
        std::make_shared<CachedProvider<Sprite, SynthCache::Kind::Picture>>(std::move(cacheFolder), timing, ledger));
    InstalledLedger() = std::move(ledger);
}

SynthCache::PruneResult SynthProviders::PruneCache() {
    const std::shared_ptr<Ledger> ledger = InstalledLedger();
    if (!ledger) return {};
    const SynthCache::PruneResult sounds = ledger->Prune(SynthCache::Kind::Sound);
    const SynthCache::PruneResult pictures = ledger->Prune(SynthCache::Kind::Picture);
    return {sounds.files + pictures.files, sounds.bytes + pictures.bytes};
}

void SynthProviders::WaitForBackground() {
    SynthBackground::Process().Wait();
    ReportFailures();
}

void SynthProviders::HoldBackground() { SynthBackground::Process().Hold(); }

void SynthProviders::ReleaseBackground() { SynthBackground::Process().Release(); }

void SynthProviders::SetFillCacheOnly(bool on) { FillCacheOnly() = on; }

void SynthProviders::StopBackground() {
    SynthBackground::Process().Stop();
    ReportFailures();
}

}  // namespace Platform
