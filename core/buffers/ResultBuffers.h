#pragma once
// Buffers whose records are neither plain arrays nor single trend readings:
//
//   class               types   data part
//   DataBufferKorim     23      the 79-byte fault-source result
//   DataBufferVexel     52      the 79-byte result, then the 2244-byte value set
//   DataBufferMca       32      the 56-byte motor-current record
//   DataBufferDensity   34      the serialized histogram
//   DataBufferImage     30 31   none: the images are copied into the record's folder
//   DataBufferRecord    25      none: the live state of a recording, never stored
//
// Korim and Mca own sub-buffers (built at construction from fixed cells,
// held through CellWrapper) that their processors fill.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/McsaAnalysis.h"
#include "core/buffers/ResultRecords.h"
#include "core/records/VexelNodeValues.h"
#include "core/numeric/LogHistogram.h"

namespace k2200 {

class CellWrapper;

// The result record that Korim and Vexel share.
class DataBufferKorimVal : public DataBuffer {
public:
    void Allocate(uint32_t) override {}
    // A shorter record reads what it has; the rest stays empty.
    uint32_t GetMinRecordBytes(uint32_t) const override { return 0; }

    KorimResult resultRecord;

protected:
    DataBufferKorimVal() = default;
    // Seeks to the entry's data and reads min(L, 79) bytes over the empty
    // record. False (empty record) when the seek or read fails.
    bool ReadResult(uint32_t index);
};

class DataBufferKorim : public DataBufferKorimVal {
public:
    enum SubBuffer { Velocity = 0, Acceleration = 1, Spectrum = 2, Aps = 3 };

    DataBufferKorim();
    ~DataBufferKorim() override;

    uint32_t GetRecordBytes(uint32_t) const override { return KorimResult::kSize; }
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    void ClearData() override;
    // Column 0 in g, every other in mm/s.
    const Unit* GetUnit(int column) const override;
    // The first input value, then the second repeated up to the number of
    // complex values.
    void ConvertValues(std::vector<double>& out, const std::vector<double>& in) const override;

    DataBuffer* GetSubBuffer(SubBuffer which) const;
    // The Korim cell's channel and low frequencies into the sub-buffer cells;
    // a new live trend for the Aps sub-buffer.
    void SyncSubBuffers();

private:
    std::unique_ptr<CellWrapper> subBuffers_[4];
};

class DataBufferVexel : public DataBufferKorimVal {
public:
    DataBufferVexel();

    uint32_t GetRecordBytes(uint32_t) const override { return KorimResult::kSize + VexelNodeValues::kBlockSize; }
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;

    // The condition values of the current reading; read and written under
    // the buffer's lock.
    VexelNodeValues nodeValues;
};

// Level limits of the main current spectrum: {level dB, kind}.
struct McsaLevelLimit {
    double level = 0.0;
    int32_t kind = 0;
};

class DataBufferMca : public DataBuffer {
public:
    DataBufferMca();
    ~DataBufferMca() override;

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override { return McsaRecord::kSize; }
    uint32_t GetMinRecordBytes(uint32_t) const override { return 0; }
    uint32_t WriteData(Stream& stream) override;
    // Reads the record, then analyses the motor with the header's supply
    // frequency and speed.
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    void ClearData() override;
    // Columns 4-6 in A, 7-9 in degrees, others none.
    const Unit* GetUnit(int column) const override;

    // Sub-buffers 0-2 current spectra, 3-5 phase shifts; null out of range.
    DataBuffer* GetChannelBuffer(int i) const;
    DataBuffer* GetPhaseBuffer(int i) const { return i >= 0 && i < 3 ? GetChannelBuffer(i + 3) : nullptr; }
    DataBuffer* GetMainBuffer() const;
    double GetMaxLevel() const { return mcaRecord.MaxDistortion(); }

    // The characteristic frequencies of the motor for a supply frequency and
    // speed (Hz); configures the sub-buffers and sets the markers.
    void Analyse(double supplyFrequency, double speed);
    const McsaAnalysis& Analysis() const { return analysis_; }
    // Markers of the main spectrum (key 0) and of channel spectrum 0 (keys 1 and 2).
    const McsaMarkerList* GetMarkers(int key) const;
    const std::vector<McsaLevelLimit>& GetLevelLimits() const { return levelLimits_; }

    McsaRecord mcaRecord;

private:
    std::unique_ptr<CellWrapper> mainBuffer_;
    std::unique_ptr<CellWrapper> channelBuffers_[6];
    McsaAnalysis analysis_;
    std::vector<McsaLevelLimit> levelLimits_;
};

class DataBufferDensity : public DataBuffer {
public:
    DataBufferDensity();
    ~DataBufferDensity() override;

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override { return histogram.StoredSize(); }
    // Each record's histogram has its own size.
    uint32_t GetMinRecordBytes(uint32_t) const override { return 0; }
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    // The histogram's serialized size, the bytes the legacy array holds.
    int GetOldArrayBytes(const DataBufferOld& a) const override;
    void ClearData() override { histogram.Clear(); }
    uint32_t GetExtraBlockSize() const override { return histogram.StoredSize(); }
    bool WriteExtraBlock(Stream& stream) const override { return histogram.Write(stream); }
    bool HasSignal() const override { return true; }
    bool HasTextStatistics() const override { return true; }
    void WriteTextStatistics(std::ostream& out) const override;
    bool HasArrayRecords() const override { return true; }
    bool WritesOwnCsv() const override { return true; }
    void WriteCsv(std::ostream& out) const override;

    // A new buffer of the cell's source type for the processor; the histogram
    // emptied.
    void RebuildSourceBuffer();
    DataBuffer* GetSourceBuffer() const;

    LogHistogram histogram;

private:
    std::unique_ptr<CellWrapper> sourceBuffer_;
};

class DataBufferImage : public DataBuffer {
public:
    DataBufferImage();

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override { return 0; }
    // Copies every image into the record's folder under its own name (never
    // over an existing file). The data part is empty: 0 when all went well or
    // there was nothing to copy, 1 (a failure for both writers) when the
    // folder could not be made, a name was refused or a copy failed.
    uint32_t WriteData(Stream& stream) override;
    // The files in the record's image folder.
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld&) const override {}
    void FromOldArray(const DataBufferOld&) override {}
    void ClearData() override { imageFiles.clear(); }

    // The image folder of a record time.
    std::string ImageFolder(plat::FileTime time) const;

    std::vector<std::string> imageFiles;
};

class DataBufferRecord : public DataBuffer {
public:
    struct AcChannel {
        uint8_t used = 0;
        uint8_t flag = 0;
        std::vector<double> samples;
        std::array<uint8_t, 16> fieldA{};
        std::array<uint8_t, 16> fieldB{};
        uint32_t word = 0;
        double value1 = 0.0;
        double value2 = 0.0;
        uint32_t word2 = 0;
    };
    struct DcChannel {
        uint8_t used = 0;
        uint8_t flag = 0;
        double value = 0.0;
        std::array<uint8_t, 54> state{};
    };
    struct SpeedChannel {
        uint8_t used = 0;
        double value = 0.0;
    };

    DataBufferRecord();

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override { return 0; }
    uint32_t WriteData(Stream&) override { return 0; }
    bool ReadRecord(uint32_t) override { return true; }
    void ToOldArray(DataBufferOld&) const override {}
    void FromOldArray(const DataBufferOld&) override {}
    void ClearData() override;
    bool IsStorable() const override { return false; }

    void ResetChannels();
    uint32_t GetAcChannelCount() const;
    uint32_t GetDcChannelCount() const;
    bool HasSpeedChannel() const { return speedChannel.used != 0; }

    std::array<AcChannel, 4> acChannels;
    std::array<DcChannel, 4> dcChannels;
    SpeedChannel speedChannel;
    std::array<uint32_t, 3> counters{};
    // The recording's live state, written under the lock: the time recorded
    // (100-ns units, the pre-trigger history included) and whether it still
    // waits for its trigger.
    int64_t recordedDuration = 0;
    bool waitingForTrigger = false;
};

} // namespace k2200
