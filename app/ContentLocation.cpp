#include "app/ContentLocation.h"

#include <system_error>

namespace App {

std::filesystem::path InstalledContentDir() {
    std::error_code error;
    // The kernel's link to the running executable, whatever folder it was started from.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::current_path(error) / "zombie-clinic";
    return (executable.parent_path().parent_path() / "share" / "zombie-clinic").lexically_normal();
}

}  // namespace App
