#include "app/WindowTitle.h"

namespace App {

std::string WindowTitle(const AppOptions& options) {
    std::string title = "Zombie Clinic";
    // File names only: the title bar is short, and a path says little more.
    if (!options.Script.empty()) title += " \u2014 script " + options.Script.filename().string();
    else if (options.AutoplayDays) title += " \u2014 the built-in player";
    if (!options.Record.empty()) title += " \u2014 recording to " + options.Record.filename().string();
    return title;
}

}  // namespace App
