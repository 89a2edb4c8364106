/*
 * Turns a recipe into a finished clip or sprite in two stages: Parse builds a typed recipe from
 * the JSON, and Synthesize renders it. The loading functions put file reading in front of that.
 * They work out the label before opening the file, so a read, JSON or recipe error names the same
 * file, and then pass the parsed JSON on with the file's stem as the name.
 */
#include "platform/synth/Synth.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/synth/PictureRecipe.h"
#include "platform/synth/PictureSynth.h"
#include "platform/synth/SoundRecipe.h"
#include "platform/synth/SoundSynth.h"
#include "platform/synth/SynthError.h"

namespace Platform {

std::shared_ptr<const AudioClip> SynthesizeSound(const nlohmann::json& recipe, const std::string& name,
                                                 const std::string& file) {
    return SoundSynth::Synthesize(SoundRecipe::Parse(recipe, name, file.empty() ? name + ".json" : file));
}

std::shared_ptr<const Sprite> SynthesizePicture(const nlohmann::json& recipe, const std::string& name,
                                                const std::string& file) {
    return PictureSynth::Synthesize(PictureRecipe::Parse(recipe, name, file.empty() ? name + ".json" : file));
}

std::string RecipeLabel(const std::filesystem::path& path) {
    const std::string folder = path.parent_path().filename().string();
    // A bare "hammer.json" has no parent folder and stays as it is, without a leading slash.
    return folder.empty() ? path.filename().string() : folder + "/" + path.filename().string();
}

nlohmann::json ReadRecipeFile(const std::filesystem::path& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SynthError(label, "", "cannot read the file " + path.string());
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        // Parse errors are rethrown as SynthError with an empty JSON path, since no position in
        // the recipe exists yet.
        throw SynthError(label, "", std::string("not valid JSON: ") + e.what());
    }
}

std::shared_ptr<const AudioClip> LoadSoundRecipe(const std::filesystem::path& path) {
    const std::string label = RecipeLabel(path);
    return SynthesizeSound(ReadRecipeFile(path, label), path.stem().string(), label);
}

std::shared_ptr<const Sprite> LoadPictureRecipe(const std::filesystem::path& path) {
    const std::string label = RecipeLabel(path);
    return SynthesizePicture(ReadRecipeFile(path, label), path.stem().string(), label);
}

}  // namespace Platform
