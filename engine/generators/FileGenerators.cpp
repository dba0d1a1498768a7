#include "engine/generators/FileGenerators.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/json/JsonFile.h"
#include "core/log/Logger.h"
#include "core/time/FileTimeCheck.h"
#include "engine/generators/GeneratorJson.h"
#include "system/config/IniValues.h"
#include "system/utils/UtilsError.h"

namespace generators {

void FileWatch::Start(double fs) {
    const double t = std::trunc(fs);
    limit_ = t >= 2147483647.0 ? 2147483647 : (t > 0.0 ? static_cast<int32_t>(t) : 0);
    counter_ = limit_;
}

bool FileWatch::Due(const std::string& path) {
    if (counter_ < limit_) {
        ++counter_;
        return false;
    }
    const k2200::FileTime now = k2200::GetFileTimeOfPath(path);
    const bool changed = now != lastTime_;
    lastTime_ = now;
    counter_ = 0;
    return changed;
}

namespace {

double Field(const std::string& line, size_t& pos) {
    if (pos > line.size())
        return 0.0;
    const size_t end = std::min(line.find(';', pos), line.size());
    const std::string text = line.substr(pos, end - pos);
    pos = end + 1;
    // No number, or one that is not finite, counts as 0.
    double v = 0.0;
    Tools::ParseLeadingReal(text, v);
    return v;
}

} // namespace

std::vector<GeneratorSine> ReadSinesFile(const std::string& path, double fs, bool withPhase) {
    std::vector<GeneratorSine> out;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return out;
    std::string line;
    for (int i = 0; i < 2; ++i)
        if (!std::getline(file, line))
            return out;
    while (std::getline(file, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (out.size() == kMaxSines) {
            k2200::app_log().Logf(0, "sines file %s refused: more than %zu sines", path.c_str(), kMaxSines);
            return {};
        }
        size_t pos = 0;
        const double f = Field(line, pos);
        const double a = Field(line, pos);
        const double p = Field(line, pos);
        GeneratorSine s;
        s.ampl = 2.0 * a;
        s.freq = f;
        s.phase = withPhase ? p : 0.0;
        s.Start(fs, nullptr);
        out.push_back(s);
    }
    return out;
}

} // namespace generators

// ---- from file ---------------------------------------------------------------------

namespace {

// The "from file" generators in Next on this thread, innermost last.
thread_local const std::string* t_playing[GeneratorFromFile::kMaxNesting];
thread_local int t_playingCount = 0;

bool IsPlaying(const std::string& path) {
    for (int i = 0; i < t_playingCount; ++i)
        if (*t_playing[i] == path)
            return true;
    return false;
}

} // namespace

void GeneratorFromFile::Start(double fs, Generator*) {
    fs_ = fs;
    watch_.Start(fs);
}

void GeneratorFromFile::Load() {
    try {
        Json::Value root;
        generators::LoadGeneratorFile(path, root, "Error while creating generator from file: " + path);
        inner_ = CreateGenerator(root);
        inner_->Start(fs_, nullptr);
    } catch (...) {
        // The log line of the failure is the only trace; the generator plays 0.
        inner_.reset();
    }
}

double GeneratorFromFile::Next() {
    // A file that plays itself, directly or through others, is silent inside.
    if (t_playingCount >= kMaxNesting || IsPlaying(path))
        return 0.0;
    t_playing[t_playingCount++] = &path;
    struct Pop {
        ~Pop() { --t_playingCount; }
    } pop;
    if (watch_.Due(path))
        Load();
    return inner_ ? inner_->Next() : 0.0;
}

void GeneratorFromFile::ToJson(Json::Value& out) const {
    out["type"] = "from file";
    out["path"] = path;
}

void GeneratorFromFile::FromJson(const Json::Value& in) { generators::ReadString(in, "path", path); }

// ---- sines -------------------------------------------------------------------------

void GeneratorSines::Start(double fs, Generator*) {
    fs_ = fs;
    watch_.Start(fs);
}

void GeneratorSines::Load() { components_ = generators::ReadSinesFile(path, fs_, true); }

double GeneratorSines::Next() {
    if (watch_.Due(path))
        Load();
    double y = 0.0;
    for (GeneratorSine& s : components_)
        y += s.Next();
    return y;
}

void GeneratorSines::ToJson(Json::Value& out) const {
    out["type"] = "sines";
    out["path"] = path;
}

void GeneratorSines::FromJson(const Json::Value& in) { generators::ReadString(in, "path", path); }

void GeneratorSinesFft::Start(double fs, Generator*) {
    fs_ = fs;
    watch_.Start(fs);
}

void GeneratorSinesFft::Load() {
    table_.clear();
    index_ = 0;
    std::vector<GeneratorSine> components = generators::ReadSinesFile(path, fs_, false);
    table_.resize(kTableSize);
    for (double& v : table_) {
        double y = 0.0;
        for (GeneratorSine& s : components)
            y += s.Next();
        v = y;
    }
}

double GeneratorSinesFft::Next() {
    if (watch_.Due(path))
        Load();
    if (index_ >= table_.size()) {
        if (table_.empty())
            return 0.0;
        index_ = 0;
    }
    return table_[index_++];
}

void GeneratorSinesFft::ToJson(Json::Value& out) const {
    out["type"] = "sines fft";
    out["path"] = path;
}

void GeneratorSinesFft::FromJson(const Json::Value& in) { generators::ReadString(in, "path", path); }

// ---- from record -------------------------------------------------------------------

double GeneratorFromRecord::Next() {
    if (samples_.empty())
        return 0.0;
    const uint32_t i = index_ < period_ ? index_ : 0;
    index_ = i + 1;
    return i < samples_.size() ? samples_[i] : 0.0;
}

void GeneratorFromRecord::ToJson(Json::Value& out) const {
    out["type"] = "from record";
    out["name"] = name;
    out["sample1"] = sample1;
    out["sample2"] = sample2;
    out["delay"] = delay;
}

void GeneratorFromRecord::FromJson(const Json::Value& in) {
    generators::ReadString(in, "name", name);
    generators::ReadInt(in, "sample1", sample1);
    generators::ReadInt(in, "sample2", sample2);
    generators::ReadInt(in, "delay", delay);
}
