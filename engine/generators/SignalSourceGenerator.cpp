#include "engine/generators/SignalSourceGenerator.h"

#include <json/json.h>

#include "core/files/Paths.h"
#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "core/log/Logger.h"
#include "engine/generators/GeneratorJson.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"

namespace {
const char* const kAcKeys[4] = {"AC1", "AC2", "AC3", "AC4"};
const char* const kDcKeys[4] = {"DC1", "DC2", "DC3", "DC4"};

GeneratorPtr MemberTree(const Json::Value& root, const char* key) {
    const Json::Value* m = k2200::json_find(root, key);
    if (!m || m->isNull())
        return nullptr;
    return CreateGenerator(*m);
}
} // namespace

SignalSourceGenerator::SignalSourceGenerator() { k2200::app_log().Log(0, "SignalSourceGenerator ctor"); }

SignalSourceGenerator::~SignalSourceGenerator() {
    k2200::app_log().Log(0, "SignalSourceGenerator dtor");
    StopReading();
}

bool SignalSourceGenerator::Setup() {
    SyntheticSource::Setup();
    trigger_.Init(static_cast<double>(settings.tacho.threshold) * 1000.0, settings.tacho.edge != 0);
    return true;
}

void SignalSourceGenerator::LoadGenerators(const std::string& path) {
    const std::string context = "SignalSourceGenerator: Error while loading generator file " + path;
    Json::Value root;
    generators::LoadGeneratorFile(path, root, context);
    try {
        for (unsigned n = 0; n < 4; ++n) {
            ac[n].reset();
            ac[n] = MemberTree(root, kAcKeys[n]);
        }
        for (unsigned n = 0; n < 4; ++n) {
            dc[n].reset();
            dc[n] = MemberTree(root, kDcKeys[n]);
        }
        tacho.reset();
        tacho = MemberTree(root, "TACHO");
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(context, context, e);
    }
}

// no program calls this: generator files are written by hand or by the tests' tools; the source only reads them
void SignalSourceGenerator::SaveGenerators(const std::string& path) const {
    try {
        Json::Value root(Json::objectValue);
        for (unsigned n = 0; n < 4; ++n)
            if (ac[n])
                ac[n]->ToJson(root[kAcKeys[n]]);
        for (unsigned n = 0; n < 4; ++n)
            if (dc[n])
                dc[n]->ToJson(root[kDcKeys[n]]);
        if (tacho)
            tacho->ToJson(root["TACHO"]);
        utils::ThrowOnError(k2200::json_save_file(path, root));
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        const std::string text = "SignalSourceGenerator: Error while writing generator file " + path;
        throw utils::UtilsError(text, text, e);
    }
}

void SignalSourceGenerator::StartGenerators() {
    head_.Reset();
    const double fs = static_cast<double>(settings.settings.fs);
    const uint32_t perBlock = 8u * static_cast<uint32_t>(settings.blockLength);
    const double dcRate =
        perBlock ? static_cast<double>(static_cast<uint32_t>(settings.settings.fs) / perBlock) : 0.0;
    for (const GeneratorPtr& g : ac)
        if (g)
            g->Start(fs, nullptr);
    if (tacho)
        tacho->Start(fs, nullptr);
    for (const GeneratorPtr& g : dc)
        if (g)
            g->Start(dcRate, nullptr);
}

bool SignalSourceGenerator::StartTransfer(uint32_t) {
    StopReading();
    head_.Reset();
    const std::string file = slot ? slot->name : std::string();
    if (file.empty()) {
        k2200::app_log().Log(0, "SignalSourceGenerator: Error Generator file not entered");
        if (status)
            status->SetError(kErrorGeneratorFile, false, "");
        return false;
    }
    try {
        // The name is one entry of the generator folder; any other is refused
        // like a file that does not exist.
        if (!k2200::is_safe_name(file)) {
            k2200::app_log().Logf(0, "SignalSourceGenerator: generator file name refused: %s", file.c_str());
            const std::string text =
                "SignalSourceGenerator: Error while loading generator file " + k2200::path_join(AppPaths::GeneratorDir(), file);
            throw utils::UtilsError(text, text, *utils::MakeError(k2200::RC_OPEN));
        }
        LoadGenerators(k2200::path_join(AppPaths::GeneratorDir(), file));
    } catch (const utils::UtilsError&) {
        if (status)
            status->SetError(kErrorGeneratorFile, false, "");
        return false;
    }
    StartGenerators();
    return StartFrames();
}

bool SignalSourceGenerator::ReadBlock(uint8_t* block, uint32_t length) {
    if (!IsWholeFrame(length))
        return false;
    const std::array<bool, 4> enabled = settings.settings.acEnabled;
    uint8_t* p = block;
    const int32_t groups = settings.blockLength;
    for (int32_t g = 0; g < groups; ++g) {
        uint8_t bits = 0;
        for (uint32_t j = 0; j < synthetic::kSubSamples; ++j) {
            for (unsigned k = 0; k < 4; ++k) {
                const double v = ac[k] ? ac[k]->Next() : 0.0;
                if (enabled[k]) {
                    synthetic::PutAcCode(p, v);
                    p += 3;
                }
            }
            if (tacho && trigger_.Process(tacho->Next()))
                bits |= static_cast<uint8_t>(1u << j);
        }
        *p++ = bits;
    }
    std::array<uint16_t, 4> dcCodes;
    for (unsigned n = 0; n < 4; ++n)
        dcCodes[n] = synthetic::DcCode(dc[n] ? dc[n]->Next() : 0.0);
    CloseFrame(p, dcCodes);
    return true;
}
