#include "modules/export/CsvConvertor.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/units/Unit.h"
#include "graphs/axes/AxeNotes.h"
#include "platform/Time.h"
#include "processing/export/ExportColumn.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UtilsError.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"

namespace {

using k2200::DataType;

// Buffers whose record is an array of values along an abscissa.
bool HasArrayRecords(const k2200::DataBuffer* b) {
    return dynamic_cast<const k2200::DataBufferTime*>(b) || dynamic_cast<const k2200::DataBufferOrbit*>(b) ||
           dynamic_cast<const k2200::DataBufferCeps*>(b) || dynamic_cast<const k2200::DataBufferSpec*>(b);
}

// Buffers whose records are single values kept in the stored trend.
bool HasStaticValues(const k2200::DataBuffer* b) {
    return dynamic_cast<const k2200::DataBufferReadings*>(b) && b->HasTrend();
}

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
    case DataType::Orbit:
    case DataType::FilteredOrbit:
    case DataType::Spec:
    case DataType::DemodSpec:
    case DataType::VfdBearingSpec:
    case DataType::Cepstrum:
    case DataType::Fresp: return true;
    default: return false;
    }
}

k2200::AxeAbscissa AbscissaOf(const k2200::DataBuffer& b) {
    k2200::AxeAbscissa a;
    const k2200::DataCellTypeParam& cell = b.CellParams();
    a.pointCount = b.ValueCount();
    a.step = cell.GetAbscissaStep();
    switch (cell.GetEffectiveType()) {
    case DataType::Time:
    case DataType::DemodTime:
    case DataType::TolmTime:
    case DataType::Orbit:
    case DataType::FilteredOrbit: a.kind = k2200::AxeAbscissa::kTime; break;
    case DataType::Spec:
    case DataType::DemodSpec:
    case DataType::VfdBearingSpec:
        a.kind = k2200::AxeAbscissa::kFrequency;
        a.start = std::max(0.0, b.CurrentHeader().spectrumValue);
        break;
    case DataType::Cepstrum: a.kind = k2200::AxeAbscissa::kQuefrency; break;
    default: a.step = 1.0; break;
    }
    return a;
}

std::string Default6(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

[[noreturn]] void ThrowWriteError() { throw utils::UtilsErrorWinError(k2200::InterfaceErrorToText(24), "", errno); }

} // namespace

bool CanExportCsvCurrent(const k2200::DataBuffer* b) { return b && HasArrayRecords(b) && b->hasData; }

bool CanExportCsvAll(const k2200::DataBuffer* b) {
    if (!b) return false;
    if (HasStaticValues(b)) return b->GetStoredTrendLength() > 0;
    return HasArrayRecords(b) && b->Index().Count() > 0;
}

bool CanExportCsv(const k2200::DataBuffer* b, bool currentOnly) {
    return currentOnly ? CanExportCsvCurrent(b) : CanExportCsvAll(b);
}

CsvConvertor::CsvConvertor(bool currentOnly, std::string note)
    : extension(InstrumentGlobals::Global().csvExtension), trendFiles(InstrumentGlobals::Global().csvTrendFiles),
      inViewUnit(InstrumentGlobals::Global().csvInViewUnit), currentOnly_(currentOnly), note_(std::move(note)) {}

CsvConvertor::~CsvConvertor() { Stop(); }

bool CsvConvertor::AddFile(k2200::DataBuffer* buffer, const std::string& path) {
    jobs_.push_back({buffer, path});
    return true;
}

std::string CsvConvertor::StampText(k2200::FileTime time) {
    plat::SystemTime t;
    if (!plat::filetime_to_systemtime(time, t)) t = plat::SystemTime{};
    return k2200::format("%04d-%02d-%02d %02d:%02d:%02d.%03d", int(t.year), int(t.month), int(t.day), int(t.hour),
                         int(t.minute), int(t.second), int(t.milliseconds));
}

std::string CsvConvertor::NumberText(double x) { return ui::NumberToText(x, 6, false, true, true, false); }

void CsvConvertor::NamedCell(const std::string& name, const std::string& unit) {
    Cell(unit.empty() ? name : name + "[" + unit + "]");
}

void CsvConvertor::OpenFile(const std::string& path) {
    if (out_.is_open()) out_.close();
    out_.clear();
    const std::string file = path + "." + extension;
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    out_ << "\xEF\xBB\xBF";
    if (!out_) {
        utils::UtilsErrorWinError error(k2200::format("Error while opening file %s", path.c_str()), "", errno);
        error.AddBack(k2200::format("%s (%s)", k2200::InterfaceErrorToText(26).c_str(), path.c_str()));
        throw error;
    }
    fresh_ = true;
}

void CsvConvertor::CheckStream() {
    if (!out_) ThrowWriteError();
}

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
    const double step = type == DataType::OctaveSpectrum ? 0.0 : cell.GetAbscissaStep();
    if (step > 0) Cell("d:" + Default6(step));
    if (const k2200::Unit* unit = cell.GetUnit()) Cell("eu:" + unit->ToText());
    Cell("t:" + StampText(h.timeStamp));
    const bool speed = h.speed != 0.0 && std::isfinite(h.speed) && !ui::IsInvalidForDisplay(h.speed);
    Cell(speed ? "s:" + Default6(h.speed) : std::string("s:-"));
    // The sensors of the record's own channels: AC sensors, then DC channels.
    std::string sensors;
    auto describe = [&](const std::string& text) { sensors += (sensors.empty() ? "" : ", ") + text; };
    for (uint8_t ch : cell.GetAcChannels()) describe(buffer.GetSensor(ch).ToTextWithName());
    for (uint8_t ch : cell.GetDcChannels()) describe(buffer.GetChannelRecord(ch).ToTextWithName());
    if (!sensors.empty()) Cell("sensor: " + sensors);
    if (!note_.empty()) Cell("note: " + note_);
    EndLine();
    fresh_ = false;
}

void CsvConvertor::ExportRecord(const k2200::DataBuffer& buffer, bool pointRows) {
    const std::unique_ptr<k2200::AxeNotes> notes = k2200::CreateAxeNotes(AbscissaOf(buffer));
    SignalAnalysis::ExportColumnSet views;
    views.Build(buffer, true, inViewUnit);
    std::vector<size_t> shown;
    for (size_t c = 0; c < views.Count(); ++c)
        if (views.At(c).HasValues()) shown.push_back(c);
    const uint8_t* marks = buffer.GetFirstFlagArray();
    const unsigned n = std::min(notes->count, buffer.ValueCount());
    auto mark = [&](unsigned i) { Cell((marks[i] & 1u) ? "1" : "0"); };

    if (pointRows) {
        WriteHeader(buffer);
        NamedCell(notes->name, notes->unit);
        for (size_t c : shown) NamedCell(views.GetName(c), views.GetUnitText(c));
        if (marks) Cell("tacho");
        EndLine();
        for (unsigned i = 0; i < n; ++i) {
            if (!notes->IsValid(i)) continue;
            Cell(notes->GetText(i));
            for (size_t c : shown) Cell(NumberText(views.GetValue(c, i)));
            if (marks) mark(i);
            EndLine();
        }
        return;
    }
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
        Cell(first ? StampText(buffer.CurrentHeader().timeStamp) : std::string());
        first = false;
        NamedCell(views.GetName(c), views.GetUnitText(c));
        for (unsigned i = 0; i < n; ++i)
            if (notes->IsValid(i)) Cell(NumberText(views.GetValue(c, i)));
        EndLine();
    }
    if (marks) {
        Cell("");
        Cell("tacho");
        for (unsigned i = 0; i < n; ++i)
            if (notes->IsValid(i)) mark(i);
        EndLine();
    }
}

void CsvConvertor::ExportStatic(const k2200::DataBuffer& buffer) {
    OpenFile(currentPath_);
    SignalAnalysis::ExportColumnSet views;
    views.Build(buffer, false, inViewUnit);
    const uint32_t columns = std::min<uint32_t>(buffer.GetColumnCount(false), uint32_t(views.Count()));
    const uint32_t count = buffer.GetStoredTrendLength();
    const plat::FileTime* times = buffer.GetStoredTrendTimes();
    Cell("date / time");
    for (uint32_t c = 0; c < columns; ++c) NamedCell(views.GetName(c), views.GetUnitText(c));
    EndLine();
    for (uint32_t i = 0; i < count; ++i) {
        if (times) Cell(StampText(times[i]));
        for (uint32_t c = 0; c < columns; ++c) {
            const double* values = buffer.GetTrendColumn(c);
            Cell(NumberText(values ? views.At(c).Convert(values[i]) : NAN));
        }
        EndLine();
    }
    CheckStream();
}

void CsvConvertor::ExportAll(k2200::DataBuffer& buffer) {
    if (HasStaticValues(&buffer)) {
        ExportStatic(buffer);
        return;
    }
    const bool perRecord = trendFiles;
    if (perRecord) {
        if (k2200::path_exists(currentPath_) && k2200::remove_path(currentPath_, nullptr) != k2200::RC_OK)
            throw utils::UtilsErrorWinError(k2200::format("Error while deleting path (%s)", currentPath_.c_str()),
                                            "", errno);
        if (k2200::make_dirs(currentPath_) != k2200::RC_OK)
            throw utils::UtilsErrorWinError(
                k2200::format("Error while creating directory (%s)", currentPath_.c_str()), "", errno);
    } else {
        OpenFile(currentPath_);
    }
    std::unique_ptr<k2200::DataBuffer> copy = buffer.CreateEmptyCopy();
    if (!copy) throw utils::UtilsError("Data not loaded", "");
    const uint32_t n = uint32_t(buffer.Index().Count());
    for (uint32_t m = 0; m < n; ++m) {
        if (!copy->SelectRecord(m)) throw utils::UtilsError("Data not loaded", "");
        if (perRecord) OpenFile(currentPath_ + "/" + k2200::time_name(copy->CurrentHeader().timeStamp));
        ExportRecord(*copy, perRecord);
        CheckStream();
    }
}

void CsvConvertor::Run() {
    SetTotal(jobs_.size());
    SetDone(0);
    try {
        for (size_t j = 0; j < jobs_.size(); ++j) {
            k2200::DataBuffer* buffer = jobs_[j].buffer;
            currentPath_ = jobs_[j].path;
            if (currentPath_.empty() || !CanExportCsv(buffer, currentOnly_)) continue;
            if (currentOnly_) {
                OpenFile(currentPath_);
                ExportRecord(*buffer, true);
            } else {
                ExportAll(*buffer);
            }
            out_.flush();
            CheckStream();
            SetDone(j + 1);
        }
        if (out_.is_open()) out_.close();
        if (out_.fail()) ThrowWriteError();
    } catch (const utils::UtilsError& e) {
        k2200::app_log().Log(0, "Error while exporting csv");
        Ask(k2200::texts::Messages.ErrExportCsv, 0x20, e.Join("\n"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs));
}
