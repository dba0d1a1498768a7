/*
 * Turns small measurement records, a few numbers, sets of orders or a state byte, into current
 * values, stored bytes, legacy arrays and trend points. The plain readings share one base class
 * that walks pointers to named members and leaves conversions, trend columns and the legacy type
 * check to virtual hooks; their numbers come back from the record index. The order-based buffers
 * read their arrays from the file instead. For trends, the current record goes to the live trend
 * with the current header, while a rebuild runs through the index entries in order and fills the
 * stored trend. Derived numbers are not stored, so they must be computed again or marked invalid
 * after a read.
 */
#include "core/buffers/TrendBuffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBufferOld.h"
#include "core/buffers/BufferMath.h"
#include "core/buffers/ReadingMath.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/TrendHistory.h"
#include "core/units/DbReference.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

// Both components are computed together and one is dropped, so an invalid amplitude or phase makes
// this result invalid too.
double cos_part(double a, double p) {
    double x, y;
    polar_to_cartesian(a, p, x, y);
    return x;
}
double sin_part(double a, double p) {
    double x, y;
    polar_to_cartesian(a, p, x, y);
    return y;
}

bool write_values(Stream& s, const double* v, size_t n) { return write_doubles(s, v, uint32_t(n)); }

bool read_values(Stream& s, double* v, size_t n) { return read_doubles(s, v, uint32_t(n)); }

// The amplitude of the largest of the values that hold one; <= 0 gives 1.
double scale_of(double start, const double* v, size_t n) {
    // The start value takes part in the maximum. Callers pass -DBL_MAX so that the first valid
    // number replaces it; if none is valid, the negative start remains and the result becomes 1.
    // For 0.5, 2 and an invalid value the result is 2.
    double m = start;
    for (size_t i = 0; i < n; ++i)
        if (!is_invalid_value(v[i]) && v[i] > m) m = v[i];
    return m <= 0.0 ? 1.0 : m;
}

} // namespace

// ---- single readings ----------------------------------------------------------------

DataBufferReadings::DataBufferReadings(std::vector<double*> numbers, uint32_t stored, size_t trendColumns)
    : numbers_(std::move(numbers)), stored_(stored), trendColumns_(trendColumns) {
    // The pointers refer to members of the derived class, which are not yet initialised while this
    // constructor runs. Nothing may be read through them here, and the derived constructors clear
    // the numbers in their own bodies.
    valueKind = 0;
}

// Only the first stored_ numbers go out, 8 bytes each, so three stored numbers return 24. A result
// of 0 means a write failed, possibly after some numbers were already written.
uint32_t DataBufferReadings::WriteData(Stream& stream) {
    for (uint32_t i = 0; i < stored_; ++i) {
        if (!write_doubles(stream, numbers_[i], 1)) return 0;
    }
    return 8u * stored_;
}

// The entry itself is enlarged, because the copy below needs at least stored_ elements. Surplus
// values in a longer entry are ignored.
void DataBufferReadings::EntryNumbers(RecordIndexEntry& entry, std::vector<double>& out) const {
    if (entry.values.size() < stored_) entry.values.resize(stored_, 0.0);
    out.assign(entry.values.begin(), entry.values.begin() + stored_);
}

// Fills only the stored numbers and leaves derived ones as they were, so subclasses reset or
// recompute those themselves. The virtual EntryNumbers call lets a subclass convert old values
// before they become current. An index past the end invalidates every number and drops hasData.
bool DataBufferReadings::ReadRecord(uint32_t index) {
    if (index >= recordIndex.Count()) {
        ClearData();
        hasData = false;
        return false;
    }
    std::vector<double> n;
    EntryNumbers(recordIndex.Entries()[index], n);
    for (uint32_t i = 0; i < stored_; ++i) *numbers_[i] = n[i];
    return true;
}

void DataBufferReadings::ClearData() {
    // This covers the derived numbers as well as the stored ones.
    for (double* n : numbers_) set_invalid_value(*n);
}

// An array of another legacy kind is left untouched. Offsets are in bytes, so the third number
// sits at 16.
void DataBufferReadings::ToOldArray(DataBufferOld& a) const {
    if (!IsOwnOldKind(a)) return;
    for (uint32_t i = 0; i < stored_; ++i) a.SetF64(8 * i, *numbers_[i]);
}

void DataBufferReadings::FromOldArray(const DataBufferOld& a) {
    if (!IsOwnOldKind(a)) return;
    for (uint32_t i = 0; i < stored_; ++i) *numbers_[i] = a.GetF64(8 * i);
}

void DataBufferReadings::FillSummary(CellReading& summary) const {
    DataBuffer::FillSummary(summary);
    // The summary has room for three numbers here, hence the second bound in the loop.
    double* fields[] = {&summary.valueB, &summary.valueC, &summary.valueD};
    for (uint32_t i = 0; i < stored_ && i < 3; ++i) *fields[i] = *numbers_[i];
}

void DataBufferReadings::FillSummaryFromEntry(CellReading& summary, const RecordIndexEntry& entry) const {
    DataBuffer::FillSummaryFromEntry(summary, entry);
    double* fields[] = {&summary.valueB, &summary.valueC, &summary.valueD};
    // The entry is const and cannot be enlarged as EntryNumbers does, so a missing number is
    // reported as zero instead.
    for (uint32_t i = 0; i < stored_ && i < 3; ++i) *fields[i] = i < entry.values.size() ? entry.values[i] : 0.0;
}

// The index runs over stored and derived numbers alike: for the gaps buffer, 2 gives centreX.
double DataBufferReadings::CurrentValue(uint32_t i) const {
    return i < numbers_.size() ? *numbers_[i] : invalid_value();
}

std::vector<double> DataBufferReadings::CurrentNumbers() const {
    std::vector<double> n;
    for (double* p : numbers_) n.push_back(*p);
    return n;
}

// Columns starts from an all-invalid row, so a column it does not fill stays invalid. The point
// has to be added before its values are set, since SetValue names only the column. The loop stops
// at the shorter of the row and the trend's series count.
void DataBufferReadings::AddPoint(TrendHistory& trend, const MeasHeader& h, const std::vector<double>& numbers) const {
    std::vector<double> cols(trendColumns_, invalid_value());
    Columns(numbers, cols);
    trend.Add(h);
    for (size_t c = 0; c < cols.size() && c < trend.SeriesCount(); ++c) trend.SetValue(uint32_t(c), cols[c]);
}

void DataBufferReadings::AddToTrend() {
    if (liveTrend) AddPoint(*liveTrend, *curHeader, CurrentNumbers());
}

// The value stays unchanged when either unit is unknown. The old unit comes from the parameters
// kept with the entry, because the cell may have been set up differently when the record was
// taken.
void DataBufferReadings::ConvertUnit(const RecordIndexEntry& entry, double& value) const {
    const Unit* from = entry.params ? entry.params->GetUnit() : nullptr;
    const Unit* to = CellParams().GetUnit();
    if (from && to) recalc_value_in_place(value, from, to);
}

void DataBufferReadings::RebuildTrend() {
    if (!storedTrend) return;
    if (TrendTakesUnit()) storedTrend->unit = CellParams().GetUnitOrNone();
    for (RecordIndexEntry& e : recordIndex.Entries()) {
        std::vector<double> n;
        EntryNumbers(e, n);
        // EntryNumbers returns only the stored numbers. The row is padded to full length so that
        // the hooks can index derived numbers as they do for a live reading.
        n.resize(numbers_.size(), invalid_value());
        // Conversion must precede AddPoint, because columns such as the Cartesian components are
        // derived from the converted numbers.
        ConvertForTrend(e, n);
        AddPoint(*storedTrend, e.header, n);
    }
}

namespace {
// The test of a cell that controls others: met, no data (bit 13), a reading
// error (bit 22) or not met (bit 18).
bool check_condition(const CellCondition* condition, bool hasData, const MeasHeader& current, bool ignoreIcp,
                     bool ignoreOverload, uint32_t& status, bool met) {
    // Without an active condition the test passes whatever the data look like, and status is not
    // changed.
    if (condition == nullptr || condition->kind == 0) return true;
    // The order of tests sets which reason is reported: missing data hides a reading error, and an
    // error hides an unmet condition. One bit at most is added, and bits already in status are
    // kept.
    if (!hasData) {
        status |= MS_NOT_AVAILABLE;
        return false;
    }
    if (has_meas_error(ignoreIcp, ignoreOverload, true, current.status)) {
        status |= MS_CONTROL_CELL_ERROR;
        return false;
    }
    if (!met) {
        status |= MS_CONDITION_NOT_MET;
        return false;
    }
    return true;
}
} // namespace

// ---- Static ---------------------------------------------------------------------------

DataBufferStatic::DataBufferStatic() : DataBufferReadings({&value, &averageMinimum, &averageMaximum}, 1, 1) {
    // Just the value is stored and trended; the average range exists only for the current reading.
    columnKinds = {1};
    valueArrays = {&value};
    DataBufferReadings::ClearData();
}

bool DataBufferStatic::CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    // The lock is held through the whole test so that the value, hasData and the header belong to
    // the same reading.
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The comparison runs even on an invalid value. Its result counts only after check_condition
    // has ruled out missing data and errors.
    const bool met = condition && condition->IsMet(value);
    return check_condition(condition, hasData, *curHeader, ignoreIcp, ignoreOverload, status, met);
}

void DataBufferStatic::UpdateAverageRange(double x) {
    // A count of 1 or less restarts the range, so nothing carries over from the previous reading.
    // With count 1 and x = 4 the range is 4 to 4; with count 2 and x = 6 it becomes 4 to 6.
    if (header.avgCount > 1) {
        averageMinimum = std::min(averageMinimum, x);
        averageMaximum = std::max(averageMaximum, x);
    } else {
        averageMinimum = averageMaximum = x;
    }
}

void DataBufferStatic::ClearData() { DataBufferReadings::ClearData(); }

bool DataBufferStatic::ReadRecord(uint32_t index) {
    const bool ok = DataBufferReadings::ReadRecord(index);
    // The range is not part of a record. It is invalidated even after a successful read, otherwise
    // the range of an earlier reading would appear beside the loaded value.
    set_invalid_value(averageMinimum);
    set_invalid_value(averageMaximum);
    return ok;
}

void DataBufferStatic::EntryNumbers(RecordIndexEntry& entry, std::vector<double>& out) const {
    // The base call comes first because it fills out. The decibel conversion below changes only
    // out and not the entry, so reading the same entry again does not convert it twice.
    DataBufferReadings::EntryNumbers(entry, out);
    // Sound levels of older records are stored in decibels.
    if (entry.header.recordWord127 == 0 && entry.params) {
        const DataType t = entry.params->type;
        if (t == DataType::SoundLevel || t == DataType::EqSoundLevel)
            out[0] = db_to_linear(out[0], db_reference(entry.params->GetUnitOrNone()));
    }
}

void DataBufferStatic::ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const {
    ConvertUnit(entry, numbers[0]);
}

void DataBufferStatic::Columns(const std::vector<double>& n, std::vector<double>& out) const { out[0] = n[0]; }

bool DataBufferStatic::IsOwnOldKind(const DataBufferOld& a) const {
    return dynamic_cast<const DataBufferOldStatic*>(&a) != nullptr;
}

// ---- Aps and Smax -------------------------------------------------------------------------

DataBufferAps::DataBufferAps()
    : DataBufferReadings({&amplitude, &phase, &averageMinimum, &averageMaximum}, 2, 4) {
    columnKinds = {7, 9, 10, 11, 12};
    valueArrays = {&amplitude, &phase};
    DataBufferReadings::ClearData();
}

bool DataBufferAps::CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The condition looks at the amplitude alone; the phase plays no part.
    const bool met = condition && condition->IsMet(amplitude);
    return check_condition(condition, hasData, *curHeader, ignoreIcp, ignoreOverload, status, met);
}

void DataBufferAps::UpdateAverageRange(double x) {
    if (header.avgCount > 1) {
        averageMinimum = std::min(averageMinimum, x);
        averageMaximum = std::max(averageMaximum, x);
    } else {
        averageMinimum = averageMaximum = x;
    }
}

void DataBufferAps::ClearData() { DataBufferReadings::ClearData(); }

bool DataBufferAps::ReadRecord(uint32_t index) {
    const bool ok = DataBufferReadings::ReadRecord(index);
    // As with the static value, the average range is not stored and must not survive from the
    // previous reading.
    set_invalid_value(averageMinimum);
    set_invalid_value(averageMaximum);
    return ok;
}

void DataBufferAps::ToCartesian(double a, double p, double& x, double& y) const { polar_to_cartesian(a, p, x, y); }

// The two outputs are passed in exchanged order. Since Columns calls this method virtually, the
// last two trend columns are exchanged as well.
void DataBufferSmax::ToCartesian(double a, double p, double& x, double& y) const { polar_to_cartesian(a, p, y, x); }

void DataBufferAps::ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const {
    // Only the amplitude carries the cell's unit; the phase is an angle and stays as stored.
    ConvertUnit(entry, numbers[0]);
}

// The columns are amplitude, phase and the two Cartesian components. Amplitude 2 at 90 degrees
// gives 2, 90, 0, 2 here and 2, 90, 2, 0 in the Smax variant, apart from rounding.
void DataBufferAps::Columns(const std::vector<double>& n, std::vector<double>& out) const {
    out[0] = n[0];
    out[1] = n[1];
    ToCartesian(n[0], n[1], out[2], out[3]);
}

bool DataBufferAps::IsOwnOldKind(const DataBufferOld& a) const {
    return dynamic_cast<const DataBufferOldAps*>(&a) != nullptr;
}

// ---- Gaps ------------------------------------------------------------------------------------

DataBufferGaps::DataBufferGaps() : DataBufferReadings({&gap1, &gap2, &centreX, &centreY}, 2, 4) {
    columnKinds = {4, 5, 2, 3};
    valueArrays = {&gap1, &gap2, &centreX, &centreY};
    DataBufferReadings::ClearData();
}

// A channel that is absent from the sensor list takes the default angle of a freshly made
// ChannelSettings, so both angles are set in every case.
void DataBufferGaps::AnglesOf(const Sensors& s, double& a1, double& a2) {
    a1 = s.channels.size() > 0 ? s.channels[0].angle : ChannelSettings().angle;
    a2 = s.channels.size() > 1 ? s.channels[1].angle : ChannelSettings().angle;
}

// Reading a record sets only the two gaps. The centre matches them only after this method has run
// with the sensors of the current record.
void DataBufferGaps::UpdateStatistics() {
    double a1, a2;
    AnglesOf(*curSensors, a1, a2);
    ProbeGeometry(a1, a2).Convert(gap1, gap2, centreX, centreY);
}

void DataBufferGaps::ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const {
    ConvertUnit(entry, numbers[0]);
    ConvertUnit(entry, numbers[1]);
}

// Replaces the base loop because the centre depends on the probe angles, which can differ from
// entry to entry.
void DataBufferGaps::RebuildTrend() {
    if (!storedTrend) return;
    storedTrend->unit = CellParams().GetUnitOrNone();
    // These zeros are never compared as real angles: the null frame forces the geometry to be
    // built for the first entry.
    double lastA1 = 0.0, lastA2 = 0.0;
    std::unique_ptr<ProbeGeometry> frame;
    for (RecordIndexEntry& e : recordIndex.Entries()) {
        std::vector<double> n;
        EntryNumbers(e, n);
        n.resize(4, invalid_value());
        // The gaps are converted before the centre is computed, so the centre comes out in the
        // current unit as well.
        ConvertForTrend(e, n);
        double a1, a2;
        // An entry without sensors of its own falls back to those of the buffer.
        AnglesOf(e.sensors ? *e.sensors : sensors, a1, a2);
        // The geometry is worked out again only when the probes moved.
        if (!frame || a1 != lastA1 || a2 != lastA2) {
            frame = std::make_unique<ProbeGeometry>(a1, a2);
            lastA1 = a1;
            lastA2 = a2;
        }
        // The last two arguments are outputs and replace the invalid padding.
        frame->Convert(n[0], n[1], n[2], n[3]);
        AddPoint(*storedTrend, e.header, n);
    }
}

void DataBufferGaps::Columns(const std::vector<double>& n, std::vector<double>& out) const {
    for (size_t i = 0; i < 4; ++i) out[i] = n[i];
}

bool DataBufferGaps::IsOwnOldKind(const DataBufferOld& a) const {
    return dynamic_cast<const DataBufferOldGaps*>(&a) != nullptr;
}

// ---- PhaseShift -------------------------------------------------------------------------------

DataBufferPhaseShift::DataBufferPhaseShift() : DataBufferReadings({&shift1, &shift2, &shift3}, 3, 5) {
    columnKinds = {8, 9, 18, 13, 14};
    valueArrays = {&shift1, &shift2, &shift3};
    DataBufferReadings::ClearData();
}

void DataBufferPhaseShift::Columns(const std::vector<double>& n, std::vector<double>& out) const {
    out[0] = n[0];
    out[1] = n[1];
    out[2] = n[2];
    // The last two columns treat the first number as an amplitude and the second as its phase.
    // They exist only in the trend and have no member of their own.
    polar_to_cartesian(n[0], n[1], out[3], out[4]);
}

bool DataBufferPhaseShift::IsOwnOldKind(const DataBufferOld& a) const {
    return dynamic_cast<const DataBufferOldPhaseShift*>(&a) != nullptr;
}

// ---- Ultrasound ---------------------------------------------------------------------------------

namespace {
DataCellTypeParam ultrasound_cell(DetectTypes detect) {
    DataCellTypeParam p = DataCellTypeParam::Default();
    // The type is set before the parameters are fetched, because get_if returns null unless the
    // variant holds WidebandParams. In that case the cell keeps the parameters it has.
    p.SetType(DataType::Wideband, 0, true);
    auto* w = std::get_if<WidebandParams>(&p.params);
    if (w) {
        w->fmin = 30000.0f;
        w->fmax = 50000.0f;
        w->samples = 65536;
        w->unit = member_unit(kUnitPascal, kNoPrefix);
        w->avgnum = 1;
        w->detect = detect;
    }
    return p;
}
} // namespace

DataBufferUltrasound::DataBufferUltrasound() : DataBufferReadings({&level1, &level2}, 2, 2) {
    columnKinds = {17, 19};
    valueArrays = {&level1, &level2};
    DataBufferReadings::ClearData();
    // The two inner cells share the same settings and differ only in their detector.
    subBuffers_[0] = std::make_unique<CellWrapper>(ultrasound_cell(DetectTypes::True0P), 0);
    subBuffers_[1] = std::make_unique<CellWrapper>(ultrasound_cell(DetectTypes::Crest), 0);
}

// Defined here because the header only forward-declares CellWrapper, and unique_ptr needs the
// complete type to delete it.
DataBufferUltrasound::~DataBufferUltrasound() = default;

// Gives null for an index other than 0 or 1. The inner buffer stays owned by its wrapper.
DataBuffer* DataBufferUltrasound::GetSubBuffer(int i) const {
    return i >= 0 && i < 2 && subBuffers_[i] ? subBuffers_[i]->GetBuffer() : nullptr;
}

void DataBufferUltrasound::ClearData() {
    DataBufferReadings::ClearData();
    for (auto& w : subBuffers_) {
        // The inner buffers hold data of their own, which would outlast the cleared levels without
        // this call.
        if (w && w->GetBuffer()) w->GetBuffer()->Clear();
    }
}

void DataBufferUltrasound::Columns(const std::vector<double>& n, std::vector<double>& out) const {
    out[0] = n[0];
    out[1] = n[1];
}

bool DataBufferUltrasound::IsOwnOldKind(const DataBufferOld& a) const {
    return dynamic_cast<const DataBufferOldStatic2*>(&a) != nullptr;
}

// ---- Orda ---------------------------------------------------------------------------------------

DataBufferOrda::DataBufferOrda() {
    valueKind = 3;
    columnKinds = {7, 9, 22, 23};
    // These pointers can be set once, since the arrays lie inside the object and do not move. The
    // optional sets are vectors, so their pointers are refreshed in RebuildArrayList.
    values = orderAmplitude.data();
    valueCount = kOrders;
    secondValues = orderPhase.data();
    secondCount = kOrders;
    ClearData();
}

uint32_t DataBufferOrda::GetRecordBytes(uint32_t) const {
    // Two arrays of 11 doubles take 176 bytes, the third set makes 264 and the fourth 352.
    // ReadFromFile uses the last two sums to tell which sets a record holds, so these sizes must
    // change together.
    uint32_t bytes = 16 * kOrders;
    if (orderValues3.size() == kOrders) bytes += 8 * kOrders;
    if (orderValues4.size() == kOrders) bytes += 8 * kOrders;
    return bytes;
}

void DataBufferOrda::RebuildArrayList() {
    // Must run after each change to the size of the optional vectors, because resizing can move
    // their storage and leave the old pointers dangling.
    valueArrays = {orderAmplitude.data(), orderPhase.data()};
    if (!orderValues3.empty()) valueArrays.push_back(orderValues3.data());
    // The fourth set is listed only behind the third, so its place in the list is always index 3.
    if (!orderValues3.empty() && !orderValues4.empty()) valueArrays.push_back(orderValues4.data());
}

uint32_t DataBufferOrda::WriteData(Stream& stream) {
    // The order written here, amplitudes, phases, third set, fourth set, is the order ReadFromFile
    // expects.
    if (!write_values(stream, orderAmplitude.data(), kOrders) || !write_values(stream, orderPhase.data(), kOrders))
        return 0;
    if (orderValues3.size() == kOrders && !write_values(stream, orderValues3.data(), kOrders)) return 0;
    if (orderValues4.size() == kOrders && !write_values(stream, orderValues4.data(), kOrders)) return 0;
    return GetRecordBytes(kOrders);
}

bool DataBufferOrda::ReadFromFile(const RecordIndexEntry& e, std::array<double, kOrders>& a,
                                  std::array<double, kOrders>& p, std::vector<double>* v3, std::vector<double>* v4) {
    // Emptied first, so a shorter record does not keep the sets of the one read before. A caller
    // that does not want the optional sets passes null for them.
    if (v3) v3->clear();
    if (v4) v4->clear();
    if (!File().Seek(e.dataPosition)) return false;
    if (!read_values(File(), a.data(), kOrders) || !read_values(File(), p.data(), kOrders)) return false;
    const uint32_t length = e.header.dataSize;
    // The recorded length decides: 176 bytes bring no optional set, 264 the third and 352 both.
    // The fourth is looked for only inside this branch because it lies behind the third in the
    // file.
    if (length >= 264 && v3) {
        v3->resize(kOrders);
        if (!read_values(File(), v3->data(), kOrders)) return false;
        if (length >= 352 && v4) {
            v4->resize(kOrders);
            if (!read_values(File(), v4->data(), kOrders)) return false;
        }
    }
    return true;
}

bool DataBufferOrda::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    const bool ok = e && ReadFromFile(*e, orderAmplitude, orderPhase, &orderValues3, &orderValues4);
    if (!ok) {
        // Nothing of a record half read is shown.
        orderValues3.clear();
        orderValues4.clear();
        // A failed read leaves zeros, unlike ClearData, which leaves the invalid marker.
        orderAmplitude.fill(0.0);
        orderPhase.fill(0.0);
        hasData = false;
    }
    // Needed on both paths, since the optional vectors were resized or emptied either way.
    RebuildArrayList();
    return ok;
}

void DataBufferOrda::ToOldArray(DataBufferOld& a) const {
    auto* old = dynamic_cast<DataBufferOldOrda*>(&a);
    if (!old) return;
    // Only amplitude and phase are handed over; the optional sets are not passed on.
    for (uint32_t k = 0; k < kOrders; ++k) old->Set(k, orderAmplitude[k], orderPhase[k]);
}

void DataBufferOrda::FromOldArray(const DataBufferOld& a) {
    const auto* old = dynamic_cast<const DataBufferOldOrda*>(&a);
    if (!old) return;
    for (uint32_t k = 0; k < kOrders; ++k) {
        orderAmplitude[k] = old->GetAmplitude(k);
        orderPhase[k] = old->GetPhase(k);
    }
}

void DataBufferOrda::UpdateStatistics() {
    // The fourth set, when complete, determines the scale in place of the amplitudes.
    if (orderValues4.size() == kOrders)
        scaleMaximum = scale_of(-DBL_MAX, orderValues4.data(), kOrders);
    else
        scaleMaximum = scale_of(-DBL_MAX, orderAmplitude.data(), kOrders);
}

void DataBufferOrda::ClearData() {
    for (auto& v : orderAmplitude) set_invalid_value(v);
    for (auto& v : orderPhase) set_invalid_value(v);
    orderValues3.clear();
    orderValues4.clear();
    // The list still points into the optional vectors just emptied, so it is rebuilt at once.
    RebuildArrayList();
}

void DataBufferOrda::AddPoint(TrendHistory& trend, const MeasHeader& h, const std::array<double, kOrders>& a,
                              const std::array<double, kOrders>& p) const {
    trend.Add(h);
    // The point with its header is already added at this step, so a trend with fewer than 44
    // series still gains the point but none of these values.
    if (trend.SeriesCount() < 4 * kOrders) return;
    for (uint32_t k = 0; k < kOrders; ++k) {
        // Each order takes four neighbouring columns: amplitude, phase and the two Cartesian
        // components. Order index 10 fills columns 40 to 43.
        trend.SetValue(4 * k, a[k]);
        trend.SetValue(4 * k + 1, p[k]);
        trend.SetValue(4 * k + 2, cos_part(a[k], p[k]));
        trend.SetValue(4 * k + 3, sin_part(a[k], p[k]));
    }
}

void DataBufferOrda::AddToTrend() {
    if (liveTrend) AddPoint(*liveTrend, *curHeader, orderAmplitude, orderPhase);
}

void DataBufferOrda::RebuildTrend() {
    if (!storedTrend) return;
    storedTrend->unit = CellParams().GetUnitOrNone();
    // Starts at zero, so entries that fail before the first good one appear as zeros.
    std::array<double, kOrders> a{}, p{};
    for (const RecordIndexEntry& e : recordIndex.Entries()) {
        // Reading goes into fresh arrays, because a read that fails midway would otherwise spoil
        // the values to be repeated.
        std::array<double, kOrders> na{}, np{};
        // An entry that cannot be read repeats the one before it.
        if (ReadFromFile(e, na, np, nullptr, nullptr)) {
            a = na;
            p = np;
        }
        AddPoint(*storedTrend, e.header, a, p);
    }
}

// ---- FOrbit --------------------------------------------------------------------------------------

DataBufferFOrbit::DataBufferFOrbit() {
    valueKind = 3;
    columnKinds = {7, 9, 7, 9};
    // All four arrays are members of fixed size, so this list never needs rebuilding.
    valueArrays = {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()};
    ClearData();
}

uint32_t DataBufferFOrbit::GetRecordBytes(uint32_t) const { return 32 * kOrders; }

uint32_t DataBufferFOrbit::WriteData(Stream& stream) {
    // ReadRecord and RebuildTrend hand their arrays to ReadFromFile in this same order. The record
    // is 32 * 11 = 352 bytes.
    for (const Orders* a : {&amplitude1, &phase1, &amplitude2, &phase2})
        if (!write_values(stream, a->data(), kOrders)) return 0;
    return 32 * kOrders;
}

// The caller chooses the targets, so a trend rebuild can read records without touching the current
// one. On failure some targets may already be overwritten.
bool DataBufferFOrbit::ReadFromFile(const RecordIndexEntry& e, Orders* arrays[4]) {
    if (!File().Seek(e.dataPosition)) return false;
    for (int i = 0; i < 4; ++i)
        if (!read_values(File(), arrays[i]->data(), kOrders)) return false;
    return true;
}

bool DataBufferFOrbit::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    Orders* arrays[4] = {&amplitude1, &phase1, &amplitude2, &phase2};
    if (e && ReadFromFile(*e, arrays)) return true;
    // Clears whatever a partial read left behind, so no mixture of two records remains.
    for (Orders* a : arrays) a->fill(0.0);
    hasData = false;
    return false;
}

void DataBufferFOrbit::ToOldArray(DataBufferOld& a) const {
    auto* old = dynamic_cast<DataBufferOldFOrbit*>(&a);
    if (!old) return;
    for (uint32_t k = 0; k < kOrders; ++k) {
        old->Set(k, 0, amplitude1[k], phase1[k]);
        old->Set(k, 1, amplitude2[k], phase2[k]);
    }
}

void DataBufferFOrbit::FromOldArray(const DataBufferOld& a) {
    const auto* old = dynamic_cast<const DataBufferOldFOrbit*>(&a);
    if (!old) return;
    for (uint32_t k = 0; k < kOrders; ++k) {
        amplitude1[k] = old->GetAmplitude(k, 0);
        phase1[k] = old->GetPhase(k, 0);
        amplitude2[k] = old->GetAmplitude(k, 1);
        phase2[k] = old->GetPhase(k, 1);
    }
}

void DataBufferFOrbit::UpdateStatistics() {
    const double m = scale_of(-DBL_MAX, amplitude1.data(), kOrders);
    const double m2 = scale_of(-DBL_MAX, amplitude2.data(), kOrders);
    // Both channels share one scale. Maxima of 3 and 5 give 5; a channel without a positive
    // amplitude enters as 1.
    scaleMaximum = std::max(m, m2);
}

void DataBufferFOrbit::ClearData() {
    for (Orders* a : {&amplitude1, &phase1, &amplitude2, &phase2})
        for (double& v : *a) set_invalid_value(v);
}

void DataBufferFOrbit::CopyIndexWindow(const DataBuffer* other) {
    DataBuffer::CopyIndexWindow(other);
    const auto* o = dynamic_cast<const DataBufferFOrbit*>(other);
    // The second window is taken over only from a buffer of the same class whose cell has the same
    // type. A null pointer fails the cast and copies nothing.
    if (o && o->CellParams().type == CellParams().type) secondWindow = o->secondWindow;
}

void DataBufferFOrbit::AddPoint(TrendHistory& trend, const MeasHeader& h, Orders* const arrays[4]) const {
    trend.Add(h);
    if (trend.SeriesCount() < 8 * kOrders) return;
    for (uint32_t k = 0; k < kOrders; ++k) {
        for (uint32_t ch = 0; ch < 2; ++ch) {
            const double a = (*arrays[2 * ch])[k];
            const double p = (*arrays[2 * ch + 1])[k];
            // Eight columns per order, four for each channel. For k = 2 and ch = 1 the block
            // starts at 8 * 2 + 4 = 20, with the amplitude from arrays[2] and the phase from
            // arrays[3].
            const uint32_t c = 8 * k + 4 * ch;
            trend.SetValue(c, a);
            trend.SetValue(c + 1, p);
            trend.SetValue(c + 2, cos_part(a, p));
            trend.SetValue(c + 3, sin_part(a, p));
        }
    }
}

void DataBufferFOrbit::AddToTrend() {
    if (!liveTrend) return;
    Orders* const arrays[4] = {&amplitude1, &phase1, &amplitude2, &phase2};
    AddPoint(*liveTrend, *curHeader, arrays);
}

void DataBufferFOrbit::RebuildTrend() {
    if (!storedTrend) return;
    storedTrend->unit = CellParams().GetUnitOrNone();
    // Holds the last complete record. It is replaced only after all four arrays were read, so an
    // unreadable entry repeats the previous point, or zeros at the start.
    Orders last[4] = {};
    for (const RecordIndexEntry& e : recordIndex.Entries()) {
        Orders next[4] = {};
        Orders* readInto[4] = {&next[0], &next[1], &next[2], &next[3]};
        if (ReadFromFile(e, readInto))
            for (int i = 0; i < 4; ++i) last[i] = next[i];
        Orders* const arrays[4] = {&last[0], &last[1], &last[2], &last[3]};
        AddPoint(*storedTrend, e.header, arrays);
    }
}

// ---- Binary --------------------------------------------------------------------------------------

DataBufferBinary::DataBufferBinary() {
    valueKind = 0;
    flagArrays = {&state};
}

uint32_t DataBufferBinary::WriteData(Stream& stream) { return stream.Write(&state, 1) ? 1 : 0; }

bool DataBufferBinary::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e) {
        state = 0;
        hasData = false;
        return false;
    }
    // The state comes from the index entry, so the file is not read. FillEntryValues is the
    // counterpart that puts it there.
    state = e->binaryValue;
    return true;
}

void DataBufferBinary::FillEntryValues(RecordIndexEntry& entry) const { entry.binaryValue = state; }

void DataBufferBinary::ToOldArray(DataBufferOld& a) const {
    if (auto* old = dynamic_cast<DataBufferOldBinary*>(&a)) old->SetValue(state);
}

void DataBufferBinary::FromOldArray(const DataBufferOld& a) {
    if (const auto* old = dynamic_cast<const DataBufferOldBinary*>(&a)) state = old->GetValue();
}

bool DataBufferBinary::CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Uses the condition's binary test on the state byte; the order of reasons for a refusal is
    // the same as for the numeric cells.
    const bool met = condition && condition->IsMetBinary(state);
    return check_condition(condition, hasData, *curHeader, ignoreIcp, ignoreOverload, status, met);
}

void DataBufferBinary::FillSummary(CellReading& summary) const {
    DataBuffer::FillSummary(summary);
    // The state byte is reported in the field that holds the first number of a numeric reading.
    summary.valueB = state;
}

void DataBufferBinary::FillSummaryFromEntry(CellReading& summary, const RecordIndexEntry& entry) const {
    DataBuffer::FillSummaryFromEntry(summary, entry);
    summary.valueB = entry.binaryValue;
}

} // namespace k2200
