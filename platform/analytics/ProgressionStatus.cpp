/*
 * Maps a status to the text stored in the analytics file, with "?" for a value outside the
 * enumerators.
 */
#include "platform/analytics/ProgressionStatus.h"

namespace Platform {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

}  // namespace Platform
