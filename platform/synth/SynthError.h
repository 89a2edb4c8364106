#pragma once
// The one error a recipe can raise: it names the file, the JSON path and the
// rule that was broken ("mute.json:/shapes/3/radius: expected a positive number").

#include <stdexcept>
#include <string>

namespace Platform {

class SynthError : public std::runtime_error {
public:
    SynthError(std::string file, std::string path, std::string rule);

    const std::string& file() const { return _file; }
    const std::string& path() const { return _path; }  // JSON pointer, "" for the whole file
    const std::string& rule() const { return _rule; }

private:
    std::string _file;
    std::string _path;
    std::string _rule;
};

}  // namespace Platform
