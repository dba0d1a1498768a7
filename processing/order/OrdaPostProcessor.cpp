/*
 * Clients register a window, or a window and a line, and get back a pointer whose contents Process
 * refreshes from the resampler's current record. Requests with the same window share one
 * SpecProcessor, which weights the record and, if asked, transforms it; connectors then read
 * single lines from the result. Weighting may overwrite the resampler's record, so each Process
 * call needs a freshly filled one. The resampler is not owned and must outlive this object.
 */
#include "processing/order/OrdaPostProcessor.h"

#include <cfloat>
#include <utility>

#include "core/log/Logger.h"
#include "core/numeric/FftWindowSettings.h"
#include "platform/dsp/Fft.h"
#include "platform/dsp/VectorOps.h"
#include "processing/order/OrderResampler.h"
#include "settings/store/InstrumentGlobals.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/WindowVector.h"

namespace SignalAnalysis {

namespace {
constexpr double kSqrt2 = 1.4142135623730951;
}

// The work for one window: the weighting, an optional full spectrum and the output handed to
// clients. Sizes follow the record, so Setup has to run again whenever its length, the buffer mode
// or the spectrum demand changes.
class OrdaPostProcessor::SpecProcessor {
public:
    SpecProcessor(const k2200::SpecWindowSettings& window, OrderResampler* resampler, const std::string& name)
        : window_(window), resampler_(resampler), name_(name) {}

    // For the record's current length.
    void Setup() {
        count_ = static_cast<uint32_t>(resampler_->Record().size());
        const int n = static_cast<int>(count_);
        if (window_.HasTimeParams()) {
            // A window timed in milliseconds has no meaning on samples of
            // equal angle (no sample period): the record stays unweighted.
            if (!timedWindowLogged_) {
                k2200::app_log().Logf(0, "%s: window %d needs a sample period; applied as rectangular",
                                      name_.c_str(), static_cast<int>(window_.kind));
                timedWindowLogged_ = true;
            }
            windowVector_.SetRectangular();
        } else {
            // The record holds whole revolutions: one period of each order.
            windowVector_.SetPeriodic(window_, n);
        }
        if (!inPlace_) ownBuffer_.assign(count_, 0.0);
        if (spectrumEnabled_) {
            // The spectrum is stored as real and imaginary pairs, line k at 2k and 2k + 1, and
            // needs one pair more than the record has samples: 1024 samples make 513 lines, or
            // 1026 values.
            spectrum_.assign(static_cast<size_t>(count_) + 2, 0.0);
            transform_.Prepare(n);
        }
    }

    void Process() {
        std::vector<double>& input = resampler_->Record();
        const auto n = static_cast<uint32_t>(input.size());
        // The resampler may deliver a record of another length, so the window, buffers and
        // transform are fitted before use.
        if (n != count_) Setup();
        output_.sampleCount = n;
        output_.samples = input.data();
        output_.lines = static_cast<uint32_t>(resampler_->LastLine() + 1);
        if (inPlace_)
            windowVector_.ApplyInPlace(input.data(), static_cast<int>(n));
        else
            windowVector_.Apply(input.data(), ownBuffer_.data(), static_cast<int>(ownBuffer_.size()));
        // The transform reads the weighted samples, so it must follow the window step. The output
        // pointer is set anew each time because Setup may have reallocated the spectrum.
        if (spectrumEnabled_ && count_ > 0) {
            transform_.Forward(Work(), spectrum_.data(), static_cast<int>(count_));
            plat::dsp::mul_const_inplace(kSqrt2, spectrum_.data(), count_);
            output_.spectrum = spectrum_.data();
        }
    }

    // Line k as an RMS phasor.
    void Value(uint32_t line, double* value) const {
        // A full spectrum already holds the line; otherwise only this one line is computed, which
        // spares a transform for clients that want a few values.
        if (spectrumEnabled_ && !spectrum_.empty()) {
            value[0] = spectrum_[2 * static_cast<size_t>(line)];
            value[1] = spectrum_[2 * static_cast<size_t>(line) + 1];
            return;
        }
        double re = 0.0, im = 0.0;
        if (count_ > 0) plat::dsp::goertzel(Work(), count_, static_cast<double>(line) / count_, re, im);
        // Converts an unscaled sum to RMS: a sine of peak 1 over 1024 samples has magnitude 512,
        // and 512 x 2 / (1024 sqrt 2) is about 0.707.
        const double scale = count_ > 0 ? 2.0 / (count_ * kSqrt2) : 0.0;
        value[0] = re * scale;
        value[1] = im * scale;
        if (::InstrumentGlobals::Global().IsDeviceModelKnown()) value[1] = -value[1];
    }

    const double* Work() const { return inPlace_ ? resampler_->Record().data() : ownBuffer_.data(); }
    // The mode is changed first because Setup allocates the buffer only for a processor that is
    // not in place.
    void TakeOwnBuffer() {
        inPlace_ = false;
        Setup();
    }
    void EnableSpectrum() {
        spectrumEnabled_ = true;
        Setup();
    }

    // The record length that the window, buffers and transform are currently set up for.
    uint32_t count_ = 0;
    k2200::SpecWindowSettings window_;
    OrderResampler* resampler_;
    // True while the window is multiplied into the resampler's own record instead of into
    // ownBuffer_.
    bool inPlace_ = true;
    std::vector<double> ownBuffer_;
    WindowVector windowVector_;
    bool spectrumEnabled_ = false;
    RealFft transform_;
    std::vector<double> spectrum_;
    Output output_;
    std::string name_;
    // Setup runs repeatedly, so this keeps the message to one per processor.
    bool timedWindowLogged_ = false;
};

OrdaPostProcessor::OrdaPostProcessor(std::string name, OrderResampler* resampler)
    : name_(std::move(name)), resampler_(resampler) {
    k2200::app_log().Logf(0, "%s: created", name_.c_str());
}

OrdaPostProcessor::~OrdaPostProcessor() = default;

bool OrdaPostProcessor::WorksInPlace(const SpecProcessor& p) { return p.inPlace_; }

OrdaPostProcessor::SpecProcessor* OrdaPostProcessor::GetSpecProcessor(const k2200::SpecWindowSettings& window,
                                                                        std::string& log) {
    for (const auto& p : specProcessors_)
        if (p->window_.SameWindow(window)) {
            log += "\nspec processor found";
            return p.get();
        }
    // Two windows multiplied into the same record would compound, so earlier non-rectangular
    // processors move to their own buffers. The new one works in place and joins the end of the
    // list, so those earlier ones have copied the record before it is weighted.
    for (const auto& p : specProcessors_)
        if (p->inPlace_ && p->window_.kind != k2200::WinRectangular) p->TakeOwnBuffer();
    auto made = std::make_shared<SpecProcessor>(window, resampler_, name_);
    made->Setup();
    specProcessors_.push_back(made);
    log += "\nspec processor created";
    return made.get();
}

// The returned output belongs to the processor and is filled by Process. A later request can add
// the spectrum to a shared processor, and none here removes it again.
const OrdaPostProcessor::Output* OrdaPostProcessor::RegisterSpectrum(const k2200::SpecWindowSettings& window,
                                                                     bool needSpectrum) {
    std::string log = name_ + ": register spectrum winParam = " + std::to_string(static_cast<int>(window.kind));
    SpecProcessor* p = GetSpecProcessor(window, log);
    if (needSpectrum && !p->spectrumEnabled_) p->EnableSpectrum();
    k2200::app_log().Log(0, log);
    return &p->output_;
}

// The same window and line return the same pointer. Connectors are held through shared pointers,
// so adding more does not move the values already handed out.
const double* OrdaPostProcessor::RegisterValue(const k2200::SpecWindowSettings& window, uint32_t line) {
    std::string log = name_ + ": register value winParam = " + std::to_string(static_cast<int>(window.kind)) +
                      ", line = " + std::to_string(line);
    SpecProcessor* p = GetSpecProcessor(window, log);
    for (const auto& c : connectors_)
        if (c->specProcessor == p && c->line == line) {
            log += "\nconnector found";
            k2200::app_log().Log(0, log);
            return c->value;
        }
    auto c = std::make_shared<Connector>();
    c->specProcessor = p;
    c->line = line;
    connectors_.push_back(c);
    log += "\nconnector created";
    k2200::app_log().Log(0, log);
    return c->value;
}

// Processors run first because the connectors read their weighted samples or spectra.
void OrdaPostProcessor::Process() {
    for (const auto& p : specProcessors_) p->Process();
    const auto lastLine = static_cast<int64_t>(resampler_->LastLine());
    for (const auto& c : connectors_) {
        // DBL_MAX in both parts marks a line the current record cannot give. The comparison is
        // made in signed 64-bit form so that a negative last line rejects every connector instead
        // of turning into a large unsigned number.
        if (static_cast<int64_t>(c->line) > lastLine || c->line >= c->specProcessor->count_) {
            c->value[0] = c->value[1] = DBL_MAX;
            continue;
        }
        c->specProcessor->Value(c->line, c->value);
    }
}

} // namespace SignalAnalysis
