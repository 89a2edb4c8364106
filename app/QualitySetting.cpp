/*
 * Decides the render quality from the command line and Prefs, keeping the player's choice and the
 * level last reached by auto under separate keys.
 */
#include "app/QualitySetting.h"

#include "platform/store/Prefs.h"

namespace App {

Platform::QualityChoice ResolveQualityChoice(const AppOptions& options) {
    if (options.Quality) {
        // Writes only a changed value, which spares a commit.
        if (!Platform::Prefs::HasKey(QualityKey) ||
            Platform::Prefs::GetInt(QualityKey) != static_cast<int>(*options.Quality))
            Platform::Prefs::SetInt(QualityKey, static_cast<int>(*options.Quality));
        return *options.Quality;
    }
    // A missing or unrecognised stored number means Auto.
    if (!Platform::Prefs::HasKey(QualityKey)) return Platform::QualityChoice::Auto;
    return Platform::QualityChoiceFromValue(Platform::Prefs::GetInt(QualityKey))
        .value_or(Platform::QualityChoice::Auto);
}

Platform::RenderQuality AutoStartLevel() {
    if (!Platform::Prefs::HasKey(AutoQualityKey)) return Platform::HighestQuality;
    return Platform::QualityFromValue(Platform::Prefs::GetInt(AutoQualityKey)).value_or(Platform::HighestQuality);
}

void RememberAutoLevel(Platform::RenderQuality level) {
    Platform::Prefs::SetInt(AutoQualityKey, static_cast<int>(level));
}

Platform::RenderQuality StartLevel(Platform::QualityChoice choice) {
    // The cast needs every choice except Auto to have the same number as its RenderQuality level.
    return choice == Platform::QualityChoice::Auto ? AutoStartLevel() : static_cast<Platform::RenderQuality>(choice);
}

}  // namespace App
