#pragma once
// The generator kinds that take their signal from files. "from file", "sines"
// and "sines fft" watch their file while they run (about once a second, by its
// time) and load it again when it changes; "from record" plays a stretch of a
// recording of the recorder. Their paths are the user's own choice and are used
// as given; a recording name must be one plain entry of the recorder folder.
#include <cstdint>
#include <string>
#include <vector>

#include "core/time/FileTime.h"
#include "engine/generators/Generators.h"

namespace generators {

// The file watch of the three watching kinds.
class FileWatch {
public:
    void Start(double fs);
    // True when the file at path must be loaded now; stores the time it saw.
    bool Due(const std::string& path);

private:
    k2200::FileTime lastTime_ = 0;
    int32_t counter_ = 0;
    int32_t limit_ = 0;
};

// A sines file lists at most this many components; a longer one is refused
// whole (one log line, no components): each sine costs a sum per sample, and a
// "sines fft" table 65536 of them, so a file of the user's choice must not be
// able to keep the generator thread busy for minutes.
constexpr size_t kMaxSines = 4096;

// The components of a sines file (two header lines, then frequency;
// half-amplitude;phase per line; blank lines are skipped), started at fs.
// withPhase false drops the phase column. A file that cannot be opened, or
// that holds more than kMaxSines components, gives none.
std::vector<GeneratorSine> ReadSinesFile(const std::string& path, double fs, bool withPhase);

} // namespace generators

class GeneratorFromFile : public Generator {
public:
    // "from file" generators may play each other; a chain deeper than this, or
    // one that comes back to a file it is playing, gives 0 inside.
    static constexpr int kMaxNesting = 16;

    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    void Load();
    bool HasInner() const { return inner_ != nullptr; }

    std::string path;

private:
    double fs_ = 0.0;
    GeneratorPtr inner_;
    generators::FileWatch watch_;
};

class GeneratorSines : public Generator {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    void Load();
    size_t ComponentCount() const { return components_.size(); }

    std::string path;

private:
    double fs_ = 0.0;
    generators::FileWatch watch_;
    std::vector<GeneratorSine> components_;
};

class GeneratorSinesFft : public Generator {
public:
    static constexpr size_t kTableSize = 65536;

    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    void Load();
    size_t TableSize() const { return table_.size(); }

    std::string path;

private:
    double fs_ = 0.0;
    generators::FileWatch watch_;
    std::vector<double> table_;
    size_t index_ = 0;
};

class GeneratorFromRecord : public Generator {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    const std::vector<double>& Samples() const { return samples_; }

    std::string name;
    int32_t sample1 = 0;
    int32_t sample2 = 0;
    int32_t delay = 0;

private:
    std::vector<double> samples_;
    uint32_t period_ = 0;
    uint32_t index_ = 0;
};
