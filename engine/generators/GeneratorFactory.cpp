// CreateGenerator, the templates and the member helpers of the generator kinds.
#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "core/log/Logger.h"
#include "engine/generators/FileGenerators.h"
#include "engine/generators/GeneratorJson.h"
#include "engine/generators/Generators.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/PathText.h"
#include "system/utils/UtilsError.h"

namespace generators {

void ReadDouble(const Json::Value& in, const char* key, double& out) {
    if (const Json::Value* m = k2200::json_find(in, key))
        k2200::json_get_double(*m, out);
}

void ReadUint(const Json::Value& in, const char* key, uint32_t& out) {
    if (const Json::Value* m = k2200::json_find(in, key))
        k2200::json_get_uint(*m, out);
}

void ReadInt(const Json::Value& in, const char* key, int32_t& out) {
    if (const Json::Value* m = k2200::json_find(in, key))
        k2200::json_get_int(*m, out);
}

void ReadString(const Json::Value& in, const char* key, std::string& out) {
    if (const Json::Value* m = k2200::json_find(in, key))
        k2200::json_get_string(*m, out);
}

GeneratorPtr ReadGenerator(const Json::Value& in, const char* key) {
    if (const Json::Value* m = k2200::json_find(in, key))
        return CreateGenerator(*m);
    return CreateGenerator(Json::Value());
}

void ReadGeneratorList(const Json::Value& in, const char* key, std::vector<GeneratorPtr>& out) {
    out.clear();
    const Json::Value* list = k2200::json_find(in, key);
    if (!list || !list->isArray())
        return;
    for (const Json::Value& item : *list)
        out.push_back(CreateGenerator(item));
}

void LoadGeneratorFile(const std::string& path, Json::Value& root, const std::string& context) {
    try {
        std::string error;
        const k2200::ResultCode rc = k2200::json_load_file(error, path, root, true);
        if (rc == k2200::RC_PARSE)
            throw utils::UtilsError(error, error);
        utils::ThrowOnError(rc);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(context, context, e);
    }
}

void WriteGeneratorList(Json::Value& out, const char* key, const std::vector<GeneratorPtr>& list) {
    Json::Value& member = out[key];
    for (const GeneratorPtr& g : list) {
        Json::Value item(Json::objectValue);
        g->ToJson(item);
        member.append(item);
    }
}

} // namespace generators

namespace {

// Template files being loaded on this thread, outermost first: a template that
// names one of them again would never end.
thread_local std::vector<std::string> t_loadingTemplates;

struct TemplateFrame {
    explicit TemplateFrame(const std::string& path) { t_loadingTemplates.push_back(path); }
    ~TemplateFrame() { t_loadingTemplates.pop_back(); }
    TemplateFrame(const TemplateFrame&) = delete;
    TemplateFrame& operator=(const TemplateFrame&) = delete;
};

std::string SlashesOnly(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

GeneratorPtr Built(std::shared_ptr<Generator> g, const Json::Value& value) {
    g->FromJson(value);
    return g;
}

} // namespace

bool IsSafeTemplateName(const std::string& name) {
    if (name.empty())
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    const std::string slashed = SlashesOnly(name);
    size_t begin = 0;
    while (true) {
        const size_t end = slashed.find('/', begin);
        const std::string part = slashed.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        begin = end + 1;
    }
}

GeneratorPtr CreateGenerator(const Json::Value& value) {
    std::string type;
    if (const Json::Value* m = k2200::json_find(value, "type"))
        k2200::json_get_string(*m, type);

    if (type == "sum")
        return Built(std::make_shared<GeneratorSum>(), value);
    if (type == "mul")
        return Built(std::make_shared<GeneratorMul>(), value);
    if (type == "cascade")
        return Built(std::make_shared<GeneratorCascade>(), value);
    if (type == "dc")
        return Built(std::make_shared<GeneratorDc>(), value);
    if (type == "sine")
        return Built(std::make_shared<GeneratorSine>(), value);
    if (type == "cosine")
        return Built(std::make_shared<GeneratorCosine>(), value);
    if (type == "shocks")
        return Built(std::make_shared<GeneratorShocks>(), value);
    if (type == "square")
        return Built(std::make_shared<GeneratorSquare>(), value);
    if (type == "pulse")
        return Built(std::make_shared<GeneratorPulse>(), value);
    if (type == "needle")
        return Built(std::make_shared<GeneratorNeedle>(), value);
    if (type == "variable sine")
        return Built(std::make_shared<GeneratorVariableSine>(), value);
    if (type == "uniform")
        return Built(std::make_shared<GeneratorUniformDist>(), value);
    if (type == "normal")
        return Built(std::make_shared<GeneratorNormalDist>(), value);
    if (type == "steps")
        return Built(std::make_shared<GeneratorSteps>(), value);
    if (type == "from record")
        return Built(std::make_shared<GeneratorFromRecord>(), value);
    if (type == "from file")
        return Built(std::make_shared<GeneratorFromFile>(), value);
    if (type == "sines")
        return Built(std::make_shared<GeneratorSines>(), value);
    if (type == "sines fft")
        return Built(std::make_shared<GeneratorSinesFft>(), value);
    if (type == "from template")
        return CreateGeneratorFromTemplate(value);
    return Built(std::make_shared<GeneratorNul>(), value);
}

GeneratorPtr CreateGeneratorFromTemplate(const Json::Value& value) {
    std::string name;
    generators::ReadString(value, "file", name);
    const std::string path = utils::CombinePath(AppPaths::GeneratorTemplatesDir(), SlashesOnly(name));
    const std::string context = "Create Generator from template: Error while loading generator file " + path;

    Json::Value root;
    try {
        if (!IsSafeTemplateName(name)) {
            // A name that would leave the templates folder is treated as missing.
            k2200::app_log().Logf(0, "Create Generator from template: name refused: %s", name.c_str());
            utils::ThrowOnError(k2200::RC_OPEN);
        }
        if (t_loadingTemplates.size() >= static_cast<size_t>(kMaxTemplateDepth)) {
            k2200::app_log().Logf(0, "Create Generator from template: templates nest deeper than %d", kMaxTemplateDepth);
            utils::ThrowOnError(k2200::RC_INVALID_ARGUMENT);
        }
        if (std::find(t_loadingTemplates.begin(), t_loadingTemplates.end(), path) != t_loadingTemplates.end()) {
            k2200::app_log().Logf(0, "Create Generator from template: template refers to itself: %s", path.c_str());
            utils::ThrowOnError(k2200::RC_INVALID_ARGUMENT);
        }
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(context, context, e);
    }
    generators::LoadGeneratorFile(path, root, context);
    TemplateFrame frame(path);
    return CreateGenerator(root);
}
