#pragma once
// The measurement model of the data server: one object per measurement of the
// engine script, holding the latest reading (header, payload) the engine gave
// for it. Names are the automatic names with the "%03u_" id prefix; the name
// is the key of the data server's maps and of the limits and OPC names files.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"

namespace k2200::service {

// How a measurement is published: by the data type of its cell.
enum class MeasClass { Double, OrdA, APS, Korim, Generic };
MeasClass MeasClassForType(int32_t dataType);

// Status words the published single values treat apart.
constexpr uint32_t kStatusNotAvailable = 0x2000;
constexpr uint32_t kStatusNoData = 0x800000;

// The name field of the command server's records: at most 127 bytes of UTF-8
// and a terminating zero, padded with zeros.
constexpr size_t kNameFieldSize = 128;
// The name cut at a character boundary to fit the field, written into it.
void WriteNameField(uint8_t* field, std::string_view name);

using TickSource = std::function<uint32_t()>;

class IK58Meas {
public:
    explicit IK58Meas(const k2200_item& item);
    virtual ~IK58Meas() = default;
    IK58Meas(const IK58Meas&) = delete;
    IK58Meas& operator=(const IK58Meas&) = delete;

    // The item in its stored block form.
    bool GetItemRecord(std::vector<uint8_t>& out) const;
    // u32 131, the header, u32 payload length, the payload; false without a reading.
    bool GetReading(std::vector<uint8_t>& out) const;
    // Stores {i32 h, h header bytes, i32 p, p payload bytes}. Refuses a record
    // shorter than its own lengths, a header longer than 131 bytes and a
    // negative payload length; the reading is then not valid.
    bool SetReading(const uint8_t* data, size_t length);
    // "%03u_" and the type's description (UTF-8).
    const std::string& GetName() const { return name_; }
    const std::string& GetWideName() const { return name_; }
    uint32_t GetId() const { return item_.id; }
    int32_t DataType() const;
    // Marks the held reading as having no data (status bit 23, empty payload).
    void SetNoData();

    // Copies for readers.
    // The header and payload of one reading, taken together; false without a valid one.
    bool CopyReading(MeasHeader& header, std::vector<uint8_t>& payload) const;
    MeasHeader Header() const;
    bool ReadingValid() const;

protected:
    mutable std::mutex lock_;
    k2200_item item_;
    std::string name_;
    bool engineReadingStored_ = false;
    MeasHeader header_;
    std::vector<uint8_t> payload_;
    bool readingValid_ = false;
};

class CK58ServerMeas : public IK58Meas {
public:
    CK58ServerMeas(const k2200_item& item, MeasClass measClass, TickSource ticks);

    // A reading from the engine: the 131-byte header, the data-cell parameter
    // block, then the header's payload length of data. `keepOld` (the old
    // behaviour) keeps a held reading of a published measurement when the new
    // one carries a fault status other than an ICP error.
    bool SetEngineReading(const uint8_t* data, size_t length, size_t& consumed, bool keepOld);
    // Updated from the engine less than 500 ms ago.
    bool IsFresh() const;
    // The engine answered for this measurement (with or without a reading):
    // the next request waits its 500 ms like after a reading.
    void MarkFetched();

    MeasClass Class() const { return class_; }
    bool Published() const { return class_ != MeasClass::Generic; }
    // The alternative name from the OPC names file, empty without one.
    const std::string& OpcName() const { return opcName_; }
    void SetOpcName(std::string name) { opcName_ = std::move(name); }
    // The limit line's value; k2200::invalid_value when none.
    double Limit() const { return limit_; }
    void SetLimit(double limit) { limit_ = limit; }

private:
    void MarkNotAvailable(bool dropPayload);

    MeasClass class_;
    TickSource ticks_;
    std::atomic<uint32_t> lastUpdate_{0};
    std::atomic<bool> everUpdated_{false};
    std::string opcName_;
    double limit_;
};

// ---- limits and OPC names files (UTF-16LE JSON arrays) ----

struct LimitLine {
    std::string line;
    double lim = 0.0;
    std::string unit;
};

// The file's bytes decoded as UTF-16LE (odd last byte dropped) and parsed
// with NaN and infinities allowed; anything but an array of objects gives none.
std::vector<LimitLine> ParseLimitLines(std::string_view fileBytes);
std::map<std::string, std::string> ParseOpcNames(std::string_view fileBytes);
// Missing or unreadable files give none.
std::vector<LimitLine> LoadLimitLines(const std::string& path);
std::map<std::string, std::string> LoadOpcNames(const std::string& path);
const LimitLine* FindLimitLine(const std::vector<LimitLine>& lines, std::string_view name);
// The alternative name for a measurement name; with removeIdPrefix the
// characters up to a first "_" at index 1-4 go.
std::string OpcNameFor(const std::map<std::string, std::string>& names, const std::string& name, bool removeIdPrefix);

} // namespace k2200::service
