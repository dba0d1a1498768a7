/*
 * Writes the records of queued buffers as CSV text. Run works through the jobs in order and picks
 * a layout: the current record with one line per point, stored single values with one line per
 * reading, or stored records as either one file each or signal rows in a common file. Cells go to
 * the stream behind sink_, which is the open file except while the current record is formatted
 * into memory under its buffer's lock. OpenFile sets fresh_ and writing a header clears it, which
 * is how records sharing a file get a single header. Failures travel as exceptions to Run, which
 * reports them and ends the export.
 */
#include "modules/export/CsvConvertor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/OrdersParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/signals/SignalAbscissa.h"
#include "core/signals/SignalUnit.h"
#include "core/signals/SignalView.h"
#include "core/units/Unit.h"
#include "modules/export/RecordNotes.h"
#include "graphs/axes/AxeNotes.h"
#include "platform/Time.h"
#include "processing/export/ExportColumn.h"
#include "processing/octave/OctaveFilterSet.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UtilsError.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

namespace {

using k2200::DataType;

// Order records hold the half order and the orders 1-10.
constexpr unsigned kOrderValues = 11;

// The types for which WriteHeader names a second channel. A type left out here still exports, with
// its first channel alone in the "ch:" field.
bool TwoChannelType(DataType t) {
    switch (t) {
    case DataType::Orbit:
    case DataType::Fresp:
    case DataType::CenterLine:
    case DataType::Smax:
    case DataType::FilteredOrbit:
    case DataType::ComplexSmax: return true;
    default: return false;
    }
}

// The types whose records hold a value count in the header line.
bool CountedType(DataType t) {
    switch (t) {
    case DataType::Time:
    case DataType::DemodTime:
    case DataType::TolmTime:
    case DataType::TolmDemodTime:
    case DataType::Orbit:
    case DataType::FilteredOrbit:
    case DataType::Spec:
    case DataType::DemodSpec:
    case DataType::TolmSpec:
    case DataType::TolmDemodSpec:
    case DataType::VfdBearingSpec:
    case DataType::Cepstrum:
    case DataType::Fresp: return true;
    default: return false;
    }
}

// The abscissa of a record and the number of its points.
k2200::AxeAbscissa AbscissaOf(const k2200::DataBuffer& b) {
    k2200::AxeAbscissa a;
    const k2200::DataCellTypeParam& cell = b.CellParams();
    a.pointCount = b.ValueCount();
    a.step = cell.GetAbscissaStep();
    switch (cell.GetEffectiveType()) {
    case DataType::Time:
    case DataType::DemodTime:
    case DataType::TolmTime:
    case DataType::TolmDemodTime:
    case DataType::Orbit: a.kind = k2200::AxeAbscissa::kTime; break;
    case DataType::Spec:
    case DataType::DemodSpec:
    case DataType::TolmSpec:
    case DataType::TolmDemodSpec:
    case DataType::VfdBearingSpec:
        a.kind = k2200::AxeAbscissa::kFrequency;
        // A negative start is raised to 0, so the frequency axis does not begin below zero; a
        // start of 10 stays 10, and -5 becomes 0.
        a.start = std::max(0.0, b.CurrentHeader().spectrumValue);
        break;
    case DataType::Cepstrum: a.kind = k2200::AxeAbscissa::kQuefrency; break;
    case DataType::Orders:
    case DataType::FilteredOrbit: {
        // A record holds every order up to the largest; the range shows the
        // half order and the highest one asked for.
        a.kind = k2200::AxeAbscissa::kOrders;
        const k2200::OrdersParam* orders = cell.GetOrdersParam();
        a.halfOrder = orders && orders->halfOrder;
        // Capped at 10 because a record has 11 values. A largest order of 3 gives 3, one of 20
        // gives 10, and missing order parameters give 10 without the half order.
        a.highestOrder = std::min<unsigned>(orders ? orders->maxOrder : kOrderValues - 1, kOrderValues - 1);
        break;
    }
    case DataType::OctaveSpectrum: {
        a.kind = k2200::AxeAbscissa::kOctaveBands;
        a.bandsPerOctave = int(cell.GetBandsPerOctave());
        // The centres are sized to the point count even when they cannot be computed, so the list
        // and the record keep the same length.
        a.bandCentres.resize(a.pointCount);
        if (a.pointCount > 0 && a.bandsPerOctave > 0)
            SignalAnalysis::OctaveBandCentres(cell.GetOctaveFs(), a.bandsPerOctave, a.bandCentres.data(),
                                              int(a.pointCount));
        break;
    }
    // Other types are numbered by point, with a step of 1.
    default: a.step = 1.0; break;
    }
    return a;
}

// The points of a record: the value count, or every order of an order record.
unsigned PointCount(const k2200::DataBuffer& b, const k2200::AxeNotes& notes) {
    const DataType t = b.CellParams().GetEffectiveType();
    const unsigned values = t == DataType::Orders || t == DataType::FilteredOrbit ? kOrderValues : b.ValueCount();
    // The smaller of the two counts bounds the export loops, so neither the axis texts nor the
    // record's values are read past their end.
    return std::min(notes.count, values);
}

// Six significant digits without trailing zeros: 0.000244140625 becomes "0.000244141" and 1234567
// becomes "1.23457e+06". Used for the step and speed of the header, while measured values go
// through NumberText.
std::string Default6(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// A text inside one field: its separators become commas.
std::string FieldText(std::string text) {
    std::replace(text.begin(), text.end(), ';', ',');
    return text;
}

// errno is picked up when the exception is built, so call this directly after the failed stream
// operation, before another call can change it.
[[noreturn]] void ThrowWriteError() { throw utils::UtilsErrorWinError(k2200::InterfaceErrorToText(24), "", errno); }

} // namespace

// The current record needs loaded data, whereas the stored export needs records in the index; a
// buffer can therefore pass one test and fail the other. A null buffer fails both.
bool CanExportCsvCurrent(const k2200::DataBuffer* b) { return b && b->HasArrayRecords() && b->hasData; }

bool CanExportCsvAll(const k2200::DataBuffer* b) {
    if (!b) return false;
    // The stored values are the records of the index, whether or not a
    // history graph has built the buffer's stored trend from them.
    if (b->HasStaticValues()) return b->Index().Count() > 0;
    return b->HasArrayRecords() && b->Index().Count() > 0;
}

bool CanExportCsv(const k2200::DataBuffer* b, bool currentOnly) {
    return currentOnly ? CanExportCsvCurrent(b) : CanExportCsvAll(b);
}

CsvConvertor::CsvConvertor(bool currentOnly, std::string note)
    : extension(InstrumentGlobals::Global().csvExtension), trendFiles(InstrumentGlobals::Global().csvTrendFiles),
      inViewUnit(InstrumentGlobals::Global().csvInViewUnit), currentOnly_(currentOnly), note_(std::move(note)) {}

// Stop is called while the jobs and the stream still exist; they are destroyed after this body,
// and Run works with both.
CsvConvertor::~CsvConvertor() { Stop(); }

// The buffer is kept as a plain pointer and has to outlive the run. The path comes without the CSV
// extension, which is added on opening; in an export with one file per record it names the folder
// instead.
bool CsvConvertor::AddFile(k2200::DataBuffer* buffer, const std::string& path) {
    jobs_.push_back({buffer, path});
    return true;
}

std::string CsvConvertor::StampText(k2200::FileTime time) {
    plat::SystemTime t;
    // A time that cannot be converted falls back to a default SystemTime, so the field is still
    // filled and the columns stay in place.
    if (!plat::filetime_to_systemtime(time, t)) t = plat::SystemTime{};
    return k2200::format("%04d-%02d-%02d %02d:%02d:%02d.%03d", int(t.year), int(t.month), int(t.day), int(t.hour),
                         int(t.minute), int(t.second), int(t.milliseconds));
}

// The common format of measured values. Missing ones arrive here as invalid_value() or NAN rather
// than being left out, which keeps later cells under their headings.
std::string CsvConvertor::NumberText(double x) { return ui::NumberToText(x, 6, false, true, true, false); }

// Name "Speed" with unit "rpm" gives "Speed[rpm]"; without a unit the brackets are dropped.
void CsvConvertor::NamedCell(const std::string& name, const std::string& unit) {
    Cell(unit.empty() ? name : name + "[" + unit + "]");
}

void CsvConvertor::OpenFile(const std::string& path) {
    // One stream serves the files one after another, so the previous file is closed and its error
    // state cleared before the next is opened.
    if (out_.is_open()) out_.close();
    out_.clear();
    const std::string file = k2200::with_extension(path, extension);
    // Binary mode keeps the platform from translating line ends; the file holds the bytes exactly
    // as they are written.
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    // The UTF-8 byte order mark tells spreadsheet programs the encoding. It goes out before the
    // test below, so that test covers both opening and the first write.
    out_ << "\xEF\xBB\xBF";
    if (!out_) {
        utils::UtilsErrorWinError error(k2200::format("Error while opening file %s", path.c_str()), "", errno);
        error.AddBack(k2200::format("%s (%s)", k2200::InterfaceErrorToText(26).c_str(), path.c_str()));
        throw error;
    }
    // Set once the file is usable; the row layouts read it to decide whether the header and axis
    // lines are still due.
    fresh_ = true;
}

void CsvConvertor::CheckStream() {
    // A stream keeps its failed state, so one check after a batch of cells catches an error in an
    // earlier one. It looks at the file, not at a memory stream behind sink_.
    if (!out_) ThrowWriteError();
}

// Builds one line of tagged fields such as "d:0.001" or "s:-". Several fields are left out when
// they have no content, so a reader has to find them by tag and not by position. The buffer must
// already hold the record described, since time, speed and status come from its current header.
void CsvConvertor::WriteHeader(const k2200::DataBuffer& buffer) {
    const k2200::DataCellTypeParam& cell = buffer.CellParams();
    const k2200::MeasHeader& h = buffer.CurrentHeader();
    const DataType type = cell.GetEffectiveType();
    Cell("u:" + Instrument::Global().GetComputerName());
    std::string channels = "???";
    if (const uint8_t* ch = cell.GetChannel1()) {
        channels = ui::ChannelNumberToText(ch, 1);
        if (TwoChannelType(type))
            if (const uint8_t* ch2 = cell.GetChannel2()) channels += "," + ui::ChannelNumberToText(ch2, 1);
    }
    Cell("ch:" + channels);
    if (CountedType(type) && buffer.ValueCount() > 0) Cell(k2200::format("n:%u", buffer.ValueCount()));
    // Octave bands and the rows of stored single values have no step.
    const double step = type == DataType::OctaveSpectrum || buffer.HasStaticValues() ? 0.0 : cell.GetAbscissaStep();
    if (step > 0) Cell("d:" + Default6(step));
    if (const k2200::Unit* unit = cell.GetUnit()) Cell("eu:" + unit->ToText());
    Cell("t:" + StampText(h.timeStamp));
    // A speed of exactly 0 counts as not measured, like an infinite or invalid one. The field is
    // then written as "s:-" instead of being dropped.
    const bool speed = h.speed != 0.0 && std::isfinite(h.speed) && !ui::IsInvalidForDisplay(h.speed);
    Cell(speed ? "s:" + Default6(h.speed) : std::string("s:-"));
    if (const std::string status = RecordStatusText(buffer); !status.empty()) Cell("status: " + FieldText(status));
    if (const std::string averages = RecordAveragesText(buffer); !averages.empty()) Cell("avg:" + averages);
    // The sensors of the record's own channels: AC sensors, then DC channels.
    std::string sensors;
    // Joins the descriptions with a comma and a blank, and puts nothing before the first, so an
    // empty string still means that no sensor was described.
    auto describe = [&](const std::string& text) { sensors += (sensors.empty() ? "" : ", ") + text; };
    for (uint8_t ch : cell.GetAcChannels()) describe(buffer.GetSensor(ch).ToTextWithName());
    for (uint8_t ch : cell.GetDcChannels()) describe(buffer.GetChannelRecord(ch).ToTextWithName());
    if (!sensors.empty()) Cell("sensor: " + sensors);
    if (!note_.empty()) Cell("note: " + note_);
    EndLine();
    fresh_ = false;
}

// In the row layouts the header line describes just the record that opened the file, so each
// record puts its own status and shortened averages below its rows. The empty first cell stands
// under the date column and the label under the names. The point layout needs no such rows because
// each record has its own header.
void CsvConvertor::WriteRecordNotes(const k2200::DataBuffer& buffer) {
    if (const std::string status = RecordStatusText(buffer); !status.empty()) {
        Cell("");
        Cell("status");
        Cell(FieldText(status));
        EndLine();
    }
    if (RecordAveragesCutShort(buffer)) {
        Cell("");
        Cell("avg");
        Cell(RecordAveragesText(buffer));
        EndLine();
    }
}

// With pointRows the record gets its own header and one line per point. Otherwise it adds one line
// per signal below a header and axis line shared by the file, which suits a history of like
// records. Buffers that format themselves and frequency responses branch off first.
void CsvConvertor::ExportRecord(k2200::DataBuffer& buffer, bool pointRows) {
    if (buffer.WritesOwnCsv()) {
        buffer.WriteCsv(*sink_);
        // The buffer wrote straight to the stream, past WriteHeader, so the flag is cleared here.
        fresh_ = false;
        return;
    }
    if (buffer.IsFrequencyResponse()) {
        ExportFrequencyResponse(buffer, pointRows);
        return;
    }
    const std::unique_ptr<k2200::AxeNotes> notes = k2200::CreateAxeNotes(AbscissaOf(buffer));
    SignalAnalysis::ExportColumnSet views;
    views.Build(buffer, true, inViewUnit);
    // Original column numbers are kept rather than copies, so name, unit and value of an exported
    // column are fetched with the same index.
    std::vector<size_t> shown;
    for (size_t c = 0; c < views.Count(); ++c)
        if (views.At(c).HasValues()) shown.push_back(c);
    // Null for a record without tacho marks; the tacho column or row is then omitted.
    const uint8_t* marks = buffer.GetFirstFlagArray();
    const unsigned n = PointCount(buffer, *notes);
    // A record of its status alone holds no measured values: each is "-".
    const bool statusOnly = buffer.CurrentHeader().IsStatusOnly();
    const std::string none = NumberText(k2200::invalid_value());
    auto value = [&](size_t c, unsigned i) { Cell(statusOnly ? none : NumberText(views.GetValue(c, i))); };
    // Bit 0 of the flag byte is the mark: a byte of 3 gives "1", a byte of 2 gives "0".
    auto mark = [&](unsigned i) { Cell(statusOnly ? none : (marks[i] & 1u) ? "1" : "0"); };

    if (pointRows) {
        WriteHeader(buffer);
        NamedCell(notes->name, notes->unit);
        for (size_t c : shown) NamedCell(views.GetName(c), views.GetUnitText(c));
        if (marks) Cell("tacho");
        EndLine();
        for (unsigned i = 0; i < n; ++i) {
            // Points the axis rejects are skipped. The row layout applies this same test to the
            // axis line, the values and the marks; dropping it from one of those loops would shift
            // its cells against the others.
            if (!notes->IsValid(i)) continue;
            Cell(notes->GetText(i));
            for (size_t c : shown) value(c, i);
            if (marks) mark(i);
            EndLine();
        }
        return;
    }
    // Later records in the same file skip this block, and their values stand under the axis texts
    // of the first record.
    if (fresh_) {
        WriteHeader(buffer);
        Cell("date / time");
        NamedCell(notes->name, notes->unit);
        for (unsigned i = 0; i < n; ++i)
            if (notes->IsValid(i)) Cell(notes->GetText(i));
        EndLine();
    }
    bool first = true;
    for (size_t c : shown) {
        // The time stands in the first row of the record; further signals leave the cell empty but
        // still write it, so the columns stay aligned.
        Cell(first ? StampText(buffer.CurrentHeader().timeStamp) : std::string());
        first = false;
        NamedCell(views.GetName(c), views.GetUnitText(c));
        for (unsigned i = 0; i < n; ++i)
            if (notes->IsValid(i)) value(c, i);
        EndLine();
    }
    if (marks) {
        Cell("");
        Cell("tacho");
        for (unsigned i = 0; i < n; ++i)
            if (notes->IsValid(i)) mark(i);
        EndLine();
    }
    WriteRecordNotes(buffer);
}

void CsvConvertor::ExportFrequencyResponse(k2200::DataBuffer& buffer, bool pointRows) {
    std::vector<std::shared_ptr<k2200::SignalView>> views;
    if (inViewUnit) {
        // The display settings are applied before the shown views are fetched, so the exported
        // views follow them. The other branch takes the buffer's signal views without this step.
        buffer.ApplyDisplaySettings(InstrumentGlobals::Global());
        buffer.GetShownViews(views);
    } else {
        buffer.GetSignalViews(views);
    }
    // Empty entries go first, because the loops below use each view without a test.
    std::erase(views, nullptr);
    // Returning here leaves fresh_ untouched, so the next record with views still writes the
    // header of the file.
    if (views.empty()) return;
    std::vector<const std::vector<double>*> values;
    std::vector<std::string> names;
    for (const std::shared_ptr<k2200::SignalView>& v : views) {
        // Addresses of the value lists are stored, not copies; the shared pointers in views keep
        // the owners alive until the lines are written.
        values.push_back(&v->UpdateAndRead(0));
        const k2200::SignalUnitPtr& unit = v->Unit();
        const std::string unitText = unit ? ui::AmplitudeAxisUnitText(*unit) : std::string();
        // A view computed in other units carries no name of its own: it shows
        // the quantity of the view it is computed from.
        const k2200::SignalView* named = v.get();
        while (named->Name().empty() && named->Source()) named = named->Source();
        names.push_back(unitText.empty() ? named->Name() : named->Name() + "[" + unitText + "]");
    }
    const k2200::SignalAbscissaPtr& x = views.front()->Abscissa();
    // A view without an abscissa is numbered from 0 in steps of 1. With one, point i lies at start
    // + i * step: start 0 and step 2.5 put point 4 at 10.
    const double start = x ? x->start : 0.0, step = x ? x->step : 1.0;
    const std::string xName = x ? x->label : std::string(), xUnit = x ? x->unit.ToText() : std::string();
    // The first view sets the number of lines; values of a longer view beyond that count are not
    // written.
    const size_t n = values.front()->size();
    // A view shorter than the first one has no value for the missing lines; a
    // record of its status alone has none at all.
    const bool statusOnly = buffer.CurrentHeader().IsStatusOnly();
    auto value = [&](size_t c, size_t i) {
        return NumberText(!statusOnly && i < values[c]->size() ? (*values[c])[i] : NAN);
    };
    auto abscissa = [&](size_t i) { return ui::DecimalToText(start + double(i) * step); };

    if (pointRows) {
        WriteHeader(buffer);
        NamedCell(xName, xUnit);
        for (const std::string& name : names) Cell(name);
        EndLine();
        for (size_t i = 0; i < n; ++i) {
            Cell(abscissa(i));
            for (size_t c = 0; c < values.size(); ++c) Cell(value(c, i));
            EndLine();
        }
        return;
    }
    if (fresh_) {
        WriteHeader(buffer);
        Cell("date / time");
        NamedCell(xName, xUnit);
        for (size_t i = 0; i < n; ++i) Cell(abscissa(i));
        EndLine();
    }
    for (size_t c = 0; c < values.size(); ++c) {
        Cell(c == 0 ? StampText(buffer.CurrentHeader().timeStamp) : std::string());
        Cell(names[c]);
        for (size_t i = 0; i < n; ++i) Cell(value(c, i));
        EndLine();
    }
    WriteRecordNotes(buffer);
}

void CsvConvertor::ExportStatic(const k2200::DataBuffer& buffer) {
    OpenFile(currentPath_);
    // The stored values from the index on a copy of the buffer: the screen's
    // own stored trend exists only where a history graph has drawn it.
    std::unique_ptr<k2200::DataBuffer> stored = buffer.CreateEmptyCopy();
    if (!stored) throw utils::UtilsError("Data not loaded", "");
    // The header line of the first stored reading, as the files of stored
    // array records begin, so every file of the export is read the same way.
    if (!stored->SelectRecord(0)) throw utils::UtilsError("Data not loaded", "");
    WriteHeader(*stored);
    stored->RebuildStoredTrend(buffer.CellParams().GetUnitOrNone(), nullptr);
    SignalAnalysis::ExportColumnSet views;
    views.Build(*stored, false, inViewUnit);
    // The smaller count is used because each column number indexes both the views, for name and
    // conversion, and the stored trend, for values.
    const uint32_t columns = std::min<uint32_t>(stored->GetColumnCount(false), uint32_t(views.Count()));
    const uint32_t count = stored->GetStoredTrendLength();
    const plat::FileTime* times = stored->GetStoredTrendTimes();
    Cell("date / time");
    for (uint32_t c = 0; c < columns; ++c) NamedCell(views.GetName(c), views.GetUnitText(c));
    EndLine();
    for (uint32_t i = 0; i < count; ++i) {
        if (times) Cell(StampText(times[i]));
        for (uint32_t c = 0; c < columns; ++c) {
            const double* values = stored->GetTrendColumn(c);
            // A column without stored values still writes a cell in every line, as NAN, so the
            // columns behind it do not move. Existing values are converted by the column's view.
            Cell(NumberText(values ? views.At(c).Convert(values[i]) : NAN));
        }
        EndLine();
    }
    CheckStream();
}

void CsvConvertor::ExportAll(k2200::DataBuffer& buffer) {
    if (buffer.HasStaticValues()) {
        ExportStatic(buffer);
        return;
    }
    // A buffer that writes its own CSV gets one file per record even with the trend setting off,
    // since its text does not follow the shared row layout.
    const bool perRecord = trendFiles || buffer.WritesOwnCsv();
    if (perRecord) {
        // The job's path is a folder in this mode. It is removed first, so that record files of an
        // earlier export do not mix with the new ones.
        if (k2200::path_exists(currentPath_) && k2200::remove_path(currentPath_, nullptr) != k2200::RC_OK)
            throw utils::UtilsErrorWinError(k2200::format("Error while deleting path (%s)", currentPath_.c_str()),
                                            "", errno);
        if (k2200::make_dirs(currentPath_) != k2200::RC_OK)
            throw utils::UtilsErrorWinError(
                k2200::format("Error while creating directory (%s)", currentPath_.c_str()), "", errno);
    } else {
        OpenFile(currentPath_);
    }
    // Records are selected one after another on a copy, which leaves the record shown in the
    // original buffer as it is.
    std::unique_ptr<k2200::DataBuffer> copy = buffer.CreateEmptyCopy();
    if (!copy) throw utils::UtilsError("Data not loaded", "");
    // The count is taken once, so records added to the index during the export are not part of it.
    const uint32_t n = uint32_t(buffer.Index().Count());
    for (uint32_t m = 0; m < n; ++m) {
        if (!copy->SelectRecord(m)) throw utils::UtilsError("Data not loaded", "");
        if (perRecord) {
            // Records of one time stamp each keep a file: a later one is numbered.
            const std::string file =
                k2200::free_path(currentPath_, k2200::time_name(copy->CurrentHeader().timeStamp), "_", "." + extension);
            if (file.empty()) throw utils::UtilsError(k2200::InterfaceErrorToText(k2200::RC_EXISTS), "");
            OpenFile(file);
        }
        ExportRecord(*copy, perRecord);
        // Checked after each record, so a full disc ends the export at once instead of after the
        // remaining records.
        CheckStream();
    }
}

// Formats the live record into memory while holding the buffer's lock and writes it to the file
// after the release. A slow disc thus does not hold up others waiting for the buffer, and the text
// comes from one state of the record.
void CsvConvertor::ExportCurrent(k2200::DataBuffer& buffer) {
    std::ostringstream record;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer.Mutex());
        sink_ = &record;
        try {
            ExportRecord(buffer, true);
        } catch (...) {
            // The memory stream is destroyed as the exception leaves, so sink_ must point back to
            // the file first or it would be left dangling.
            sink_ = &out_;
            throw;
        }
        sink_ = &out_;
    }
    out_ << record.str();
}

void CsvConvertor::Run() {
    SetTotal(jobs_.size());
    SetDone(0);
    try {
        for (size_t j = 0; j < jobs_.size(); ++j) {
            k2200::DataBuffer* buffer = jobs_[j].buffer;
            currentPath_ = jobs_[j].path;
            // Jobs without a path or without exportable data are passed over silently. Progress
            // catches up with the next finished job: if the second of three is skipped, it goes
            // from 1 to 3.
            if (currentPath_.empty() || !CanExportCsv(buffer, currentOnly_)) continue;
            if (currentOnly_) {
                OpenFile(currentPath_);
                ExportCurrent(*buffer);
            } else {
                ExportAll(*buffer);
            }
            // Buffered bytes are pushed out before the check, so a write error is found in the job
            // that caused it and before the job counts as done.
            out_.flush();
            CheckStream();
            SetDone(j + 1);
        }
        if (out_.is_open()) out_.close();
        // Closing may still write and fail, so the state is tested once more afterwards.
        if (out_.fail()) ThrowWriteError();
    } catch (const utils::UtilsError& e) {
        k2200::app_log().Log(0, "Error while exporting csv");
        // The try block encloses the whole loop, so the first error ends the export and later jobs
        // are not started. Files already written stay.
        Ask(k2200::texts::Messages.ErrExportCsv, 0x20, e.Join("\n"));
    }
    // The pause follows success and failure alike, before Run returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs));
}
