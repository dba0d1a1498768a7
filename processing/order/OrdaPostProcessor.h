#pragma once
// What the dependents of an order analyser read from each resampled record,
// computed once per record: a windowed record and its spectrum per distinct
// window (SpecProcessor), and a complex value per requested line and window
// (Connector), from the spectrum when one is computed, else by Goertzel.
// Registrations that ask for the same window share one spectrum processor;
// those that ask for the same window and line share one connector. The
// returned pointers stay valid as long as the post-processor lives.
//
// Only the most recently made spectrum processor windows the shared record in
// place (it runs last); the others window into buffers of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace k2200 {
struct SpecWindowSettings;
}

namespace SignalAnalysis {

class OrderResampler;

class OrdaPostProcessor {
public:
    class SpecProcessor;

    struct Output {
        const double* samples = nullptr;   // the shared record
        uint32_t sampleCount = 0;
        const double* spectrum = nullptr;  // (re, im) pairs, x sqrt 2; null until computed
        uint32_t lines = 0;                // the resampler's last line + 1
    };

    struct Connector {
        SpecProcessor* specProcessor = nullptr;
        uint32_t line = 0;
        double value[2] = {0.0, 0.0};  // re, im
    };

    // Logs "<name>: created".
    OrdaPostProcessor(std::string name, OrderResampler* resampler);
    ~OrdaPostProcessor();
    OrdaPostProcessor(const OrdaPostProcessor&) = delete;
    OrdaPostProcessor& operator=(const OrdaPostProcessor&) = delete;

    const Output* RegisterSpectrum(const k2200::SpecWindowSettings& window, bool needSpectrum);
    // The connector's two doubles (re, im).
    const double* RegisterValue(const k2200::SpecWindowSettings& window, uint32_t line);
    // Every registered result from the current record.
    void Process();
    // Found, or made (the older in-place processors then take own buffers);
    // appends what happened to log.
    SpecProcessor* GetSpecProcessor(const k2200::SpecWindowSettings& window, std::string& log);

    size_t SpecProcessorCount() const { return specProcessors_.size(); }
    size_t ConnectorCount() const { return connectors_.size(); }
    // Whether a spectrum processor windows the shared record in place.
    static bool WorksInPlace(const SpecProcessor& p);

private:
    std::string name_;
    OrderResampler* resampler_;
    std::vector<std::shared_ptr<SpecProcessor>> specProcessors_;
    std::vector<std::shared_ptr<Connector>> connectors_;
};

} // namespace SignalAnalysis
