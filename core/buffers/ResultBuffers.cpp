/*
 * Moves the results of several measurement kinds between memory, stored records and legacy arrays,
 * and sets up and clears the sub-buffers that some of them own. A read resets the old result first
 * and then looks up the index entry, so a failed read leaves defaults with hasData off. Most types
 * write one binary block and return its byte count, 0 on failure; the image type copies files into
 * a folder derived from the record's time instead. Reading a current-signature record also runs
 * Analyse, which retunes the sub-buffers from the record's header. Clearing and retuning hold one
 * sub-buffer's own lock at a time.
 */
#include "core/buffers/ResultBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/BufferMath.h"
#include "core/buffers/DataBufferOld.h"
#include "core/streams/StreamMem.h"
#include "core/buffers/ReadingMath.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/streams/StreamMem.h"
#include "core/units/UnitTable.h"

namespace k2200 {

namespace {

// The data part of an index entry, at most limit bytes of it; false when the
// seek or the read fails.
bool read_entry_bytes(StreamFile& file, const RecordIndexEntry* e, uint32_t limit, std::vector<uint8_t>& out) {
    // Emptied before the first check, so that no failure return leaves bytes of an earlier record
    // behind.
    out.clear();
    if (e == nullptr) return false;
    // A record longer than limit is cut to it, a shorter one gives fewer bytes, so callers must go
    // by the size of out.
    const uint32_t n = std::min(e->header.dataSize, limit);
    // A length beyond the file never sizes the buffer.
    const int64_t size = file.Size();
    // The position is checked first, which keeps the subtraction from going negative and avoids a
    // sum that could overflow. In a file of 1000 bytes, position 990 leaves 10, so a part of 24
    // bytes is refused.
    if (e->dataPosition < 0 || e->dataPosition > size || int64_t(n) > size - e->dataPosition) {
        file.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    if (!file.Seek(e->dataPosition)) return false;
    out.resize(n);
    // An empty data part counts as success and gives an empty vector.
    if (n != 0 && !file.Read(out.data(), n)) {
        out.clear();
        return false;
    }
    return true;
}

// Starts from the defaults and sets the average count to 1 and the channel to 0, each only where
// the type has such a field.
DataCellTypeParam cell_of_type(DataType type) {
    DataCellTypeParam p = DataCellTypeParam::Default();
    p.SetType(type, 0, true);
    if (uint32_t* avg = p.GetAvgNum()) *avg = 1;
    if (uint8_t* ch = p.GetChannel()) *ch = 0;
    return p;
}

// Does nothing when the cell's parameters are of another kind, so the type must be set before this
// call.
void set_wideband(DataCellTypeParam& p, DetectTypes detect, float fmin, float fmax, int32_t samples,
                  const Unit& unit) {
    if (auto* w = std::get_if<WidebandParams>(&p.params)) {
        w->detect = detect;
        w->fmin = fmin;
        w->fmax = fmax;
        w->samples = samples;
        w->unit = unit;
    }
}

// Like set_wideband, it needs a cell that already holds spectrum parameters; the overlap is always
// set to 0.
void set_spec(DataCellTypeParam& p, float fmin, float fmax, int32_t lines, const Unit& unit) {
    if (auto* s = std::get_if<SpecParams>(&p.params)) {
        s->fmin = fmin;
        s->fmax = fmax;
        s->lines = lines;
        s->overlap = 0;
        s->unit = unit;
    }
}

// The GetUnit methods hand out the addresses of these constants, so they have to live as long as
// the program.
const Unit kUnitA{kUnitAmpere, kNoPrefix};
const Unit kUnitDeg{kUnitDegree, kNoPrefix};
const Unit kUnitGAcc{kG};
const Unit kUnitMmPerS{kMmPerS};

// Clears a sub-buffer as its owner's Clear does, under its own lock.
void clear_sub(const std::unique_ptr<CellWrapper>& w) {
    // A missing wrapper or buffer is skipped. The mutex is recursive, so a thread that already
    // holds it can still clear the buffer.
    if (!w || !w->GetBuffer()) return;
    std::lock_guard<std::recursive_mutex> guard(w->GetBuffer()->Mutex());
    w->GetBuffer()->Clear();
}

} // namespace

// ---- Korim and Vexel ----------------------------------------------------------------

bool DataBufferKorimVal::ReadResult(uint32_t index) {
    // Reset before the read, so a failure cannot leave the previous record's result on show.
    resultRecord = KorimResult();
    std::vector<uint8_t> bytes;
    if (!read_entry_bytes(File(), EntryAt(index), KorimResult::kSize, bytes)) {
        hasData = false;
        return false;
    }
    // The real length goes along, because a stored part shorter than kSize arrives here with fewer
    // bytes.
    resultRecord = KorimResult::FromBytes(bytes.data(), bytes.size());
    return true;
}

// Gives the four sub-buffers their starting ranges. The channel and the lower frequency limits are
// only placeholders here: SyncSubBuffers overwrites them from the owner's cell.
DataBufferKorim::DataBufferKorim() {
    DataCellTypeParam velocity = cell_of_type(DataType::Wideband);
    set_wideband(velocity, DetectTypes::Rms, 10.0f, 1000.0f, 4096, kUnitMmPerS);
    DataCellTypeParam acceleration = cell_of_type(DataType::Wideband);
    set_wideband(acceleration, DetectTypes::Rms, 500.0f, 25600.0f, 65536, kUnitGAcc);
    DataCellTypeParam spectrum = cell_of_type(DataType::Spec);
    set_spec(spectrum, 10.0f, 800.0f, 800, kUnitMmPerS);
    DataCellTypeParam aps = cell_of_type(DataType::Aps);
    if (double* f = aps.GetFrequency()) *f = 1.0;
    subBuffers_[Velocity] = std::make_unique<CellWrapper>(velocity, 0);
    subBuffers_[Acceleration] = std::make_unique<CellWrapper>(acceleration, 0);
    subBuffers_[Spectrum] = std::make_unique<CellWrapper>(spectrum, 0);
    subBuffers_[Aps] = std::make_unique<CellWrapper>(aps, 0);
}

DataBufferKorim::~DataBufferKorim() = default;

DataBuffer* DataBufferKorim::GetSubBuffer(SubBuffer which) const {
    // Null when the wrapper or its buffer is missing; callers test for it.
    return subBuffers_[which] ? subBuffers_[which]->GetBuffer() : nullptr;
}

uint32_t DataBufferKorim::WriteData(Stream& stream) {
    const auto bytes = resultRecord.ToBytes();
    return stream.Write(bytes.data(), uint32_t(bytes.size())) ? uint32_t(bytes.size()) : 0;
}

bool DataBufferKorim::ReadRecord(uint32_t index) { return ReadResult(index); }

void DataBufferKorim::ToOldArray(DataBufferOld& a) const {
    // An array of any other legacy type is left untouched.
    if (auto* old = dynamic_cast<DataBufferOldKorim*>(&a)) {
        const auto bytes = resultRecord.ToBytes();
        std::memcpy(old->GetData(), bytes.data(), bytes.size());
    }
}

void DataBufferKorim::FromOldArray(const DataBufferOld& a) {
    if (const auto* old = dynamic_cast<const DataBufferOldKorim*>(&a))
        resultRecord = KorimResult::FromBytes(static_cast<const DataBufferOld&>(*old).GetData(), old->GetByteSize());
}

void DataBufferKorim::ClearData() {
    resultRecord = KorimResult();
    // The result is reset in either case, but once averaging is complete the sub-buffers keep
    // their data.
    if (averagingComplete) return;
    for (const auto& w : subBuffers_) clear_sub(w);
}

const Unit* DataBufferKorim::GetUnit(int column) const { return column == 0 ? &kUnitGAcc : &kUnitMmPerS; }

// The first value is taken once and the second fills the rest up to the size of complexValues:
// with 4 entries there, {a, b} becomes {a, b, b, b}. A single input value gives a single output
// value, and an empty input an empty output.
void DataBufferKorim::ConvertValues(std::vector<double>& out, const std::vector<double>& in) const {
    out.clear();
    if (in.empty()) return;
    out.push_back(in[0]);
    if (in.size() < 2) return;
    while (out.size() < complexValues.size()) out.push_back(in[1]);
}

// Carries the owner's channel and lower frequency limits into the sub-buffers' cells. Settings
// that either side lacks come back as null pointers and are skipped, leaving the sub-buffer's
// value as it was.
void DataBufferKorim::SyncSubBuffers() {
    const DataCellTypeParam& mine = CellParams();
    const uint8_t* channel = mine.GetChannel();
    const float* velocityLow = mine.GetVelFmin();
    const float* accelerationLow = mine.GetAccFmin();
    for (int i = 0; i < 4; ++i) {
        DataBuffer* b = GetSubBuffer(SubBuffer(i));
        if (!b) continue;
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        DataCellTypeParam& p = b->Item().Cell().typeParam;
        if (channel)
            if (uint8_t* c = p.GetChannel()) *c = *channel;
        // Velocity and spectrum share the velocity limit, acceleration has its own, and Aps takes
        // none.
        const float* low = i == Acceleration ? accelerationLow : (i == Aps ? nullptr : velocityLow);
        if (low)
            if (float* f = p.GetFmin()) *f = *low;
    }
    if (DataBuffer* aps = GetSubBuffer(Aps)) {
        // The loop's guards ended with their iterations, so this buffer has to be locked again.
        std::lock_guard<std::recursive_mutex> guard(aps->Mutex());
        aps->CreateLiveTrend(32, 64, true);
    }
}

DataBufferVexel::DataBufferVexel() = default;

uint32_t DataBufferVexel::WriteData(Stream& stream) {
    const auto bytes = resultRecord.ToBytes();
    // The result record comes first and the node values right behind it; ReadRecord relies on this
    // order when it seeks past KorimResult::kSize. If either write fails the return is 0, even
    // though the result record may already be in the stream.
    if (!stream.Write(bytes.data(), uint32_t(bytes.size())) || !nodeValues.WriteBlock(stream)) return 0;
    return KorimResult::kSize + VexelNodeValues::kBlockSize;
}

bool DataBufferVexel::ReadRecord(uint32_t index) {
    nodeValues = VexelNodeValues();
    if (!ReadResult(index)) return false;
    // The entry cannot be null here, since ReadResult has already failed for a missing one.
    const RecordIndexEntry* e = EntryAt(index);
    // A record with no room for the full node block is still a valid result; its node values stay
    // at their defaults.
    if (e->header.dataSize < KorimResult::kSize + VexelNodeValues::kBlockSize) return true;
    // The node values follow the result record directly.
    if (!File().Seek(e->dataPosition + KorimResult::kSize) || !nodeValues.ReadBlock(File())) {
        resultRecord = KorimResult();
        nodeValues = VexelNodeValues();
        hasData = false;
        return false;
    }
    return true;
}

// Only the node values go into the legacy array, not the result record. They are written to a
// separate vector first, so a failed write leaves the array's old contents in place.
void DataBufferVexel::ToOldArray(DataBufferOld& a) const {
    if (auto* old = dynamic_cast<DataBufferOldBytes*>(&a)) {
        std::vector<uint8_t> bytes;
        StreamMem out;
        out.OpenVector(&bytes);
        if (nodeValues.WriteBlock(out)) old->Bytes().assign(bytes.begin(), bytes.end());
    }
}

void DataBufferVexel::FromOldArray(const DataBufferOld& a) {
    if (const auto* old = dynamic_cast<const DataBufferOldBytes*>(&a)) {
        // Only a whole record is taken; anything else leaves the defaults.
        nodeValues = VexelNodeValues();
        if (old->Bytes().size() != VexelNodeValues::kBlockSize) return;
        StreamMem in;
        in.OpenReadOnly(old->Bytes().data(), static_cast<uint32_t>(old->Bytes().size()));
        // A block that fails halfway may have filled some values, so all of them go back to the
        // defaults.
        if (!nodeValues.ReadBlock(in)) nodeValues = VexelNodeValues();
    }
}

// ---- Mca ------------------------------------------------------------------------------------

DataBufferMca::DataBufferMca() {
    // One spectrum cell serves the main buffer and channel buffers 0 to 2; channel buffers 3 to 5
    // hold the phase shifts. Analyse later replaces the channels and the main buffer's fmax and
    // line count.
    DataCellTypeParam spectrum = cell_of_type(DataType::Spec);
    set_spec(spectrum, 0.0f, 12800.0f, 25600, kUnitA);
    DataCellTypeParam phase = cell_of_type(DataType::PhaseShift);
    if (double* f = phase.GetFrequency()) *f = 1.0;
    mainBuffer_ = std::make_unique<CellWrapper>(spectrum, 0);
    for (int i = 0; i < 3; ++i) channelBuffers_[i] = std::make_unique<CellWrapper>(spectrum, 0);
    for (int i = 3; i < 6; ++i) channelBuffers_[i] = std::make_unique<CellWrapper>(phase, 0);
    // The sub-buffers carry the owner's mark in their first spare flag.
    if (DataBuffer* m = GetMainBuffer()) m->spareFlag1 = true;
    for (int i = 0; i < 6; ++i)
        if (DataBuffer* c = GetChannelBuffer(i)) c->spareFlag1 = true;
}

DataBufferMca::~DataBufferMca() = default;

DataBuffer* DataBufferMca::GetChannelBuffer(int i) const {
    // An index outside 0 to 5 gives null, just like a missing buffer.
    return i >= 0 && i < 6 && channelBuffers_[i] ? channelBuffers_[i]->GetBuffer() : nullptr;
}

DataBuffer* DataBufferMca::GetMainBuffer() const { return mainBuffer_ ? mainBuffer_->GetBuffer() : nullptr; }

uint32_t DataBufferMca::WriteData(Stream& stream) {
    const auto bytes = mcaRecord.ToBytes();
    return stream.Write(bytes.data(), uint32_t(bytes.size())) ? uint32_t(bytes.size()) : 0;
}

bool DataBufferMca::ReadRecord(uint32_t index) {
    mcaRecord = McsaRecord();
    std::vector<uint8_t> bytes;
    const RecordIndexEntry* e = EntryAt(index);
    // At most kSize bytes are read, and a null entry fails here, which makes the use of e below
    // valid.
    if (!read_entry_bytes(File(), e, McsaRecord::kSize, bytes)) {
        hasData = false;
        return false;
    }
    mcaRecord = McsaRecord::FromBytes(bytes.data(), bytes.size());
    // The supply frequency and speed come from the record's header, not from its data part, so the
    // markers and sub-buffer settings follow the reading just loaded.
    Analyse(e->header.mcaValue, e->header.speed);
    return true;
}

void DataBufferMca::ToOldArray(DataBufferOld& a) const {
    if (auto* old = dynamic_cast<DataBufferOldMca*>(&a)) {
        const auto bytes = mcaRecord.ToBytes();
        std::memcpy(old->GetData(), bytes.data(), bytes.size());
    }
}

void DataBufferMca::FromOldArray(const DataBufferOld& a) {
    if (const auto* old = dynamic_cast<const DataBufferOldMca*>(&a))
        mcaRecord = McsaRecord::FromBytes(static_cast<const DataBufferOld&>(*old).GetData(), old->GetByteSize());
}

void DataBufferMca::ClearData() {
    mcaRecord = McsaRecord();
    clear_sub(mainBuffer_);
    // Each phase's spectrum is cleared together with its phase shift: 0 and 3, 1 and 4, 2 and 5.
    for (int i : {0, 3, 1, 4, 2, 5}) clear_sub(channelBuffers_[i]);
}

// Columns 4 to 6 are in amperes and 7 to 9 in degrees; any other column gives null, which the
// caller has to handle.
const Unit* DataBufferMca::GetUnit(int column) const {
    if (column >= 4 && column <= 6) return &kUnitA;
    if (column >= 7 && column <= 9) return &kUnitDeg;
    return nullptr;
}

// The pointer leads into this buffer's own analysis, so the next Analyse changes the markers
// behind it.
const McsaMarkerList* DataBufferMca::GetMarkers(int key) const {
    switch (key) {
    case 0: return &analysis_.mainMarkers;
    case 1: return &analysis_.barMarkers;
    case 2: return &analysis_.harmonicMarkers;
    default: return nullptr;
    }
}

// Works in three steps: collect the inputs from the cell and the present sub-buffers, compute the
// analysis, then push channels and resolution back into the sub-buffers. Inputs from a missing
// sub-buffer keep the zeros of McsaInputs.
void DataBufferMca::Analyse(double supplyFrequency, double speed) {
    const DataCellTypeParam& mine = CellParams();
    McsaParams params;
    mine.GetMcsaParams(params);
    DataBuffer* main = GetMainBuffer();
    DataBuffer* channel0 = GetChannelBuffer(0);

    McsaInputs in;
    in.supplyFrequency = supplyFrequency;
    in.speed = speed;
    in.polePairs = params.poles;
    in.rotorBars = params.rotorBars;
    in.supplyLimit = mcsa_supply_frequency_limit();
    if (main) {
        float fmax = 0.0f;
        int32_t lines = 0;
        main->CellParams().GetFmax(fmax);
        main->CellParams().GetLines(lines);
        // These have to be read before SetItem below replaces them, because the analysis falls
        // back on the present values when no table entry fits.
        in.mainFmax = fmax;
        in.mainLines = lines;
    }
    if (channel0) {
        float fmax = 0.0f;
        channel0->CellParams().GetFmax(fmax);
        in.channelFmax = fmax;
        in.channelSpacing = channel0->GetLineSpacing();
    }
    analysis_ = analyse_mcsa(in);

    const uint8_t phases[3] = {params.channel, params.channel2, params.channel3};
    for (int i = 0; i < 3; ++i) {
        if (DataBuffer* b = GetChannelBuffer(i)) {
            std::lock_guard<std::recursive_mutex> guard(b->Mutex());
            if (uint8_t* c = b->Item().Cell().typeParam.GetChannel()) *c = phases[i];
        }
        if (DataBuffer* b = GetChannelBuffer(i + 3)) {
            std::lock_guard<std::recursive_mutex> guard(b->Mutex());
            DataCellTypeParam& p = b->Item().Cell().typeParam;
            if (uint8_t* c = p.GetChannel()) *c = phases[i];
            // The second channel is the next phase, wrapping round at the end, so the three pairs
            // are 1-2, 2-3 and, for i = 2 with (2 + 1) % 3 = 0, 3-1.
            if (uint8_t* c = p.GetChannel2()) *c = phases[(i + 1) % 3];
        }
    }
    // Set ahead of the return below, so the limits are in place even without a main buffer.
    levelLimits_ = {{-50.0, 1}, {-40.0, 2}};
    if (!main) return;
    std::lock_guard<std::recursive_mutex> guard(main->Mutex());
    // The changes are made on a copy and handed over together, so SetItem sees the channel, fmax
    // and line count as one consistent set.
    k2200_item item = main->Item();
    DataCellTypeParam& p = item.Cell().typeParam;
    if (uint8_t* c = p.GetChannel()) *c = phases[0];
    if (float* f = p.GetFmax()) *f = static_cast<float>(analysis_.mainFmax);
    if (int32_t* l = p.GetLines()) *l = analysis_.mainLines;
    // Live again with the new resolution, and cleared.
    main->SetItem(item);
    if (analysis_.limitMainView) {
        // Spacing and offset are read only now, because the new fmax and line count change the
        // spacing.
        const double spacing = main->GetLineSpacing();
        const double offset = main->CellParams().GetFrequencyShift();
        IndexWindow& w = main->Window();
        // The window first gets the range of the new spectrum, and then the limits are set within
        // it.
        w.ResetRange(int32_t(main->ValueCount()), spacing, offset);
        if (spacing > 0.0) {
            w.SetLimits(int32_t(std::lround((analysis_.supplyViewFrom - offset) / spacing)),
                        int32_t(std::lround((analysis_.supplyViewTo - offset) / spacing)));
        }
    }
}

// ---- Density -----------------------------------------------------------------------------------

DataBufferDensity::DataBufferDensity() = default;
DataBufferDensity::~DataBufferDensity() = default;

uint32_t DataBufferDensity::WriteData(Stream& stream) {
    return histogram.Write(stream) ? histogram.StoredSize() : 0;
}

bool DataBufferDensity::ReadRecord(uint32_t index) {
    histogram.Clear();
    const RecordIndexEntry* e = EntryAt(index);
    std::vector<uint8_t> bytes;
    // The limit is the entry's own size, so the whole part is read; the null test is needed
    // because this argument is evaluated before read_entry_bytes can reject the entry.
    if (!read_entry_bytes(File(), e, e ? e->header.dataSize : 0, bytes)) {
        hasData = false;
        return false;
    }
    // A part of 4 bytes or fewer carries no histogram: the read succeeds and the histogram stays
    // empty.
    if (bytes.size() <= 4) return true;
    // Parsed from the record's own bytes only: a damaged length never reaches
    // into the next record.
    StreamMem in;
    in.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    // Parsed into a local object and copied over only on success, so a half-read histogram never
    // becomes the current one.
    LogHistogram h;
    if (!h.Read(in)) {
        histogram.Clear();
        hasData = false;
        return false;
    }
    histogram = h;
    return true;
}

void DataBufferDensity::ToOldArray(DataBufferOld& a) const {
    auto* old = dynamic_cast<DataBufferOldBytes*>(&a);
    if (!old) return;
    // The writer fills this vector directly, so the old bytes have to go first.
    old->Bytes().clear();
    StreamMem out;
    out.OpenVector(&old->Bytes());
    histogram.Write(out);
}

void DataBufferDensity::FromOldArray(const DataBufferOld& a) {
    const auto* old = dynamic_cast<const DataBufferOldBytes*>(&a);
    if (!old) return;
    LogHistogram h;
    StreamMem in;
    // An empty array, a failed open or a failed parse all end in an empty histogram, not in the
    // previous one.
    if (!old->Bytes().empty() && in.OpenReadOnly(old->Bytes().data(), uint32_t(old->Bytes().size())) && h.Read(in))
        histogram = h;
    else
        histogram.Clear();
}

// The argument is ignored; the size is that of the histogram held now.
int DataBufferDensity::GetOldArrayBytes(const DataBufferOld&) const { return int(histogram.StoredSize()); }

void DataBufferDensity::WriteTextStatistics(std::ostream& out) const {
    write_density_text(out, histogram, curHeader->elapsedSeconds);
}

void DataBufferDensity::WriteCsv(std::ostream& out) const {
    write_density_text(out, histogram, curHeader->elapsedSeconds, "\r\n");
}

void DataBufferDensity::RebuildSourceBuffer() {
    DataCellTypeParam p = CellParams();
    // The source buffer gets the same parameters as this one except for the type, which becomes
    // the source type.
    p.type = p.sourcetype;
    if (!sourceBuffer_) sourceBuffer_ = std::make_unique<CellWrapper>();
    sourceBuffer_->CreateBuffer(p, int(ItemId()));
    // The counts belong to the former source, so counting starts afresh.
    histogram.Clear();
}

DataBuffer* DataBufferDensity::GetSourceBuffer() const { return sourceBuffer_ ? sourceBuffer_->GetBuffer() : nullptr; }

// ---- Image ---------------------------------------------------------------------------------------

DataBufferImage::DataBufferImage() = default;

// Writing and reading both find the images through this path, so a record's source name, item id
// and time stamp must stay the same for its images to be found again.
std::string DataBufferImage::ImageFolder(plat::FileTime time) const { return image_path(sourceName, ItemId(), time); }

// Puts nothing into the stream. The return is 0 when there were no images or all were copied, and
// 1 when the folder or at least one file failed.
uint32_t DataBufferImage::WriteData(Stream&) {
    if (imageFiles.empty()) return 0;
    const std::string folder = ImageFolder(curHeader->timeStamp);
    if (!ensure_dir(folder)) {
        app_log().Logf(-1, "Images: cannot create the folder %s", folder.c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string& file : imageFiles) {
        const std::string name = path_file_name(file);
        // The name becomes part of the target path, so an unsuitable one is refused; the loop goes
        // on, and the other images are still copied.
        if (!is_safe_name(name)) {
            app_log().Logf(-1, "Images: refused the file name of %s", file.c_str());
            ok = false;
            continue;
        }
        const ResultCode rc = copy_new_file(file, path_join(folder, name), nullptr, nullptr);
        if (rc != RC_OK) {
            app_log().Logf(-1, "Images: cannot copy %s into %s (%d)", file.c_str(), folder.c_str(), int(rc));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

bool DataBufferImage::ReadRecord(uint32_t index) {
    imageFiles.clear();
    const RecordIndexEntry* e = EntryAt(index);
    if (!e) {
        hasData = false;
        return false;
    }
    const std::string folder = ImageFolder(e->header.timeStamp);
    std::vector<DirEntry> entries;
    if (list_dir(entries, folder, "*") != RC_OK) return true;  // a record without images
    // Sorting gives the images a fixed order that does not depend on how the folder was listed.
    sort_dir_entries(entries);
    for (const DirEntry& d : entries) {
        if (d.attributes & kAttrDirectory) continue;
        imageFiles.push_back(path_join(folder, d.name));
    }
    return true;
}

// ---- Record --------------------------------------------------------------------------------------

DataBufferRecord::DataBufferRecord() = default;

// Puts counters, duration, trigger state and every channel back to their defaults, whereas
// ResetChannels drops only the marks of use.
void DataBufferRecord::ClearData() {
    counters.fill(0);
    recordedDuration = 0;
    waitingForTrigger = false;
    for (AcChannel& c : acChannels) c = AcChannel();
    for (DcChannel& c : dcChannels) c = DcChannel();
    speedChannel = SpeedChannel();
}

void DataBufferRecord::ResetChannels() {
    // Only the mark is cleared; the channel's other fields keep their values, as do the counters
    // and the duration.
    for (AcChannel& c : acChannels) c.used = 0;
    for (DcChannel& c : dcChannels) c.used = 0;
    speedChannel.used = 0;
    newData = true;
    hasData = false;
}

// no program calls this: one of the record's channel queries
uint32_t DataBufferRecord::GetAcChannelCount() const {
    // Counts marked entries wherever they stand: with only channels 0 and 3 in use the result is
    // 2, so it does not serve as an upper index.
    return uint32_t(std::count_if(acChannels.begin(), acChannels.end(), [](const AcChannel& c) { return c.used != 0; }));
}

// no program calls this: one of the record's channel queries
uint32_t DataBufferRecord::GetDcChannelCount() const {
    return uint32_t(std::count_if(dcChannels.begin(), dcChannels.end(), [](const DcChannel& c) { return c.used != 0; }));
}

} // namespace k2200
