#pragma once
// The faults of one load, each message once, in the order they were found.

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Platform::Content::detail {

class FaultList {
public:
    // "<file>:<pointer>: <rule>"; "<file>: <rule>" when the pointer is "" (the whole file).
    static std::string Format(std::string_view file, std::string_view pointer, std::string_view rule);

    // Faults of reading are remembered for Touches; those of checks are not, so one
    // check's message does not hide another's.
    void Add(std::string_view file, std::string_view pointer, std::string_view rule);
    void AddCheck(std::string_view file, std::string_view pointer, std::string_view rule);
    // A message formatted elsewhere (folder read errors, syntax errors).
    void AddMessage(std::string message);
    // Whether a fault is recorded at `pointer` of `file`, at a value containing it or
    // inside it. Checks stay quiet there: the value already has its message.
    bool Touches(std::string_view file, std::string_view pointer) const;

    const std::vector<std::string>& Messages() const { return _messages; }
    bool Empty() const { return _messages.empty(); }
    std::size_t Count() const { return _messages.size(); }
    void Clear();

private:
    std::vector<std::string> _messages;
    std::unordered_set<std::string> _seen;
    std::vector<std::pair<std::string, std::string>> _places;  // (file, pointer) of every fault
};

}  // namespace Platform::Content::detail
