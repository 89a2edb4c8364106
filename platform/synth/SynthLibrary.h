#pragma once
// The synthesised assets of a content folder: "sounds/<name>" renders
// content/sounds/<name>.json into a clip, "pictures/<name>" renders
// content/pictures/<name>.json into a sprite. Each is made once, on first use,
// and shared from then on; loading happens at scene build time, never per frame.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class AudioClip;
struct Sprite;

class SynthLibrary {
public:
    explicit SynthLibrary(std::filesystem::path contentRoot);

    const std::filesystem::path& contentRoot() const { return _root; }

    // Throw SynthError when the recipe is missing or broken.
    std::shared_ptr<const AudioClip> Sound(std::string_view name);
    std::shared_ptr<const Sprite> Picture(std::string_view name);

    // A resource path, "sounds/<name>" or "pictures/<name>"; null when the path
    // names neither folder (so another provider may answer it).
    std::shared_ptr<const AudioClip> FindSound(std::string_view resource);
    std::shared_ptr<const Sprite> FindPicture(std::string_view resource);

    // Recipe names in a folder ("sounds" or "pictures") and below it ("teeth/hammer"), sorted.
    std::vector<std::string> Names(std::string_view folder) const;

private:
    std::filesystem::path Recipe(std::string_view folder, std::string_view name) const;

    std::filesystem::path _root;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _sounds;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> _pictures;
};

}  // namespace Platform
