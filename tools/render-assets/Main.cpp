// render-assets: renders the sound and picture recipes of a content folder to
// files, to listen to and look at them.
//
//   render-assets [--content DIR] [--out DIR] [--only NAME] [--spectrograms] [--sheet]
//
// Writes OUT/sounds/<name>.wav and OUT/pictures/<name>.png (with --spectrograms
// also OUT/sounds/<name>.spectrogram.png, with --sheet OUT/pictures/contact-sheet.png).
// Prints one line per asset with its measurements; exits 1 when any recipe fails.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "Spectrogram.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/WavWriter.h"
#include "platform/synth/PngWriter.h"
#include "platform/synth/SynthError.h"
#include "platform/synth/SynthLibrary.h"
#include "platform/ui/Sprite.h"

namespace {

struct Options {
    std::filesystem::path Content = "content";
    std::filesystem::path Out = "build/assets";
    // Left empty, it selects every recipe; otherwise the name must match exactly, and it filters
    // sounds and pictures alike.
    std::string Only;
    bool Spectrograms = false;
    bool Sheet = false;
};

// Uses the steady clock, so a change of the system time during a render cannot distort the figure.
double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Returns 2 so that a caller can report bad arguments and leave main in one statement. A null
// message prints the usage line alone, which is how --help uses it before returning 0 itself.
int Usage(const char* message) {
    if (message) std::cerr << "render-assets: " << message << "\n";
    std::cerr << "usage: render-assets [--content DIR] [--out DIR] [--only NAME] [--spectrograms] [--sheet]\n";
    return 2;
}

// The floor of 1e-9 keeps the logarithm finite, so silence prints as -180.0 dB. Full scale, 1.0,
// prints as 0.0 dB and 0.5 as -6.0 dB.
std::string Decibels(float linear) {
    char text[32];
    std::snprintf(text, sizeof text, "%6.1f dB", 20.0 * std::log10(std::max(linear, 1e-9f)));
    return text;
}

}  // namespace

// Sounds are rendered first, then pictures, then the sheet, which is built from the sprites the
// picture loop kept. The exit code is 2 for bad arguments and 1 when the output folders cannot be
// made or anything was counted as failed.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read an option's value
        // as another option. Gives null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--content") {
            const char* v = value();
            if (!v) return Usage("--content needs a folder");
            options.Content = v;
        } else if (arg == "--out") {
            const char* v = value();
            if (!v) return Usage("--out needs a folder");
            options.Out = v;
        } else if (arg == "--only") {
            const char* v = value();
            if (!v) return Usage("--only needs a recipe name");
            options.Only = v;
        } else if (arg == "--spectrograms") {
            options.Spectrograms = true;
        } else if (arg == "--sheet") {
            options.Sheet = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(nullptr);
            return 0;
        } else {
            return Usage(("unknown option " + arg).c_str());
        }
    }

    Platform::SynthLibrary library(options.Content);
    std::error_code ec;
    std::filesystem::create_directories(options.Out / "sounds", ec);
    std::filesystem::create_directories(options.Out / "pictures", ec);
    if (ec) {
        std::cerr << "render-assets: cannot create " << options.Out << ": " << ec.message() << "\n";
        return 1;
    }

    int failures = 0;
    double soundMs = 0.0, pictureMs = 0.0;
    for (const std::string& name : library.Names("sounds")) {
        if (!options.Only.empty() && name != options.Only) continue;
        // The try block sits inside the loop, so a recipe that throws is reported and counted
        // while the remaining ones still render.
        try {
            const auto start = std::chrono::steady_clock::now();
            auto clip = library.Sound(name);
            // Read straight after the render, so measuring the clip and writing files do not count
            // towards the time.
            const double ms = Milliseconds(start);
            soundMs += ms;
            float peak = 0.0f;
            // Summed in double because a long clip adds up a great many small squares, which a
            // float total would gradually round away.
            double energy = 0.0;
            for (float x : clip->samples()) {
                peak = std::max(peak, std::abs(x));
                energy += static_cast<double>(x) * x;
            }
            // An empty clip divides by 1 instead of 0 and so reports an rms of zero. With one
            // sample per frame, 0.5 and -0.5 sum to 0.5, average to 0.25 and give 0.5.
            const auto rms =
                static_cast<float>(std::sqrt(energy / static_cast<double>(std::max<std::int64_t>(clip->frames(), 1))));
            // A recipe name may hold a slash; its subfolder has to exist before the file can be
            // opened for writing.
            std::filesystem::create_directories((options.Out / "sounds" / name).parent_path(), ec);
            const std::string wav = (options.Out / "sounds" / (name + ".wav")).string();
            // A failed write is counted but does not throw, so the clip's measurements are still
            // printed.
            if (!Platform::WavWriter::Write(wav, *clip)) ++failures;
            if (options.Spectrograms) {
                const auto pic = RenderAssets::Spectrogram(clip->samples(), clip->sampleRate());
                Platform::PngWriter::Write((options.Out / "sounds" / (name + ".spectrogram.png")).string(), pic.Width,
                                           pic.Height, pic.Rgba);
            }
            std::printf("sound   %-22s %5.2f s  peak %s  rms %s  %7.1f ms\n", name.c_str(), clip->length(),
                        Decibels(peak).c_str(), Decibels(rms).c_str(), ms);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "render-assets: %s\n", e.what());
            ++failures;
        }
    }

    // Holds the sprites that rendered, in the order of their names, and keeps them alive until the
    // sheet is drawn. A recipe that throws adds nothing here.
    std::vector<std::shared_ptr<const Platform::Sprite>> sprites;
    for (const std::string& name : library.Names("pictures")) {
        if (!options.Only.empty() && name != options.Only) continue;
        try {
            const auto start = std::chrono::steady_clock::now();
            auto sprite = library.Picture(name);
            const double ms = Milliseconds(start);
            pictureMs += ms;
            std::filesystem::create_directories((options.Out / "pictures" / name).parent_path(), ec);
            if (!Platform::PngWriter::Write((options.Out / "pictures" / (name + ".png")).string(), *sprite)) ++failures;
            sprites.push_back(sprite);
            std::printf("picture %-22s %4dx%-4d %28s %7.1f ms\n", name.c_str(), sprite->width, sprite->height, "", ms);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "render-assets: %s\n", e.what());
            ++failures;
        }
    }
    if (options.Sheet && !sprites.empty()) {
        const auto sheet = RenderAssets::ContactSheet(sprites);
        Platform::PngWriter::Write((options.Out / "pictures" / "contact-sheet.png").string(), sheet.Width, sheet.Height,
                                   sheet.Rgba);
    }
    std::printf("synthesised sounds in %.1f ms, pictures in %.1f ms; %d failed\n", soundMs, pictureMs, failures);
    return failures == 0 ? 0 : 1;
}
