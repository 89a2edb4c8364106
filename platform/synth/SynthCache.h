#pragma once
// Made sounds and pictures kept on disk between runs, so a start reads a few
// files instead of synthesising everything again. An entry is named after a
// hash of the recipe (its name and bytes) and of SynthVersion; it is outside
// input like any file in the data folder, so every entry is checked (magic,
// versions, key, bounded sizes, a checksum of the payload) and anything that
// does not fit is ignored and made again, never trusted.
//
//   Platform::SynthCache cache(dataFolder / "synth-cache");
//   const auto key = Platform::SynthCache::Key(Platform::SynthCache::Kind::Sound, name, recipeBytes);
//   if (auto clip = cache.LoadSound(key, name)) return clip;
//   clip = SynthesizeSound(...);
//   cache.Store(key, *clip);  // best effort: a full disk only costs the next start
//
// Safe to use from several threads at once (entries are written to a temporary
// file and renamed into place).
//
// Prune keeps what the current content uses and removes the rest: entries of
// recipes since changed or removed, of an older SynthVersion, and temporaries
// a dead writer left behind. It removes only regular files named as this cache
// names them; whatever else is in the folder stays.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class AudioClip;
struct Sprite;

// Raise whenever the synthesiser makes different samples or pixels from the
// same recipe: every cached entry of an older version is then made again.
constexpr std::uint32_t SynthVersion = 1;

class SynthCache {
public:
    enum class Kind : std::uint32_t { Sound = 1, Picture = 2 };

    // Largest entries accepted: two minutes of stereo at 48 kHz, 4096² pixels.
    static constexpr std::uint64_t MaxSoundFrames = 48000ull * 120ull;
    static constexpr std::uint32_t MaxPictureSide = 4096;

    // An empty folder makes a cache that keeps nothing.
    explicit SynthCache(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return _folder; }
    bool enabled() const { return !_folder.empty(); }

    static std::uint64_t Key(Kind kind, std::string_view name, std::string_view recipe);
    // The entry's file: "<folder>/sound-<16 hex digits>.bin".
    std::filesystem::path EntryPath(Kind kind, std::uint64_t key) const;
    // Whether the entry is there and fits: its header (format, synthesiser,
    // kind, key, sizes) and exact length pass, without reading the payload, so
    // its checksum is left to the read that uses it.
    bool Holds(Kind kind, std::uint64_t key) const;

    // Null when there is no entry or it is damaged, foreign or of another version.
    std::shared_ptr<const AudioClip> LoadSound(std::uint64_t key, const std::string& name) const;
    std::shared_ptr<const Sprite> LoadPicture(std::uint64_t key, const std::string& name) const;

    // The same, read into the caller's buffers for a clip or picture made late.
    struct SoundShape {
        int channels = 0;
        int sampleRate = 0;
        std::int64_t frames = 0;
    };
    bool ReadSound(std::uint64_t key, SoundShape& shape, std::vector<float>& samples) const;
    std::shared_ptr<const std::vector<std::uint8_t>> ReadPicture(std::uint64_t key, int& width, int& height) const;

    // False when the entry could not be written (the cache then stays without it).
    bool Store(std::uint64_t key, const AudioClip& clip) const;
    bool Store(std::uint64_t key, const Sprite& sprite) const;

    // Removes every entry of `kind` whose key is not in `keep`, and temporaries of
    // that kind that another process left at least StaleTemporarySeconds ago. Only the
    // caller knows that no other process uses the folder (the game holds the data
    // folder's lock) and that `keep` is complete (a load that read every recipe).
    struct PruneResult {
        std::size_t files = 0;
        std::uintmax_t bytes = 0;
    };
    PruneResult Prune(Kind kind, std::span<const std::uint64_t> keep) const;
    static constexpr std::int64_t StaleTemporarySeconds = 3600;

private:
    std::filesystem::path _folder;
};

}  // namespace Platform
