#pragma once
// A record of authored values (a scene's tuning, the patient list). Loaded
// from content once and shared by everything that reads it.

#include <string>

namespace Platform {

class DataAsset {
public:
    virtual ~DataAsset() = default;
    std::string assetName;  // the content file it came from, for messages
};

}  // namespace Platform
