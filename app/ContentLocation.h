#pragma once
// Where the game's content lives when no --content names it: beside the executable,
// as an install lays it out (bin/zombie-clinic and share/zombie-clinic/). The build
// tree copies the content into the same place, so a build runs wherever it is moved
// and never reads the source folder.

#include <filesystem>

namespace App {

// <folder of the running executable>/../share/zombie-clinic
std::filesystem::path InstalledContentDir();

}  // namespace App
