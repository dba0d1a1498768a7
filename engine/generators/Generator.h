#pragma once
// A synthetic signal computed one sample at a time. Generators nest: the
// combining kinds hold other generators, so one channel's signal is a tree
// whose root the caller drives. Built from JSON objects by their member "type"
// (CreateGenerator); the kinds are in Generators.h and FileGenerators.h.
//
// Start prepares everything that allocates; Next only computes. A tree is
// driven by one thread at a time.
#include <memory>
#include <string>

namespace Json {
class Value;
}

class Generator {
public:
    virtual ~Generator() = default;

    virtual bool IsNul() const { return false; }
    // Prepares for the sampling frequency fs (Hz) and rewinds. master is the
    // generator whose frequency the sine kinds integrate with; usually null.
    virtual void Start(double fs, Generator* master) = 0;
    virtual double Next() = 0;
    virtual double GetFrequency() const { return 0.0; }
    virtual double GetPhase() const { return 0.0; }
    virtual void ToJson(Json::Value& out) const = 0;
    virtual void FromJson(const Json::Value& in) = 0;
};

using GeneratorPtr = std::shared_ptr<Generator>;

// The generator that the object's "type" names, read from its members; a
// GeneratorNul for a missing or unknown type, never null. Throws the
// utils::UtilsError of a template that cannot be loaded.
GeneratorPtr CreateGenerator(const Json::Value& value);
// The generator of the template file named by the member "file", inside the
// generator templates folder. Throws utils::UtilsError when it cannot be loaded,
// when the name leaves the folder, when templates nest deeper than
// kMaxTemplateDepth or when a template refers back to one being loaded.
GeneratorPtr CreateGeneratorFromTemplate(const Json::Value& value);

inline constexpr int kMaxTemplateDepth = 16;

// A template name may name sub-folders of the templates folder: relative, its
// parts separated by "/" or "\", none of them empty, "." or "..", and no NUL or
// other control character anywhere.
bool IsSafeTemplateName(const std::string& name);
