/*
 * Collects fault messages without repeats and remembers where reading faults were. Add records the
 * place and then the message, while AddCheck passes on the message alone. Touches searches only
 * the recorded places.
 */
#include "platform/content/detail/FaultList.h"

namespace Platform::Content::detail {

std::string FaultList::Format(std::string_view file, std::string_view pointer, std::string_view rule) {
    std::string message;
    // The 3 is the ':' before the pointer and the ": " before the rule.
    message.reserve(file.size() + pointer.size() + rule.size() + 3);
    message.append(file);
    if (!pointer.empty()) {
        message.push_back(':');
        message.append(pointer);
    }
    message.append(": ");
    message.append(rule);
    return message;
}

void FaultList::Add(std::string_view file, std::string_view pointer, std::string_view rule) {
    _places.emplace_back(std::string(file), std::string(pointer));
    AddMessage(Format(file, pointer, rule));
}

void FaultList::AddCheck(std::string_view file, std::string_view pointer, std::string_view rule) {
    AddMessage(Format(file, pointer, rule));
}

void FaultList::AddMessage(std::string message) {
    // The set takes a copy, so the message can still be moved into the ordered list.
    if (_seen.insert(message).second) _messages.push_back(std::move(message));
}

bool FaultList::Touches(std::string_view file, std::string_view pointer) const {
    auto within = [](std::string_view inner, std::string_view outer) {
        // The '/' keeps matches to whole segments: "/a/b" is within "/a", but "/ab" is not. An
        // empty outer pointer contains every pointer starting with '/'. The size test comes first,
        // so the index stays in range.
        return inner.size() > outer.size() && inner.substr(0, outer.size()) == outer && inner[outer.size()] == '/';
    };
    for (const auto& [faultFile, faultPointer] : _places) {
        if (faultFile != file) continue;
        if (faultPointer == pointer || within(pointer, faultPointer) || within(faultPointer, pointer)) return true;
    }
    return false;
}

void FaultList::Clear() {
    _messages.clear();
    _seen.clear();
    _places.clear();
}

}  // namespace Platform::Content::detail
