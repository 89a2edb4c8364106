#pragma once
// Shared resources that other modules make from recipe files: sounds
// (sounds/<name>.json -> AudioClip), pictures (pictures/<name>.json -> Sprite).
// A field names one as {"sound": "teeth/hammer"}; the library asks the type's
// provider once per name and shares the result. Providers are plugged in with
// TypeRegistry::Provide and can be swapped before a load (the synthesiser
// replaces the placeholder providers of RegisterEngineTypes).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/content/Node.h"

namespace Platform::Content {

struct ResourceRequest {
    std::string name;       // "teeth/hammer"
    std::string file;       // "sounds/teeth/hammer.json", relative to the content root
    Node recipe;            // the parsed recipe file (see JsonAccess.h for the JSON value itself)
    std::string_view text;  // the recipe file's bytes
    // Reports one fault in the recipe file at a JSON pointer ("" for the whole file).
    std::function<void(std::string_view pointer, std::string rule)> report;

    void Fault(std::string_view pointer, std::string rule) const { report(pointer, std::move(rule)); }
    void Fault(const Node& at, std::string rule) const { report(at.Pointer(), std::move(rule)); }
};

template <class T>
class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;
    // Makes the resource from its recipe. On failure: report the faults and return
    // null (an exception is reported as one fault with its message).
    virtual std::shared_ptr<const T> Load(const ResourceRequest& request) = 0;
    // Called once per load, before any Load, with every recipe of the folder
    // (their `report` is empty): a provider may make them all at once, in
    // parallel, and answer the Loads from that. Faults are reported by Load only.
    virtual void Prepare(std::span<const ResourceRequest> requests) { (void)requests; }
};

// A provider from a function, for small providers and tests.
template <class T>
class FunctionProvider final : public ResourceProvider<T> {
public:
    using Function = std::function<std::shared_ptr<const T>(const ResourceRequest&)>;
    explicit FunctionProvider(Function function) : _function(std::move(function)) {}
    std::shared_ptr<const T> Load(const ResourceRequest& request) override { return _function(request); }

private:
    Function _function;
};

}  // namespace Platform::Content
