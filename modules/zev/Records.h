#pragma once
// The measured record of one model direction as the deflection-shape project
// sees it: a measurement header, the cell parameters, up to two sensors and a
// fixed number of equally long channels. Stored records (Record and its twins)
// hold them in memory; binders (Binders.h) reach the live buffer of the
// module screen's measurement, so that a reading in progress is stored,
// cleared, turned and shown exactly like a stored one.
//
// Channel layouts (records and binders alike):
//   9 orders    1 sensor,  2 channels of 11: order amplitudes, order phases (degrees)
//   10 APS      1 sensor,  2 channels of 1:  amplitude, phase (degrees)
//   11 fresp    2 sensors, 3 channels of the cell's lines: real, imaginary, third view
// Amplitudes are RMS; a display converts with detect_factor(3, detection).
#include <cstddef>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/Sensor.h"

namespace zev {

class IRecord {
public:
    virtual ~IRecord() = default;
    virtual unsigned SensorCount() const = 0;
    virtual unsigned ChannelCount() const = 0;
    virtual k2200::MeasHeader& Header() = 0;
    virtual const k2200::MeasHeader& Header() const = 0;
    virtual k2200::DataCellTypeParam& Params() = 0;
    virtual const k2200::DataCellTypeParam& Params() const = 0;
    virtual const k2200::Sensor& GetSensor(unsigned i) const = 0;
    virtual void SetSensor(unsigned i, const k2200::Sensor& sensor) = 0;
    // Values per channel.
    virtual unsigned Length() const = 0;
    // Null for a channel the record does not have (binders).
    virtual const double* Channel(unsigned i) const = 0;
    virtual double* ChannelForWrite(unsigned i) = 0;
    // Binders rebuild their units; stored records have nothing to do.
    virtual void Refresh(bool phaseAgainstRotation) = 0;
};

// A record in memory. Sensor and channel indices are checked: one outside the
// record throws std::out_of_range.
class Record : public IRecord {
public:
    // The default header, default sensors, channels of zeros.
    Record(unsigned sensorCount, unsigned channelCount, unsigned length);

    unsigned SensorCount() const override { return static_cast<unsigned>(sensors_.size()); }
    unsigned ChannelCount() const override { return static_cast<unsigned>(channels_.size()); }
    k2200::MeasHeader& Header() override { return header_; }
    const k2200::MeasHeader& Header() const override { return header_; }
    k2200::DataCellTypeParam& Params() override { return params_; }
    const k2200::DataCellTypeParam& Params() const override { return params_; }
    const k2200::Sensor& GetSensor(unsigned i) const override;
    void SetSensor(unsigned i, const k2200::Sensor& sensor) override;
    unsigned Length() const override;
    const double* Channel(unsigned i) const override;
    double* ChannelForWrite(unsigned i) override;
    void Refresh(bool) override {}

private:
    k2200::MeasHeader header_;
    k2200::DataCellTypeParam params_;
    std::vector<k2200::Sensor> sensors_;
    std::vector<std::vector<double>> channels_;
};

// Stored records of orders and APS surveys (both types share it).
class RecordOrda : public Record {
public:
    using Record::Record;
};

// Stored records of frequency-response surveys.
class RecordFresp : public Record {
public:
    using Record::Record;
};

} // namespace zev
