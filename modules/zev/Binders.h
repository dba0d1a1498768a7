#pragma once
// Binders: the records of a measurement in progress, over a data buffer of
// their own made for the module screen's measurement cell (see Records.h for
// the channel layouts). Orders (9) BinderOrda, APS (10) BinderAps, frequency
// response (11) BinderFresp; a cell of another type has no binder (the
// constructors refuse it with std::invalid_argument).
#include <memory>

#include "core/buffers/CellWrapper.h"
#include "core/units/Unit.h"
#include "modules/zev/Records.h"

namespace k2200 {
class DataBuffer;
class DataBufferAps;
class DataBufferFresp;
class DataBufferOrda;
class GraphPropertiesGlobals;
class DataCell;
}

namespace zev {

class Binder : public IRecord {
public:
    ~Binder() override;

    unsigned SensorCount() const override { return sensorCount_; }
    unsigned ChannelCount() const override { return channelCount_; }
    // The buffer's live header; read, the record it shows.
    k2200::MeasHeader& Header() override;
    const k2200::MeasHeader& Header() const override;
    k2200::DataCellTypeParam& Params() override;
    const k2200::DataCellTypeParam& Params() const override;
    // Outside the sensor count: the default sensor.
    const k2200::Sensor& GetSensor(unsigned i) const override;
    // Outside the sensor count: sensor 0.
    void SetSensor(unsigned i, const k2200::Sensor& sensor) override;
    // The cell's data length.
    unsigned Length() const override;
    // The buffer's views and units rebuilt from its sensors (and the display
    // settings of the globals given at construction).
    void Refresh(bool phaseAgainstRotation) override;

    virtual void Clear() = 0;
    // The unit the cell's parameters name; else the sensors' common unit; else
    // the empty unit.
    k2200::Unit Unit() const;
    // The cell's graph detection when set, else the globals' default when set,
    // else 3 (RMS).
    int DetectType() const;
    // Turns the direction by 180 degrees.
    virtual void Invert() = 0;
    virtual const double* ReferenceSpectrum() const { return nullptr; }
    virtual double* ReferenceSpectrumForWrite() { return nullptr; }

    k2200::DataBuffer& Buffer() const { return *buffer_; }

protected:
    Binder(const k2200::DataCell& cell, unsigned sensorCount, unsigned channelCount,
           const k2200::GraphPropertiesGlobals* globals);

private:
    k2200::CellWrapper wrapper_;
    k2200::DataBuffer* buffer_;
    unsigned sensorCount_;
    unsigned channelCount_;
    const k2200::GraphPropertiesGlobals* globals_;
};

class BinderAps : public Binder {
public:
    explicit BinderAps(const k2200::DataCell& cell, const k2200::GraphPropertiesGlobals* globals = nullptr);
    unsigned Length() const override { return 1; }
    // 0 amplitude, 1 phase; null otherwise.
    const double* Channel(unsigned i) const override;
    double* ChannelForWrite(unsigned i) override;
    void Clear() override;
    void Invert() override;

private:
    k2200::DataBufferAps* aps_;
};

class BinderOrda : public Binder {
public:
    static constexpr unsigned kOrders = 11;
    explicit BinderOrda(const k2200::DataCell& cell, const k2200::GraphPropertiesGlobals* globals = nullptr);
    unsigned Length() const override { return kOrders; }
    // 0 the order amplitudes, 1 the order phases; null otherwise.
    const double* Channel(unsigned i) const override;
    double* ChannelForWrite(unsigned i) override;
    void Clear() override;
    void Invert() override;

private:
    k2200::DataBufferOrda* orda_;
};

class BinderFresp : public Binder {
public:
    explicit BinderFresp(const k2200::DataCell& cell, const k2200::GraphPropertiesGlobals* globals = nullptr);
    // 0 real, 1 imaginary, 2 coherence view; reading: null while the view
    // holds no value; writing: the view sized to the length first.
    const double* Channel(unsigned i) const override;
    double* ChannelForWrite(unsigned i) override;
    void Refresh(bool phaseAgainstRotation) override;
    void Clear() override;
    // Negates the real and imaginary parts.
    void Invert() override;
    // The input channel's amplitude spectrum.
    const double* ReferenceSpectrum() const override;
    double* ReferenceSpectrumForWrite() override;

private:
    void SizeViews();
    k2200::DataBufferFresp* fresp_;
};

// The phase of a record turned by 180 degrees: x - 180 above 0, else x + 180.
double turned_phase(double degrees);

} // namespace zev
