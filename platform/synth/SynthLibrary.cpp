/*
 * Turns recipe names into clips and sprites, loading each on first request and sharing the same
 * object afterwards. FindSound and FindPicture strip the folder prefix and pass the rest to Sound
 * and Picture, which look in their map before Recipe builds a path. The maps are filled without a
 * lock, so callers must not overlap.
 */
#include "platform/synth/SynthLibrary.h"

#include <algorithm>

#include "platform/synth/Synth.h"
#include "platform/synth/SynthError.h"

namespace Platform {
namespace {

constexpr std::string_view SoundPrefix = "sounds/";
constexpr std::string_view PicturePrefix = "pictures/";

}  // namespace

SynthLibrary::SynthLibrary(std::filesystem::path contentRoot) : _root(std::move(contentRoot)) {}

std::filesystem::path SynthLibrary::Recipe(std::string_view folder, std::string_view name) const {
    // Names may go down into sub-folders ("teeth/hammer") but never out of the folder.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos)
        throw SynthError(std::string(folder) + "/" + std::string(name), "", "not a recipe name");
    // Appending keeps dots in the name: "a.b" becomes "a.b.json", and Names turns it back into
    // "a.b".
    return _root / folder / (std::string(name) + ".json");
}

std::shared_ptr<const AudioClip> SynthLibrary::Sound(std::string_view name) {
    if (auto it = _sounds.find(name); it != _sounds.end()) return it->second;
    auto clip = LoadSoundRecipe(Recipe("sounds", name));
    // Reached only when loading did not throw, so a failed recipe is tried again on the next call.
    _sounds.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const Sprite> SynthLibrary::Picture(std::string_view name) {
    if (auto it = _pictures.find(name); it != _pictures.end()) return it->second;
    auto sprite = LoadPictureRecipe(Recipe("pictures", name));
    _pictures.emplace(std::string(name), sprite);
    return sprite;
}

std::shared_ptr<const AudioClip> SynthLibrary::FindSound(std::string_view resource) {
    // A foreign prefix gives null, but "sounds/" alone leaves an empty name, which Recipe throws
    // on.
    if (!resource.starts_with(SoundPrefix)) return nullptr;
    return Sound(resource.substr(SoundPrefix.size()));
}

std::shared_ptr<const Sprite> SynthLibrary::FindPicture(std::string_view resource) {
    if (!resource.starts_with(PicturePrefix)) return nullptr;
    return Picture(resource.substr(PicturePrefix.size()));
}

std::vector<std::string> SynthLibrary::Names(std::string_view folder) const {
    std::vector<std::string> names;
    const std::filesystem::path base = _root / folder;
    // A missing folder sets ec and gives an empty list; an error midway ends the walk with the
    // names found so far.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::filesystem::path name = it->path().lexically_relative(base);
        name.replace_extension();
        names.push_back(name.generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Platform
