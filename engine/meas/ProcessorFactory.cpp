#include "engine/meas/ProcessorFactory.h"

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/DataProcessorDc.h"
#include "processing/processors/DataProcessorOrbit.h"
#include "processing/processors/DataProcessorSpec.h"
#include "processing/processors/DataProcessorSpeed.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorWideband.h"

namespace SignalAnalysis {

namespace {

using k2200::DataType;
using C = ProcessorCondition;

template <typename T>
std::unique_ptr<DataProcessor> make() {
    return std::make_unique<T>();
}

bool holds(const k2200::DataCellTypeParam& cell, ProcessorCondition condition) {
    switch (condition) {
        case C::ByRevolutions: return cell.IsTrigControl();
        case C::DualChannel: return cell.IsDualChannel();
        case C::Zoom: return cell.IsZoom();
        case C::Any: break;
    }
    return true;
}

} // namespace

// A row without a maker stands for a class that is not built yet.
const std::vector<ProcessorRow>& processor_table() {
    static const std::vector<ProcessorRow> rows = {
        {DataType::Wideband, C::ByRevolutions, "DataProcessorWidebandSpeedControled", nullptr},
        {DataType::Wideband, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::Time, C::ByRevolutions, "DataProcessorTimeSpeedControled", nullptr},
        {DataType::Time, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::Orbit, C::ByRevolutions, "DataProcessorOrbitSpeedControled", nullptr},
        {DataType::Orbit, C::Any, "DataProcessorOrbit", &make<DataProcessorOrbit>},
        {DataType::Spec, C::DualChannel, "DataProcessorFullSpec", nullptr},
        {DataType::Spec, C::Zoom, "DataProcessorSpecZoom", nullptr},
        {DataType::Spec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::Speed, C::Any, "DataProcessorSpeed", &make<DataProcessorSpeed>},
        {DataType::TolmTime, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::DemodTime, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::TolmDemodTime, C::Any, "DataProcessorTime", &make<DataProcessorTime>},
        {DataType::Orders, C::Any, "DataProcessorOrdaNew", nullptr},
        {DataType::Aps, C::Any, "DataProcessorApsNew", nullptr},
        {DataType::Fresp, C::Any, "DataProcessorFresp", nullptr},
        {DataType::DemodWideband, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::TolmOverall, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::TolmDemodOverall, C::Any, "DataProcessorWideband", &make<DataProcessorWideband>},
        {DataType::DemodSpec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::TolmSpec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::TolmDemodSpec, C::Any, "DataProcessorSpec", &make<DataProcessorSpec>},
        {DataType::Dc, C::Any, "DataProcessorDc", &make<DataProcessorDc>},
        {DataType::CenterLine, C::Any, "DataProcessorGaps", nullptr},
        {DataType::Smax, C::Any, "DataProcessorRealSmax", nullptr},
        {DataType::OctaveSpectrum, C::Any, "DataProcessorOctave", nullptr},
        {DataType::SoundLevel, C::Any, "DataProcessorLevel", nullptr},
        {DataType::EqSoundLevel, C::Any, "DataProcessorEqLevel", nullptr},
        {DataType::Cepstrum, C::Any, "DataProcessorCeps", nullptr},
        {DataType::Korim, C::Any, "DataProcessorKorim", nullptr},
        {DataType::PhaseShift, C::Any, "DataProcessorPhaseShift", nullptr},
        {DataType::Record, C::Any, "DataProcessorRecord", nullptr},
        {DataType::Ultrasound, C::Any, "DataProcessorUltrasound", nullptr},
        {DataType::FilteredOrbit, C::Any, "DataProcessorFOrbit", nullptr},
        {DataType::OrderSpectrum, C::DualChannel, "DataProcessorOrdFullSpecNew", nullptr},
        {DataType::OrderSpectrum, C::Any, "DataProcessorOrdSpecNew", nullptr},
        {DataType::Mcsa, C::Any, "DataProcessorMca", nullptr},
        {DataType::ComplexSmax, C::Any, "DataProcessorComplexSmax", nullptr},
        {DataType::Density, C::Any, "DataProcessorDensity", nullptr},
        {DataType::VexelPoint, C::Any, "DataProcessorVexel", nullptr},
        {DataType::VfdBearing, C::Any, "DataProcessorVfdBearing", nullptr},
        {DataType::VfdBearingSpec, C::Any, "DataProcessorVfdBearingSpec", nullptr},
        {DataType::OrderTime, C::Any, "DataProcessorOrdTime", nullptr},
        {DataType::OrderAnalyzer, C::Any, "DataProcessorOrdAnalyzer", nullptr},
    };
    return rows;
}

const ProcessorRow* find_processor_row(const k2200::DataCellTypeParam& cell, bool useSourceType) {
    // A min/max cell measures like its source; the cell's flag queries already
    // read the source type's member for it.
    DataType type = useSourceType ? cell.sourcetype : cell.type;
    if (type == DataType::MinMax) type = cell.sourcetype;
    for (const ProcessorRow& row : processor_table())
        if (row.type == type && holds(cell, row.condition)) return &row;
    return nullptr;
}

std::unique_ptr<DataProcessor> CreateDataProcessorByType(const k2200::DataBuffer* buffer, bool useSourceType) {
    if (!buffer) return nullptr;
    const ProcessorRow* row = find_processor_row(buffer->CellParams(), useSourceType);
    return row && row->make ? row->make() : nullptr;
}

bool ProcessorFactory::Initialise(DataProcessor& processor, k2200::DataBuffer* buffer, int* errorCode,
                                  Errors& errors, Errors* warnings, std::shared_ptr<ProcessorNaming> naming) {
    return processor.Init(buffer, 0, errorCode, errors, warnings, std::move(naming));
}

} // namespace SignalAnalysis
