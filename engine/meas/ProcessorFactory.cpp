/*
 * Picks, makes and initialises the processor that measures a cell. CreateDataProcessorByType reads
 * the cell parameters from the buffer, find_processor_row walks the static table for the first row
 * whose type and condition fit, and the function pointer of that row makes the object.
 * ProcessorFactory puts this lookup behind virtual calls and owns a FactoryInner, which refers
 * back to it and chains Create and Initialise for processors that run inside another one. Create
 * alone leaves a processor uninitialised, while one from FactoryInner has been through both steps.
 * A null buffer or an unlisted type gives null.
 */
#include "engine/meas/ProcessorFactory.h"

#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/MessagesSection.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/DataProcessorAps.h"
#include "processing/processors/DataProcessorCeps.h"
#include "processing/processors/DataProcessorDc.h"
#include "processing/processors/DataProcessorDensity.h"
#include "processing/processors/DataProcessorFOrbit.h"
#include "processing/processors/DataProcessorFresp.h"
#include "processing/processors/DataProcessorFullLines.h"
#include "processing/processors/DataProcessorGaps.h"
#include "processing/processors/DataProcessorKorim.h"
#include "processing/processors/DataProcessorMca.h"
#include "processing/processors/DataProcessorOctave.h"
#include "processing/processors/DataProcessorOrbit.h"
#include "processing/processors/DataProcessorOrbitSpeedControled.h"
#include "processing/processors/DataProcessorOrdAnalyzer.h"
#include "processing/processors/DataProcessorOrders.h"
#include "processing/processors/DataProcessorRecord.h"
#include "processing/processors/DataProcessorSmax.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorFftZoom.h"
#include "processing/processors/DataProcessorSpeed.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorTimeSpeedControled.h"
#include "processing/processors/DataProcessorUltrasound.h"
#include "processing/processors/DataProcessorVexel.h"
#include "processing/processors/DataProcessorVfdBearing.h"
#include "processing/processors/DataProcessorWideband.h"
#include "processing/processors/ModuleInterfaces.h"

namespace SignalAnalysis {

namespace {

using k2200::DataType;
using C = ProcessorCondition;

// Gives a default-constructible processor class the signature that ProcessorRow::make asks for.
// The factory argument is dropped, since T is built without it.
template <typename T>
std::unique_ptr<DataProcessor> make(DataProcessorFactory*) {
    return std::make_unique<T>();
}

// The density runs a whole processor of its source inside; that one comes
// from the same factory as the density's own.
std::unique_ptr<DataProcessor> make_density(DataProcessorFactory* inner) {
    // inner is not null when the call comes through CreateDataProcessorByType, which fills in the
    // table's own factory first.
    return std::make_unique<DataProcessorDensity>(inner);
}

// Each condition reads one flag and ignores the others, so a cell that is both dual-channel and
// zoomed meets two of the Spec rows; the table order settles which one wins.
bool holds(const k2200::DataCellTypeParam& cell, ProcessorCondition condition) {
    switch (condition) {
        case C::ByRevolutions: return cell.IsTrigControl();
        case C::DualChannel: return cell.IsDualChannel();
        case C::Zoom: return cell.IsZoom();
        // Any asks for nothing and falls out to the return below. A condition without a case here
        // would also count as met, so a new enum value needs its own case.
        case C::Any: break;
    }
    return true;
}

} // namespace

// Within one type a row with a flag must stand above the Any row, because Any accepts the cell
// whatever its flags and hides the rows after it. For Spec, a dual-channel zoomed cell takes
// DataProcessorFullSpec, a zoomed one without dual channel takes DataProcessorSpecZoom, and the
// rest take DataProcessorSpec.
const std::vector<ProcessorRow>& processor_table() {
    // Built on the first call and constant afterwards, so the row pointers that find_processor_row
    // hands out stay valid while the program runs.
    static const std::vector<ProcessorRow> rows = {
        {DataType::Wideband, C::ByRevolutions, "DataProcessorWidebandSpeedControled", &make<DataProcessorWidebandSpeedControled>},
        {DataType::Wideband, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::Time, C::ByRevolutions, "DataProcessorTimeSpeedControled", &make<DataProcessorTimeSpeedControled>},
        {DataType::Time, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::Orbit, C::ByRevolutions, "DataProcessorOrbitSpeedControled", &make<DataProcessorOrbitSpeedControled>},
        {DataType::Orbit, C::Any, "DataProcessorOrbit", &make<DataProcessorOrbit>},
        {DataType::Spec, C::DualChannel, "DataProcessorFullSpec", &make<DataProcessorFullSpec>},
        {DataType::Spec, C::Zoom, "DataProcessorSpecZoom", &make<DataProcessorSpecZoom>},
        {DataType::Spec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::Speed, C::Any, "DataProcessorSpeed", &make<DataProcessorSpeed>},
        {DataType::TolmTime, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::DemodTime, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::TolmDemodTime, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::Orders, C::Any, "DataProcessorOrdaNew", &make<DataProcessorOrdaNew>},
        {DataType::Aps, C::Any, "DataProcessorApsNew", &make<DataProcessorApsNew>},
        {DataType::Fresp, C::Any, "DataProcessorFresp", &make<DataProcessorFresp>},
        {DataType::DemodWideband, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::TolmOverall, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::TolmDemodOverall, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::DemodSpec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::TolmSpec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::TolmDemodSpec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::Dc, C::Any, "DataProcessorDc", &make<DataProcessorDc>},
        {DataType::CenterLine, C::Any, "DataProcessorGaps", &make<DataProcessorGaps>},
        {DataType::Smax, C::Any, "DataProcessorRealSmax", &make<DataProcessorRealSmax>},
        {DataType::OctaveSpectrum, C::Any, "DataProcessorOctave", &make<DataProcessorOctave>},
        {DataType::SoundLevel, C::Any, "DataProcessorLevel", &make<DataProcessorLevel>},
        {DataType::EqSoundLevel, C::Any, "DataProcessorEqLevel", &make<DataProcessorEqLevel>},
        {DataType::Cepstrum, C::Any, "DataProcessorCeps", &make<DataProcessorCeps>},
        {DataType::Korim, C::Any, "DataProcessorKorim", &make<DataProcessorKorim>},
        {DataType::PhaseShift, C::Any, "DataProcessorPhaseShift", &make<DataProcessorPhaseShift>},
        {DataType::Record, C::Any, "DataProcessorRecord", &make<DataProcessorRecord>},
        {DataType::Ultrasound, C::Any, "DataProcessorUltrasound", &make<DataProcessorUltrasound>},
        {DataType::FilteredOrbit, C::Any, "DataProcessorFOrbit", &make<DataProcessorFOrbit>},
        {DataType::OrderSpectrum, C::DualChannel, "DataProcessorOrdFullSpecNew", &make<DataProcessorOrdFullSpecNew>},
        {DataType::OrderSpectrum, C::Any, "DataProcessorOrdSpecNew", &make<DataProcessorOrdSpecNew>},
        {DataType::Mcsa, C::Any, "DataProcessorMca", &make<DataProcessorMca>},
        {DataType::ComplexSmax, C::Any, "DataProcessorComplexSmax", &make<DataProcessorComplexSmax>},
        {DataType::Density, C::Any, "DataProcessorDensity", &make_density},
        {DataType::VexelPoint, C::Any, "DataProcessorVexel", &make<DataProcessorVexel>},
        {DataType::VfdBearing, C::Any, "DataProcessorVfdBearing", &make<DataProcessorVfdBearing>},
        {DataType::VfdBearingSpec, C::Any, "DataProcessorVfdBearingSpec", &make<DataProcessorVfdBearingSpec>},
        {DataType::OrderTime, C::Any, "DataProcessorOrdTime", &make<DataProcessorOrdTime>},
        {DataType::OrderAnalyzer, C::Any, "DataProcessorOrdAnalyzer", &make<DataProcessorOrdAnalyzer>},
    };
    return rows;
}

// useSourceType changes only the type that is compared; the condition is still asked of the cell
// itself. Example: type MinMax with sourcetype Time and IsTrigControl true is looked up as Time
// and gets the ByRevolutions row, not the Any row below it.
const ProcessorRow* find_processor_row(const k2200::DataCellTypeParam& cell, bool useSourceType) {
    // A min/max cell measures like its source; the cell's flag queries already
    // read the source type's member for it.
    DataType type = useSourceType ? cell.sourcetype : cell.type;
    // Replaced once only: if the source type is MinMax as well, no row matches and the result is
    // null.
    if (type == DataType::MinMax) type = cell.sourcetype;
    for (const ProcessorRow& row : processor_table())
        if (row.type == type && holds(cell, row.condition)) return &row;
    return nullptr;
}

namespace {

// Joins the two steps of ProcessorFactory into the single Create that processors call. It keeps a
// plain reference, so it must not outlive the factory, which holds because the factory owns it.
class FactoryInner : public DataProcessorFactory {
public:
    explicit FactoryInner(ProcessorFactory& factory) : factory_(factory) {}
    std::unique_ptr<DataProcessor> Create(k2200::DataBuffer* buffer, std::vector<std::string>& errors,
                                          std::shared_ptr<ProcessorNaming> naming) override {
        // Create and Initialise are virtual, so the overrides of a derived factory decide here
        // too. The lookup goes by the cell's own type, with the min/max rule still applied.
        std::unique_ptr<DataProcessor> p = factory_.Create(buffer, false);
        if (!p) {
            // Create reports a missing row only by null, so the message is added here; for a
            // failed Initialise the texts are those it left in errors itself.
            errors.push_back(k2200::texts::Messages.UnknownDataType);
            return nullptr;
        }
        int code = 0;
        // The numeric code stays local and no warnings are collected. On failure p goes out of
        // scope, so a processor that did not initialise is destroyed and never reaches the caller.
        if (!factory_.Initialise(*p, buffer, &code, errors, nullptr, std::move(naming))) return nullptr;
        return p;
    }

private:
    ProcessorFactory& factory_;
};

// Fallback for callers that bring no factory, made on first use and shared from then on. It is a
// plain ProcessorFactory, so its inner processors come from the table.
ProcessorFactory& table_factory() {
    static ProcessorFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<DataProcessor> CreateDataProcessorByType(const k2200::DataBuffer* buffer, bool useSourceType,
                                                         DataProcessorFactory* inner) {
    if (!buffer) return nullptr;
    const ProcessorRow* row = find_processor_row(buffer->CellParams(), useSourceType);
    if (!row) return nullptr;
    return row->make(inner ? inner : &table_factory().Inner());
}

// Only the reference to the new object is stored here; nothing is called through it while
// construction is still running.
ProcessorFactory::ProcessorFactory() : inner_(std::make_unique<FactoryInner>(*this)) {}

// Defined here because the header only declares DataProcessorFactory, and unique_ptr needs the
// complete type to delete it.
ProcessorFactory::~ProcessorFactory() = default;

std::unique_ptr<DataProcessor> ProcessorFactory::Create(const k2200::DataBuffer* buffer, bool useSourceType) {
    // Passing its own inner factory is what keeps inner processors under a derived factory's
    // overrides; a null would send them to the shared table factory.
    return CreateDataProcessorByType(buffer, useSourceType, inner_.get());
}

bool ProcessorFactory::Initialise(DataProcessor& processor, k2200::DataBuffer* buffer, int* errorCode,
                                  Errors& errors, Errors* warnings, std::shared_ptr<ProcessorNaming> naming) {
    return processor.Init(buffer, 0, errorCode, errors, warnings, std::move(naming));
}

} // namespace SignalAnalysis
