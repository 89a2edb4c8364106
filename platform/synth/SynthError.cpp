/*
 * Joins file, path and rule into the exception's message, writing an empty path as "/".
 */
#include "platform/synth/SynthError.h"

namespace Platform {
namespace {

std::string Compose(const std::string& file, const std::string& path, const std::string& rule) {
    return file + ":" + (path.empty() ? std::string("/") : path) + ": " + rule;
}

}  // namespace

// The base is initialised first, so Compose reads the strings before they are moved.
SynthError::SynthError(std::string file, std::string path, std::string rule)
    : std::runtime_error(Compose(file, path, rule)),
      _file(std::move(file)),
      _path(std::move(path)),
      _rule(std::move(rule)) {}

}  // namespace Platform
