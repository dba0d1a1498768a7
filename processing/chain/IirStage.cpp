/*
 * Sets up and runs one IIR filter stage between a parent stream and its own block. Both set-up
 * methods first make the stage unusable, then describe the output stream, turn the corner into a
 * design key and leave loading to Take, which alone sets initialised_. Process and ProcessLanes
 * read the parent's samples afresh for each block, so the parent has to be processed earlier.
 * Response evaluates the loaded design without touching the signal.
 */
#include "processing/chain/IirStage.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>

#include "core/log/Logger.h"
#include "platform/dsp/Iir.h"
#include "processing/filters/CoefficientFile.h"
#include "settings/paths/AppPaths.h"

namespace SignalAnalysis {

namespace {

// A digital filter's shape depends only on the ratio of corner to sampling rate, so one set of
// designs keyed at this rate serves other rates after scaling the corner.
constexpr double kKeyRate = 65536.0;

[[noreturn]] void broken_file(const std::string& what) {
    k2200::app_log().Log(0, what);
    throw std::runtime_error(what);
}

// The design for key from path, the last one above all keys; throws when the
// file cannot be opened or the design taken is cut short or malformed.
IirDesign read_design(const std::string& path, float key) {
    {
        // The probe separates a file that cannot be opened, for which the system's error text is
        // logged, from one whose content is malformed.
        std::ifstream probe(path, std::ios::binary);
        if (!probe) {
            const int error = errno;
            broken_file("ERROR READ FILTER COEFS " + path + " (" + std::strerror(error) + ")");
        }
    }
    IirDesign design;
    if (!ReadIirDesign(path, key, true, design)) broken_file("ERROR READ FILTER COEFS " + path + " FORMAT");
    return design;
}

size_t size_of(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

} // namespace

// gainScale goes into the output gain only, leaving the sections as designed. The samples pointer
// is set after block_ has its final size, since assign may move the storage.
bool IirStage::Take(const SignalStream& parent, const char* path, float key, double gainScale) {
    const IirDesign design = read_design(path, key);
    filter_.SetCoefficients(design.taps, design.inputGain, design.outputGain * gainScale);
    block_.assign(size_of(parent.count), 0.0);
    stream_.samples = block_.data();
    stream_.count = parent.count;
    initialised_ = filter_.IsReady();
    return initialised_;
}

bool IirStage::InitHighPass(const SignalStream& parent, bool iso, float f1, int integration, double gain1,
                            double gain2) {
    // Clearing first means that a set-up which fails or throws leaves a stage whose Process
    // returns false and whose stream has no samples.
    filter_.Free();
    initialised_ = false;
    block_.clear();
    stream_.DeriveFrom(parent);
    stream_.samples = nullptr;
    stream_.stage = this;
    // Kept apart from the stream because Response must undo only this stage's integrations, not
    // those inherited from the parent.
    integrations_ = integration == 1 || integration == 2 ? integration : 0;
    if (integration == 0 && f1 == 0.0f) return false;
    if (stream_.envelope) {
        stream_.envF1 = f1;
        stream_.envIntegration = integration;
    } else {
        stream_.f1 = f1;
        stream_.integration = integration;
        stream_.iso = iso;
    }
    std::string path;
    switch (integration) {
    case 0: path = AppPaths::HpCoefFile(iso); break;
    case 1: path = AppPaths::IhpCoefFile(iso); break;
    case 2: path = AppPaths::IihpCoefFile(); break;
    default: broken_file("HP I ERR");
    }
    const double rate = stream_.Rate();
    // The negated comparisons also reject NaN. The rate has to be checked before the division
    // below.
    if (!(rate > 0.0) || !(f1 >= 0.0f) || !std::isfinite(f1)) return false;
    const double perRate = kKeyRate / rate;
    const float key = static_cast<float>(perRate * f1);
    // An integrator's step is the sample period, which grows by perRate against the design rate,
    // once per integration. At a rate of 16384 perRate is 4: a corner of 10 Hz gives key 40, and
    // the scale is 4 x gain1 or 16 x gain2.
    const double scale = integration == 1 ? gain1 * perRate : integration == 2 ? perRate * gain2 * perRate : 1.0;
    return Take(parent, path.c_str(), key, scale);
}

bool IirStage::InitLowPass(const SignalStream& parent, bool iso, float f2) {
    filter_.Free();
    initialised_ = false;
    block_.clear();
    stream_.DeriveFrom(parent);
    stream_.samples = nullptr;
    stream_.stage = this;
    integrations_ = 0;
    if (!(f2 > 0.0f) || !std::isfinite(f2)) return false;
    stream_.SetLowCorner(f2);
    if (!stream_.envelope) stream_.iso = iso;
    const double rate = stream_.Rate();
    // The limit itself is allowed here: rate 1000 with f2 400 gives exactly 2.5 and passes.
    if (!(rate / f2 >= 2.5)) return false;
    const float key = static_cast<float>(kKeyRate / rate * f2);
    return Take(parent, AppPaths::LpCoefFile(iso).c_str(), key, 1.0);
}

// Evaluates the sections on the unit circle, where z1 is a delay of one sample: at rate 1000 and
// 250 Hz z1 is -i and z2 is -1. Each section has three numerator and then three denominator
// coefficients. A stage that is not set up counts as neutral and gives 1.
std::complex<double> IirStage::Response(double hz) const {
    const double rate = stream_.Rate();
    if (!initialised_ || !(rate > 0.0)) return 1.0;
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = filter_.InputGain() * filter_.OutputGain();
    const double* c = filter_.Taps();
    for (int s = 0; s < 5; ++s, c += 6) h *= (c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2);
    for (int32_t n = 0; n < integrations_; ++n) h *= std::complex<double>(0.0, 2.0 * std::numbers::pi * hz);
    return h;
}

// The length comes from block_, so the parent must supply at least that many samples. On the early
// return the block keeps its former content.
bool IirStage::Process() {
    const SignalStream* parent = stream_.parent;
    if (!initialised_ || !parent || !parent->samples) return false;
    return filter_.FilterTo(parent->samples, block_.data(), static_cast<int>(block_.size()));
}

bool IirStage::CanShareLanes(const IirStage& other) const {
    return initialised_ && other.initialised_ && block_.size() == other.block_.size();
}

// Stages that run alone do so during the gathering, ahead of the shared group, so no stage in the
// list may be the parent of another.
void IirStage::ProcessLanes(IirStage* const* stages, size_t count) {
    constexpr size_t kLanes = plat::dsp::BiquadCascade::kLanes;
    IirStage* lanes[kLanes] = {};
    IirFilter* filters[kLanes] = {};
    const double* src[kLanes] = {};
    double* dst[kLanes] = {};
    size_t together = 0;
    for (size_t k = 0; k < count; ++k) {
        IirStage* s = stages[k];
        const SignalStream* parent = s->stream_.parent;
        // The first stage sets the block length for the group. If it is not initialised,
        // CanShareLanes refuses even itself and the whole list runs one by one.
        if (together == kLanes || !parent || !parent->samples || !s->CanShareLanes(*stages[0])) {
            s->Process();
            continue;
        }
        lanes[together] = s;
        filters[together] = &s->filter_;
        src[together] = parent->samples;
        dst[together++] = s->block_.data();
    }
    // An empty group returns before stages[0] is read, which covers a count of 0.
    if (together == 0 ||
        IirFilter::FilterToLanes(filters, src, dst, together, static_cast<int>(stages[0]->block_.size())))
        return;
    // A group the lanes refuse runs one by one: no stage is left unfiltered.
    for (size_t k = 0; k < together; ++k) lanes[k]->Process();
}

} // namespace SignalAnalysis
