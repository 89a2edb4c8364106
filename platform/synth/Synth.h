#pragma once
// The synthesiser's entry points: a recipe (JSON) in, a clip or a sprite out.
// Every failure is one SynthError naming the file, the JSON path and the rule.

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Platform {

class AudioClip;
struct Sprite;

// `file` names the recipe in messages; empty means "<name>.json".
std::shared_ptr<const AudioClip> SynthesizeSound(const nlohmann::json& recipe, const std::string& name,
                                                 const std::string& file = {});
std::shared_ptr<const Sprite> SynthesizePicture(const nlohmann::json& recipe, const std::string& name,
                                                const std::string& file = {});

// Reads and parses a recipe file; a missing file or bad JSON is a SynthError.
nlohmann::json ReadRecipeFile(const std::filesystem::path& path, const std::string& label);
// How a recipe file is named in messages: its folder and file name ("sounds/hammer-1.json").
std::string RecipeLabel(const std::filesystem::path& path);

// The clip or sprite takes its name from the file name without ".json".
std::shared_ptr<const AudioClip> LoadSoundRecipe(const std::filesystem::path& path);
std::shared_ptr<const Sprite> LoadPictureRecipe(const std::filesystem::path& path);

}  // namespace Platform
