/*
 * Runs the UFF export as a job: Init stores the buffer and path, and Run then exports either the
 * current record or the stored ones. Both ways end in ExportRecord, called once for each function
 * of a record. It first takes a copy of the reading under the buffer's lock, then passes that copy
 * record by record to the one writer_ that all files share. CheckError turns the writer's result
 * into a message and a bool, and a false ends the loop that called it.
 */
#include "modules/export/UffConvertor.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/FrespBuffers.h"
#include "core/buffers/FrespViews.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "modules/export/RecordNotes.h"
#include "modules/export/WavConvertor.h"

namespace {

using k2200::DataType;

int num(DataType t) { return int(t); }

// Function types of record 6 and ordinate data types of record 7.
constexpr int kTimeResponse = 1, kFrf = 4, kCoherence = 6, kSpectrum = 12;
constexpr int kRealSingle = 2, kComplexSingle = 5;
constexpr int kTimeAxis = 17, kFrequencyAxis = 18, kGeneral = 1;

// A cell without a detector field counts as Avg, which has no name here, so the result is empty
// just as for types not listed.
const char* DetectorName(const k2200::DataCellTypeParam& cell) {
    const k2200::DetectTypes* d = cell.GetDetectType();
    switch (d ? *d : k2200::DetectTypes::Avg) {
    case k2200::DetectTypes::Rms: return "RMS";
    case k2200::DetectTypes::True0P: return "0-P";
    case k2200::DetectTypes::TruePP: return "P-P";
    case k2200::DetectTypes::Crest: return "CREST";
    case k2200::DetectTypes::Kurtosis: return "KURTOSIS";
    default: return "";
    }
}

// Channels are stored from 0 and shown from 1; 0 therefore remains free to mean that the cell has
// no such channel.
int ChannelNumber(const uint8_t* ch) { return ch ? int(*ch) + 1 : 0; }

// The lowest and highest frequency of a spectrum: a zoom band's start and
// start + span, else the band of the cell.
void SpectrumBand(const k2200::DataCellTypeParam& cell, double& low, double& high) {
    if (cell.IsZoom()) {
        low = cell.GetFrequencyShift();
        high = cell.GetZoomUpper();
        return;
    }
    low = cell.GetLowFrequency();
    const float* fmax = cell.GetFmax();
    // An Fmax that is missing or 0 gives no usable upper limit, so the cell's upper frequency is
    // taken instead.
    high = fmax && *fmax != 0.0f ? double(*fmax) : cell.GetUpperFrequency();
}

std::string StampName(k2200::FileTime t) { return k2200::time_name(t); }

} // namespace

// Keep this list in step with ExportRecord: a type that is neither a response nor a time signal is
// written there as a spectrum, so a type added here without its own branch gets a frequency axis.
bool IsUffType(int32_t type) {
    switch (DataType(type)) {
    case DataType::Time:
    case DataType::Spec:
    case DataType::Fresp:
    case DataType::DemodSpec:
    case DataType::DemodTime:
    case DataType::VfdBearingSpec: return true;
    default: return false;
    }
}

bool CanExportUff(const k2200::DataBuffer* b) {
    // The null test must stay first, since the other tests read the buffer. The effective type is
    // used because ExportRecord also chooses its layout by it.
    return b && (BufferHasData(b) || BufferHasRecords(b)) && IsUffType(num(b->CellParams().GetEffectiveType()));
}

UffConvertor::UffConvertor() = default;

// Stop is called here and not left to the base class, whose destructor runs only after writer_ and
// path_, which Run uses, are already destroyed.
UffConvertor::~UffConvertor() { Stop(); }

// The buffer is kept as a plain pointer, so it has to outlive the job. Null is accepted: Run then
// exports nothing. Function 0 is the response or the only function, function 1 the coherence.
bool UffConvertor::Init(k2200::DataBuffer* buffer, const std::string& path) {
    buffer_ = buffer;
    path_ = path;
    functionCount_ = buffer && buffer->CellParams().GetEffectiveType() == DataType::Fresp ? 2 : 1;
    return true;
}

std::string UffConvertor::UnitsLabel(const k2200::Unit* unit, bool rms) {
    if (!unit) return {};
    return unit->ToString() + (rms ? " RMS" : "");
}

int UffConvertor::OrdinateDataType(const k2200::Unit* unit, bool reactionForce) {
    // A missing unit and a quantity without a case below both give the general type, so the axis
    // record can still be written.
    if (!unit) return kGeneral;
    switch (unit->QuantityClass()) {
    case k2200::kQuantityLength: return 8;
    case k2200::kQuantityVelocity: return 11;
    case k2200::kQuantityAcceleration: return 12;
    case k2200::kQuantityTemperature: return 5;
    case k2200::kQuantityFrequency: return 19;
    case k2200::kQuantityMass: return 16;
    case k2200::kQuantityTime: return 17;
    case k2200::kQuantityPressure: return 15;
    case k2200::kQuantityForce: return reactionForce ? 9 : 13;
    default: return kGeneral;
    }
}

// The function index matters only for a frequency response, where 1 selects the coherence title.
// Types that IsUffType refuses have titles here too, and an unknown type gives an empty one.
std::string UffConvertor::MakeTitle(const k2200::DataCellTypeParam& cell, int function) {
    using k2200::format;
    const int ch1 = ChannelNumber(cell.GetChannel1());
    const int ch2 = ChannelNumber(cell.GetChannel2());
    const double low = cell.GetLowFrequency(), high = cell.GetUpperFrequency();
    const float* fmaxField = cell.GetFmax();
    const double fmax = fmaxField ? double(*fmaxField) : high;
    switch (cell.GetEffectiveType()) {
    case DataType::Wideband: return format("%s ch:%d B:%g-%gHz", DetectorName(cell), ch1, low, high);
    case DataType::Time: return format("TIME WAVEFORM ch:%d B:%g-%gHz", ch1, low, high);
    case DataType::Orbit: return format("ORBIT ch:%d,%d B:%gHz", ch1, ch2, fmax);
    case DataType::Spec:
    case DataType::VfdBearingSpec: {
        double a = 0, b = 0;
        // Spectrum titles show the zoom band when there is one: a zoom from 100 to 300 Hz on
        // stored channel 0 gives "SPECTRUM ch:1 B:100-300Hz".
        SpectrumBand(cell, a, b);
        if (cell.IsDualChannel()) return format("FULL SPECTRUM ch:%d, %d B:%g-%gHz", ch1, ch2, a, b);
        return format("SPECTRUM ch:%d B:%g-%gHz", ch1, a, b);
    }
    case DataType::Speed: return "SPEED";
    case DataType::TolmTime: return format("TOLM ch:%d FSC:%gHz", ch1, fmax);
    case DataType::Orders: return format("ORDA ch:%d", ch1);
    case DataType::Aps: return format("APS ch:%d", ch1);
    case DataType::Fresp:
        return format(function == 1 ? "COHERENCE ch:%d,%d B:%gHz" : "FRF ch:%d,%d B:%gHz", ch1, ch2, fmax);
    case DataType::DemodWideband: return format("DEMOD %s ch:%d B:%g-%gHz", DetectorName(cell), ch1, low, high);
    case DataType::DemodSpec: return format("DEMOD SPECTRUM ch:%d B:%g-%gHz", ch1, low, high);
    case DataType::DemodTime: return format("DEMOD TIME WAVEFORM ch:%d B:%g-%gHz", ch1, low, high);
    case DataType::Dc: return format("DC ch:%d", ch1);
    case DataType::CenterLine: return format("CENTERLINE ch:%d,%d", ch1, ch2);
    case DataType::Smax: return format("SMAX ch:%d,%d B:%gHz", ch1, ch2, fmax);
    case DataType::BinaryInput: return format("BINARY ch:%d", ch1);
    case DataType::OctaveSpectrum: return format("OCTAVE ANALYSIS 1/%d ch:%d", int(cell.GetBandsPerOctave()), ch1);
    case DataType::SoundLevel: return format("SOUND LEVEL ch:%d", ch1);
    case DataType::EqSoundLevel: return format("EQUIVALENT SOUND LEVEL ch:%d", ch1);
    case DataType::Cepstrum: return format("SPECTRUM ch:%d B:%g-%gHz", ch1, low, high);
    case DataType::FilteredOrbit: return format("FILTERED ORBIT ch:%d,%d", ch1, ch2);
    case DataType::OrderSpectrum: return format("ORDER SPECTRUM ch:%d", ch1);
    case DataType::ComplexSmax: return format("COMPLEX SMAX ch:%d,%d B:%gHz", ch1, ch2, fmax);
    case DataType::VfdBearing: return format("VFD BEARING ch:%d B:%g-%gHz", ch1, low, high);
    default: return {};
    }
}

// UffWriter::Create resets lastResult for each file, so what is tested here belongs to the file
// just written and not to an earlier one.
bool UffConvertor::CheckError() {
    const k2200::ResultCode code = writer_.lastResult;
    if (code == k2200::RC_OK) return true;
    Ask(k2200::InterfaceErrorToText(code), 0x21, "");
    return false;
}

namespace {

// One reading as a file gets it. The measuring thread stores the next reading
// into the live buffer under the buffer's lock while the file is written, so
// everything the file says of the reading is taken in one go under that lock
// and the (slow) writing works on this copy.
struct UffReading {
    DataType type = DataType::Undef;
    std::string title, status, averages;
    k2200::FileTime stamp = 0;
    double firstFrequency = 0.0;
    double step = 0.0;
    // Used for time signals and spectra, and null when the cell has no unit. A response uses in
    // and out instead, which are copies.
    const k2200::Unit* unit = nullptr;
    k2200::Unit in, out;
    // The length of first, and of second when a response fills it. The writer reads this many
    // values from each array without a check of its own.
    size_t count = 0;
    std::vector<double> first, second; // the values; a response's real and imaginary parts
};

UffReading TakeReading(const k2200::DataBuffer& buffer, int function) {
    // The mutex is recursive, so a buffer method called below may lock it again on this thread.
    std::lock_guard<std::recursive_mutex> guard(buffer.Mutex());
    UffReading r;
    const k2200::DataCellTypeParam& cell = buffer.CellParams();
    const k2200::MeasHeader& header = buffer.CurrentHeader();
    r.type = cell.GetEffectiveType();
    r.title = UffConvertor::MakeTitle(cell, function);
    // ID line 2: the record's status, so that a record of its status alone,
    // whose values stay zeros to keep the dataset whole, says why.
    r.status = RecordStatusText(buffer);
    // ID line 4: the averages done of those asked.
    r.averages = RecordAveragesText(buffer);
    r.stamp = header.timeStamp;
    // Only the spectrum branch of ExportRecord uses this as the start of its axis; time signals
    // and responses start at 0.
    r.firstFrequency = header.spectrumValue;
    r.step = cell.GetAbscissaStep();
    r.unit = cell.GetUnit();
    // An array the buffer lacks is written as zeros to keep the dataset whole.
    auto take = [&](std::vector<double>& to, const double* from) {
        // r is captured by reference, so r.count must be set before the first call, and a source
        // array must hold at least that many values.
        if (from)
            to.assign(from, from + r.count);
        else
            to.assign(r.count, 0.0);
    };
    if (r.type == DataType::Fresp) {
        const auto* fresp = dynamic_cast<const k2200::DataBufferFresp*>(&buffer);
        // All three arrays are required before lines are counted. Otherwise count is 0, and the
        // file has its header records but no data lines.
        const std::vector<double*> arrays = buffer.GetDataArrays(); // Re, Im, Coh
        // The lines are those the views hold (reading them changes nothing).
        r.count = fresp && arrays.size() >= 3 ? const_cast<k2200::DataBufferFresp*>(fresp)->Views().LineCount() : 0;
        if (function == 0) {
            // Sensor 0 is the input of the response and sensor 1 its output. Coherence is a plain
            // ratio, so for function 1 these units stay unset.
            r.in = buffer.GetSensor(0).unit;
            r.out = buffer.GetSensor(1).unit;
            take(r.first, arrays.size() > 0 ? arrays[0] : nullptr);
            take(r.second, arrays.size() > 1 ? arrays[1] : nullptr);
        } else {
            take(r.first, arrays.size() > 2 ? arrays[2] : nullptr);
        }
    } else {
        r.count = buffer.ValueCount();
        take(r.first, buffer.GetSignalData());
    }
    return r;
}

} // namespace

bool UffConvertor::ExportRecord(const k2200::DataBuffer& buffer, const std::string& path, int function) {
    const UffReading r = TakeReading(buffer, function);
    // The calls follow the fixed record order of dataset 58: five ID lines, function type, data
    // form, four axis records, values. Readers find records by position, so an item without
    // content is written as a NONE record and not left out. When Create fails, control goes
    // straight to CheckError.
    if (writer_.Create(path)) {
        writer_.BeginDataset(58);
        writer_.WriteTextRecord(r.title);
        if (r.status.empty())
            writer_.WriteNoneRecord();
        else
            writer_.WriteTextRecord(r.status);
        writer_.WriteDateRecord(r.stamp);
        if (r.averages.empty())
            writer_.WriteNoneRecord();
        else
            writer_.WriteTextRecord("avg:" + r.averages);
        writer_.WriteNoneRecord();

        const int n = int(r.count);
        if (r.type == DataType::Fresp && function == 0) {
            writer_.WriteDofRecord(kFrf);
            // The form must match the data call below: n counts complex points, not numbers, so
            // 400 lines are announced as 400 although 800 numbers follow.
            writer_.WriteDataFormRecord(kComplexSingle, n, 1, 0.0, r.step, 0.0);
            writer_.WriteAxisRecord(kFrequencyAxis, "Frequency", "Hz");
            writer_.WriteAxisRecord(OrdinateDataType(&r.out, true), "Out", UnitsLabel(&r.out, false));
            writer_.WriteAxisRecord(OrdinateDataType(&r.in, false), "In", UnitsLabel(&r.in, false));
            writer_.WriteNoneAxisRecord();
            writer_.WriteComplexData(r.first.data(), r.second.data(), r.count);
        } else if (r.type == DataType::Fresp) {
            writer_.WriteDofRecord(kCoherence);
            writer_.WriteDataFormRecord(kRealSingle, n, 1, 0.0, r.step, 0.0);
            writer_.WriteAxisRecord(kFrequencyAxis, "Frequency", "Hz");
            writer_.WriteAxisRecord(kGeneral, "Coherence", "/");
            writer_.WriteNoneAxisRecord();
            writer_.WriteNoneAxisRecord();
            writer_.WriteRealData(r.first.data(), r.count, 1.0);
        } else {
            const bool time = r.type == DataType::Time || r.type == DataType::DemodTime;
            writer_.WriteDofRecord(time ? kTimeResponse : kSpectrum);
            // The axis is evenly spaced, so readers work out each position from start and step:
            // with a start of 100 Hz and a step of 0.5 Hz, the value at index 3 lies at 101.5 Hz.
            writer_.WriteDataFormRecord(kRealSingle, n, 1, time ? 0.0 : r.firstFrequency, r.step, 0.0);
            if (time) {
                writer_.WriteAxisRecord(kTimeAxis, "Time", "Seconds");
                writer_.WriteAxisRecord(OrdinateDataType(r.unit, false), "Y", UnitsLabel(r.unit, false));
            } else {
                writer_.WriteAxisRecord(kFrequencyAxis, "Frequency", "Hz");
                // Spectrum amplitudes are labelled as RMS values, for example "mm/s RMS", while
                // the time branch above gives the bare unit.
                writer_.WriteAxisRecord(OrdinateDataType(r.unit, false), "Amplitude", UnitsLabel(r.unit, true));
            }
            writer_.WriteNoneAxisRecord();
            writer_.WriteNoneAxisRecord();
            writer_.WriteRealData(r.first.data(), r.count, 1.0);
        }
        writer_.WriteDelimiter();
        writer_.Close();
    }
    return CheckError();
}

// Progress counts finished files. If the response cannot be written, the loop ends and its
// coherence is not tried.
void UffConvertor::RunCurrent() {
    SetDone(0);
    SetTotal(uint64_t(functionCount_));
    for (int i = 0; i < functionCount_; ++i) {
        const std::string path = i == 1 ? WavConvertor::SuffixedPath(path_, "_coh") : path_;
        if (!ExportRecord(*buffer_, path, i)) break;
        SetDone(uint64_t(i + 1));
    }
}

void UffConvertor::RunStored() {
    const uint32_t n = uint32_t(buffer_->Index().Count());
    // The count is read once, so records stored while the export runs are not included. Five
    // stored responses give a total of 10 files.
    SetTotal(uint64_t(functionCount_) * n);
    SetDone(0);
    k2200::ResultCode rc = k2200::RC_OK;
    // Files left from an earlier export would otherwise mix with the new ones and, having the same
    // stamps, push the new names to higher numbers. If the removal fails, no folder is made and
    // the error is shown.
    if (k2200::path_exists(path_)) rc = k2200::remove_path(path_, nullptr);
    if (rc == k2200::RC_OK) rc = k2200::make_dirs(path_);
    if (rc != k2200::RC_OK) {
        Ask(k2200::InterfaceErrorToText(rc), 0x21, "");
        return;
    }
    // Selecting a record changes what a buffer holds as current, so stored records are loaded into
    // a separate buffer and the live one keeps its own.
    std::unique_ptr<k2200::DataBuffer> copy = buffer_->CreateEmptyCopy();
    for (uint32_t m = 0; copy && m < n; ++m) {
        // A record that cannot be loaded ends the whole export; files already written stay in the
        // folder.
        if (!copy->SelectRecord(m)) {
            Ask("Data not loaded", 0x21, "");
            return;
        }
        // Readings of one time stamp (measured twice into one set, merged
        // from elsewhere) each keep a file: a later one is numbered.
        const std::string file =
            k2200::free_path(path_, StampName(copy->CurrentHeader().timeStamp), "_", ".uff");
        if (file.empty()) {
            Ask(k2200::InterfaceErrorToText(k2200::RC_EXISTS), 0x21, "");
            return;
        }
        for (int i = 0; i < functionCount_; ++i) {
            // The coherence name is built from the name just found free, so both files of a record
            // carry the same stamp and number.
            const std::string path = i == 1 ? WavConvertor::SuffixedPath(file, "_coh") : file;
            if (!ExportRecord(*copy, path, i)) return;
            // Counts files over all records: with two functions, the coherence (i = 1) of the
            // third record (m = 2) gives 2 * 2 + 1 + 1 = 6.
            SetDone(uint64_t(m) * uint64_t(functionCount_) + uint64_t(i) + 1);
        }
    }
}

void UffConvertor::Run() {
    if (buffer_ && !path_.empty()) {
        if (allRecords)
            RunStored();
        else
            RunCurrent();
    }
    // Reached on every way through Run, also after an error or with nothing to export.
    std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs));
}
