/*
 * Keeps one cell's current record together with its trends, linked condition buffers, reference
 * and project item. A reading enters through StoreRecord, which takes over the header, calls the
 * listeners, feeds the live trend and then appends to the data file if one is open. Queries read
 * through curHeader, curTypeParam and curSensors, which point at the live members or at the copies
 * of a selected entry; PointAtLive switches them back. Changes to the item copy reach the project
 * through TellProject. The virtual functions here are defaults that a data type may replace.
 */
#include "core/buffers/DataBuffer.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include <json/value.h>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/DataBufferOld.h"
#include "core/buffers/ProjectAnalyserView.h"
#include "core/cells/TrendHistory.h"
#include "core/envelope/SignalFileReader.h"
#include "core/records/ItemNaming.h"
#include "core/records/Reference.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"

namespace k2200 {

namespace {

// GetSensor returns a reference, so a channel without an entry needs an object that outlives the
// call; the local static is built on first use and then shared.
const Sensor& default_sensor() {
    static const Sensor s;
    return s;
}

const ChannelSettings& default_channel() {
    static const ChannelSettings c;
    return c;
}

const Json::Value& null_json() {
    static const Json::Value v;
    return v;
}

} // namespace

// PointAtLive comes first because the three record pointers start out null and the queries
// dereference them unchecked.
DataBuffer::DataBuffer() {
    PointAtLive();
    // A negative length is raised to 0 before the cast; -1 would otherwise become a count of
    // 4294967295.
    header.valueCount = static_cast<uint32_t>(std::max<int32_t>(CellParams().GetDataLength(), 0));
    ResetSensors();
}

void DataBuffer::SetReferenceReader(std::unique_ptr<SignalFileReader> reader) { referenceReader = std::move(reader); }

DataBuffer::~DataBuffer() {
    if (isCopy) {
        // The copy reads through its own descriptor; the original's file and
        // summary are none of its business.
        stream.Close();
        return;
    }
    // Subclass arrays are gone by now: a waiting reading can only be written
    // by a subclass that calls Close() in its own destructor (the factory's
    // final classes do).
    if (stream.Descriptor() >= 0 && headerWritten) {
        // The summary is refreshed before TellProject hands the item over. The virtual FillSummary
        // resolves to the base version at this point, as the subclass part is already destroyed.
        FlushSummary();
        TellProject(true);
        headerWritten = false;
    }
    stream.Close();
}

// ---- virtual defaults ---------------------------------------------------------

const Unit* DataBuffer::GetUnit(int column) const {
    (void)column;
    return CellParams().GetUnit();
}

// With four complex values, {1, 2} becomes {1, 2, 2, 2}. Empty input stays empty, since there is
// no last value to repeat, and longer input is not cut.
void DataBuffer::ConvertValues(std::vector<double>& out, const std::vector<double>& in) const {
    out = in;
    if (in.empty() || in.size() >= complexValues.size()) return;
    out.resize(complexValues.size(), in.back());
}

int DataBuffer::GetOldArrayBytes(const DataBufferOld& a) const { return static_cast<int>(a.GetByteSize()); }

// Windows are taken over only between buffers of the same data type; a null or different buffer
// leaves the present window alone.
void DataBuffer::CopyIndexWindow(const DataBuffer* other) {
    if (other && other->CellParams().type == CellParams().type) indexWindow = other->indexWindow;
}

// The old reference is dropped first, so a failed load leaves none rather than a stale one. The
// file is tried only when the project yields no readable reference, and having neither still
// counts as success.
bool DataBuffer::LoadReference(const std::string& folder) {
    reference.reset();
    if (project) {
        Stream* s = nullptr;
        if (project->FindReference(item.id, s) && s && ReadReference(*s, true)) return true;
    }
    StreamFile file;
    if (file.OpenRead(join_id_name(folder, kRefFileFormat, item.id))) {
        if (!ReadReference(file, false)) file.Close();
    }
    return true;
}

// The value is read into a local object and moved into place only when complete, so a partly read
// reference is never visible. A failed read also discards the one held before.
bool DataBuffer::ReadReference(Stream& s, bool fromProject) {
    (void)fromProject;
    auto ref = std::make_unique<ReferenceValue>();
    if (!ref->Read(s, &CellParams())) {
        reference.reset();
        return false;
    }
    reference = std::move(ref);
    return true;
}

// The summary's count field carries the record's status word, not a number of readings. Only the
// speed is known here, so the other three values are marked invalid.
void DataBuffer::FillSummaryFromEntry(CellReading& summary, const RecordIndexEntry& entry) const {
    summary.status = CellReading::kCompleteBits;
    summary.time = entry.header.timeStamp;
    summary.valueA = entry.header.speed;
    summary.valueB = invalid_value();
    summary.valueC = invalid_value();
    summary.valueD = invalid_value();
    summary.count = static_cast<int32_t>(entry.header.status);
}

// Takes its data from curHeader, so while an index entry is selected the summary describes that
// entry and not the live record.
void DataBuffer::FillSummary(CellReading& summary) const {
    summary.status = CellReading::kCompleteBits;
    summary.time = curHeader->timeStamp;
    summary.valueA = curHeader->speed;
    summary.valueB = invalid_value();
    summary.valueC = invalid_value();
    summary.valueD = invalid_value();
    summary.count = static_cast<int32_t>(curHeader->status);
}

double DataBuffer::GetLineSpacing() const { return CellParams().GetAbscissaStep(); }

uint32_t DataBuffer::GetStoredTrendLength() const { return storedTrend ? storedTrend->Count() : 0; }

const plat::FileTime* DataBuffer::GetStoredTrendTimes() const {
    return storedTrend && storedTrend->Capacity() > 0 ? storedTrend->Times() : nullptr;
}

double DataBuffer::GetRecordDuration() const { return CellParams().GetRecordDuration(); }

double DataBuffer::GetTotalDurationFor(const TriggerParam& trigger) const { return GetTotalDuration(trigger.mode); }

// The first average needs a whole record, each further one only its new part. With 1 s records, 50
// % overlap and 5 averages this gives 1 + 0.5 * 4 = 3 s. A missing or zero average number counts
// as 1.
double DataBuffer::GetTotalDuration(int32_t mode) const {
    const double d = GetRecordDuration();
    const uint32_t* avg = CellParams().GetAvgNum();
    const double n = avg && *avg != 0 ? double(*avg) : 1.0;
    return d + GetAveragedDuration(mode) * (n - 1.0);
}

// The time by which each further average extends the reading: a 0.8 s record at 75 % overlap adds
// 0.2 s.
double DataBuffer::GetAveragedDuration(int32_t mode) const {
    const double overlap = CellParams().GetEffectiveOverlap(mode);
    return GetRecordDuration() * (100.0 - overlap) / 100.0;
}

// ---- life and contents ----------------------------------------------------------

void DataBuffer::PointAtLive() {
    // The pointers move to the live members before the selected entry's copies are released, so
    // they never refer to freed parameters or sensors.
    curHeader = &header;
    curTypeParam = &item.Cell().typeParam;
    curSensors = &sensors;
    shownParams.reset();
    shownSensors.reset();
}

// Time stamp, speed, value count and recordCount keep their values, and the data file is not
// touched. The live trend survives unless it was created to restart on errors.
void DataBuffer::Clear() {
    hasData = false;
    notInFile = false;
    pending = false;
    newData = true;
    storeFlag = false;
    header.avgCount = 0;
    header.status = 0;
    header.elapsedSeconds = 0;
    if (liveTrend && restartTrendOnError) liveTrend->Clear();
    ClearData();
}

// Only the channels named by the cell's parameters are reset; entries of other channels keep what
// they held.
void DataBuffer::ResetSensors() {
    const DataCellTypeParam& p = CellParams();
    for (uint8_t ch : p.GetAcChannels()) sensors.At(ch) = Sensor();
    for (uint8_t ch : p.GetDcChannels()) sensors.ChannelAt(ch) = ChannelSettings();
}

// Reads the sensors of the record shown, which may be a selected entry's copy; an unknown channel
// yields a default sensor.
const Sensor& DataBuffer::GetSensor(unsigned ch) const {
    return ch < curSensors->sensors.size() ? curSensors->sensors[ch] : default_sensor();
}

const ChannelSettings& DataBuffer::GetChannelRecord(unsigned ch) const {
    return ch < curSensors->channels.size() ? curSensors->channels[ch] : default_channel();
}

// Writes the live set, so while an index entry with its own sensors is selected, GetSensor does
// not show the change.
void DataBuffer::SetSensor(unsigned ch, const Sensor& s) { sensors.At(ch) = s; }

void DataBuffer::SetChannelRecord(unsigned ch, const ChannelSettings& c) { sensors.ChannelAt(ch) = c; }

void DataBuffer::SetItemName(const std::string& name) {
    item.SetName(name, item.codePage);
    TellProject(true);
}

// Incompatible parameters are ignored. The data survive only if the value count stays the same and
// either keepData is set or the parameters are equal; going from 1024 to 2048 values clears them
// even with keepData.
void DataBuffer::SetCellTypeParam(const DataCellTypeParam& p, bool keepData) {
    DataCellTypeParam& mine = item.Cell().typeParam;
    if (!p.IsCompatible(mine)) return;
    // Compared before the assignment below, because mine refers to the stored parameters and would
    // equal p afterwards.
    const bool differs = !p.IsEqual(mine);
    const uint32_t oldCount = header.valueCount;
    mine = p;
    const uint32_t count = static_cast<uint32_t>(std::max<int32_t>(mine.GetDataLength(), 0));
    if ((!keepData && differs) || count != oldCount) {
        header.valueCount = count;
        Clear();
    }
    TellProject(true);
}

void DataBuffer::SetGraphSettings(const GraphSettings& g) {
    item.Cell().graph = g;
    TellProject(true);
}

// no program calls this: one of the buffer's links to its project item
void DataBuffer::SetCellState() {
    item.Cell().status = 1;
    TellProject(true);
}

// The project's item is taken only if it is still a measurement of the same data type, since this
// object's class and arrays belong to that type.
void DataBuffer::RefreshItemFromProject() {
    if (!project) return;
    const k2200_item* found = project->FindItem(item.id);
    if (found && found->Kind() == kItemMeasurement && found->Cell().typeParam.type == CellParams().type) {
        item = *found;
        // A selected entry goes on showing its own parameter copy; otherwise the pointer is taken
        // again from the item just assigned.
        if (curTypeParam != shownParams.get()) curTypeParam = &item.Cell().typeParam;
    }
}

bool DataBuffer::AddListener(Listener listener) {
    if (!listener) return false;
    listeners.push_back(std::move(listener));
    return true;
}

void DataBuffer::SetItem(const k2200_item& newItem) {
    item = newItem;
    // Must follow the assignment, as the parameter pointer is taken from the new item's cell.
    PointAtLive();
    header.valueCount = static_cast<uint32_t>(std::max<int32_t>(CellParams().GetDataLength(), 0));
    Clear();
    ResetSensors();
}

// ---- records ----------------------------------------------------------------------

bool DataBuffer::StoreRecord(const MeasHeader& h, bool store, bool countAverage) {
    // The result concerns the file only: the record is shown, counted and passed to listeners and
    // trend even if the append then fails and false is returned.
    header = h;
    if (countAverage && header.avgCount == 0) header.avgCount = 1;
    // The byte-sized copy saturates: 300 averages are stored as 255 instead of wrapping to 44.
    header.avgCountByte = header.avgCount > 255 ? 255 : static_cast<uint8_t>(header.avgCount);
    // The stored reading is the one shown from now on.
    PointAtLive();
    ++recordCount;
    hasData = true;
    newData = true;
    storeFlag = store;
    // Listeners run before the trend and the file are updated, so they see the new header while
    // the live trend still lacks this reading.
    for (const Listener& l : listeners) {
        Listener call = l;
        call(this);
    }
    // Only readings marked for storing enter the trend. In restart mode one with a nonzero status
    // empties the trend and is not added itself.
    if (liveTrend && store) {
        if (restartTrendOnError && h.status != 0)
            liveTrend->Clear();
        else
            AddToTrend();
    }
    // A copy reads the original's file; it never writes to it.
    if (stream.Descriptor() < 0 || isCopy) {
        notInFile = true;
        return true;
    }
    if (AppendRecord(storeFlag)) return true;
    CutFailedAppend();
    return false;
}

// no program calls this: one of the buffer's reading-state queries
bool DataBuffer::IsAveragingComplete() const {
    // An empty buffer counts as complete. Otherwise the average number must be reached exactly, or
    // the last reading must have been stored with the store flag.
    if (!hasData) return true;
    const uint32_t* avg = CellParams().GetAvgNum();
    if (avg && *avg == curHeader->avgCount) return true;
    return storeFlag;
}

// The caller keeps t between calls as the last time it saw. Any different time counts as new, even
// an earlier one from a selected entry; t is unchanged when false is returned.
bool DataBuffer::GetNewRecordTime(plat::FileTime& t) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!hasData || curHeader->timeStamp == t) return false;
    t = curHeader->timeStamp;
    return true;
}

int DataBuffer::GetSpeedLineIndex() const {
    if (!hasData) return 0;
    const double speed = curHeader->speed;
    const double step = indexWindow.step;
    uint32_t quantity = kQuantityNone;
    if (valueKind == 2 || valueKind == 4) quantity = kQuantityFrequency;
    if (valueKind == 1 || valueKind == 5) quantity = kQuantityTime;
    if (speed > 0.0 && quantity != kQuantityNone) {
        // A window without a step maps no speed to a line.
        if (step == 0.0 || !std::isfinite(step)) return 0;
        const double x = quantity == kQuantityFrequency ? speed / step : (1.0 / speed) / step;
        // The bound lies below the largest 32-bit int, 2147483647, so the rounded value fits the
        // return type.
        if (!std::isfinite(x) || std::fabs(x) > 2.0e9) return 0;
        return static_cast<int>(std::lround(x));
    }
    // Without a usable speed or axis kind the result is a twentieth of the window's span, 20 for 0
    // to 400. Widening first keeps the subtraction from overflowing when min is negative.
    return static_cast<int>((static_cast<int64_t>(indexWindow.max) - indexWindow.min) / 20);
}

// no program calls this: the base's lookup of keyed lists; no type fills them (the motor current keeps its
// marker lists as marker records beside its spectra)
double DataBuffer::GetKeyedValue(int32_t key, size_t i) const {
    auto it = keyedLists.find(key);
    if (it == keyedLists.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second.at(i);
}

// ---- columns ------------------------------------------------------------------------

double DataBuffer::CurrentValue(uint32_t i) const {
    (void)i;
    return invalid_value();
}

uint32_t DataBuffer::GetColumnKind(unsigned i) const { return i < columnKinds.size() ? columnKinds[i] : 0; }

// The second arrays continue the numbering of the first: with three and two arrays, column 4 is
// secondArrays[1] and column 5 gives null. A null array stays null instead of being offset by
// firstIndex.
double* DataBuffer::GetColumnData(unsigned i) const {
    double* a = nullptr;
    if (i < valueArrays.size())
        a = valueArrays[i];
    else if (i - valueArrays.size() < secondArrays.size())
        a = secondArrays[i - valueArrays.size()];
    return a ? a + firstIndex : nullptr;
}

// Counts either the arrays of a record or the columns of the stored trend, where the extra column
// is the speed.
uint32_t DataBuffer::GetColumnCount(bool arrays) const {
    if (arrays) return static_cast<uint32_t>(valueArrays.size() + secondArrays.size());
    if (!storedTrend) return 0;
    return GetTrendColumnCount() + (TrendHasExtraColumn() ? 1 : 0);
}

double* DataBuffer::GetTrendColumn(unsigned i) const {
    if (!storedTrend) return nullptr;
    const size_t arrays = valueArrays.size();
    if (i >= arrays && TrendHasExtraColumn()) {
        if (i == arrays) return storedTrend->SpeedData();
        // The speed column sits right after the columns of the value arrays, so later ones move
        // down by one: with two arrays, column 2 is the speed and column 3 is series 2.
        --i;
    }
    if (i >= GetTrendColumnCount() || i >= storedTrend->SeriesCount()) return nullptr;
    return storedTrend->SeriesData(i);
}

uint8_t* DataBuffer::GetFirstFlagArray() const { return flagArrays.empty() ? nullptr : flagArrays.front(); }

// ---- conditions ---------------------------------------------------------------------

bool DataBuffer::SetEndConditionBuffer(DataBuffer* b) {
    // Only a buffer that has a condition can be linked; anything else, null included, removes the
    // present link. The pointer is not owned, so the linked buffer must outlive the link.
    if (b && b->condition) {
        endConditionBuffer = b;
        return true;
    }
    endConditionBuffer = nullptr;
    return false;
}

bool DataBuffer::SetThresholdBuffer(DataBuffer* b) {
    thresholdBuffer = b;
    return true;
}

bool DataBuffer::IsBlockedByEndCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) const {
    if (!endConditionBuffer) return false;
    return !endConditionBuffer->CheckCondition(ignoreIcp, ignoreOverload, status);
}

// Bits are only added to status. If the linked record has an error, just the control-cell error is
// added and its condition bits are withheld, so a faulty reading cannot meet the threshold.
bool DataBuffer::HasThresholdStatus(bool ignoreIcp, bool ignoreOverload, uint32_t& status) const {
    if (!thresholdBuffer) return false;
    // This is the linked buffer's mutex. A caller already holding this buffer's lock then holds
    // both, so no other path may take the two in the opposite order.
    std::lock_guard<std::recursive_mutex> guard(thresholdBuffer->lock);
    const MeasStatus linked = thresholdBuffer->curHeader->status;
    if (has_meas_error(ignoreIcp, ignoreOverload, true, linked)) {
        status |= MS_CONTROL_CELL_ERROR;
        return false;
    }
    status |= linked & MS_CONDITION_BITS;
    return (linked & MS_CONDITION_BITS) != 0;
}

bool DataBuffer::IsSpeedOutOfRange(double speed) const { return item.Cell().IsSpeedOutOfRange(speed); }

// The order of the sensors does not matter: one in g and one in newtons match either way round,
// while two force sensors do not.
bool DataBuffer::IsMotionForcePair(const Sensor* a, const Sensor* b) {
    if (!a || !b) return false;
    const Unit g(kUnitG, kNoPrefix);
    auto motion = [&](const Sensor* s) { return units_compatible(s->unit, g, true, true); };
    auto force = [](const Sensor* s) { return s->unit.QuantityClass() == kQuantityForce; };
    return (motion(a) && force(b)) || (force(a) && motion(b));
}

bool DataBuffer::HasMotionForcePair() const { return IsMotionForcePair(&GetSensor(0), &GetSensor(1)); }

// ---- trends -----------------------------------------------------------------------------

void DataBuffer::CreateLiveTrend(uint32_t start, uint32_t capacity, bool restartOnError) {
    // A type without trend values ends up with no live trend at all, which StoreRecord and the
    // trend queries check for.
    liveTrend.reset();
    restartTrendOnError = restartOnError;
    const uint32_t count = GetTrendValueCount();
    if (count == 0) return;
    liveTrend = std::make_unique<TrendHistory>();
    liveTrend->Init(start, capacity, count);
}

void DataBuffer::RebuildStoredTrend(const Unit& unit, const plat::FileTime* origin) {
    storedTrend.reset();
    const uint32_t count = GetTrendColumnCount();
    if (count == 0) return;
    storedTrend = std::make_unique<TrendHistory>();
    // One point per index entry, so the index must be built before this is called.
    const uint32_t n = static_cast<uint32_t>(recordIndex.Count());
    if (origin)
        storedTrend->InitWithOrigin(1, n, count, *origin);
    else
        storedTrend->Init(1, n, count);
    // Unit and size are set before RebuildTrend, the subclass's step that fills the trend.
    storedTrend->unit = unit;
    RebuildTrend();
}

// no program calls this: one of the buffer's forwards to its live trend
bool DataBuffer::GetTrendStatistics(uint32_t column, double& min, double& max) const {
    if (!liveTrend || column >= liveTrend->SeriesCount()) return false;
    return liveTrend->GetRange(column, min, max);
}

// The values are copied under the lock, so the caller can work on out while further readings are
// stored.
bool DataBuffer::GetLiveTrendSeries(uint32_t series, std::vector<double>& out) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    out.clear();
    if (!liveTrend || series >= liveTrend->SeriesCount()) return false;
    out.reserve(liveTrend->Count());
    for (uint32_t i = 0; i < liveTrend->Count(); ++i) out.push_back(liveTrend->ValueAt(series, i));
    return true;
}

bool DataBuffer::GetLiveTrendSpeeds(std::vector<double>& out) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    out.clear();
    if (!liveTrend) return false;
    out.reserve(liveTrend->Count());
    for (uint32_t i = 0; i < liveTrend->Count(); ++i) out.push_back(liveTrend->SpeedAt(i));
    return true;
}

// ---- project links --------------------------------------------------------------------

const Json::Value& DataBuffer::GetItemJson() const { return project ? project->GetItemJson(item.id) : null_json(); }

void DataBuffer::UpdateItemAlarms(int32_t a, int32_t b) {
    if (project) project->UpdateItemAlarms(item.id, a, b);
}

namespace {
// The item's summary describes another reading than the one shown.
bool summary_of_other_reading(const CellReading& r, bool hasData, const MeasHeader& h) {
    // An incomplete summary never counts as another reading; a complete one does when there is no
    // data or its time differs from the header's.
    return r.IsComplete() && (!hasData || h.timeStamp != r.time);
}
} // namespace

// no program calls this: one of the buffer's links to its project item
bool DataBuffer::SaveItemInProject() {
    if (!project) return false;
    const bool other = summary_of_other_reading(item.Cell().reading, hasData, *curHeader);
    return project->StoreAndSaveItem(item, other, 0) == 0;
}

// no program calls this: no Part names a graph that draws the project's band lists, and the project file keeps
// none (ProjectAnalyser::GetBandList is empty)
void DataBuffer::BuildProjectBands() {
    SignalView* view = GetMainView();
    // The list is replaced only once a new one is filled, so each early return leaves the previous
    // bands in place.
    if (!view || !project) return;
    auto bands = std::make_unique<ProjectBands>();
    project->GetBandList(bands->entries, item.id);
    if (bands->entries.empty()) return;
    bands->view = view;
    bands->step = CellParams().GetAbscissaStep();
    bands->count = header.valueCount;
    projectBands = std::move(bands);
}

// A complete summary of another reading is returned as it stands; otherwise the cell chooses its
// current one. The reference points into the item copy, so it must not be kept across a change of
// the item.
const CellReading& DataBuffer::GetShownSummary() const {
    const CellReading& r = item.Cell().reading;
    if (summary_of_other_reading(r, hasData, *curHeader)) return r;
    return item.Cell().GetCurrentReading();
}

void DataBuffer::TellProject(bool update) {
    if (project) project->UpdateItem(item, update);
}

void DataBuffer::FlushSummary() {
    if (!hasData) return;
    DataCell& cell = item.Cell();
    // 3 marks a record with any status bit set, 1 a record without.
    cell.status = curHeader->status != 0 ? 3 : 1;
    // The old summary must be saved before FillSummary overwrites it. It is kept as the previous
    // reading only if it is complete and its valueB is valid; otherwise the earlier previous
    // reading is dropped too.
    if (cell.reading.IsComplete() && is_valid_value(cell.reading.valueB))
        cell.SetPrevReading(cell.reading);
    else
        cell.FreePrevReading();
    FillSummary(cell.reading);
}

} // namespace k2200
