#pragma once
// Which data processor measures a cell: one table row per data type and
// condition, tried in order, the first matching row deciding. A row names its
// class and how to make it; a type no row names gets no processor instead of a
// wrong one. The engine holds the factory behind ProcessorFactory so that tests
// put fake processors in its place.
#include <memory>
#include <string>
#include <vector>

#include "core/params/ParamEnums.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessor;
class DataProcessorFactory;
class ProcessorNaming;

// The cell flag a row asks for.
enum class ProcessorCondition { Any, ByRevolutions, DualChannel, Zoom };

struct ProcessorRow {
    k2200::DataType type;
    ProcessorCondition condition;
    const char* className;
    // inner: the factory of processors that this one runs inside itself.
    std::unique_ptr<DataProcessor> (*make)(DataProcessorFactory* inner);
};

// The rows in the order they are tried.
const std::vector<ProcessorRow>& processor_table();

// The row that decides for the cell (a min/max cell through its source type);
// null when no row names the type.
const ProcessorRow* find_processor_row(const k2200::DataCellTypeParam& cell, bool useSourceType);

// The processor of the buffer's cell (or, with useSourceType, of its source
// type); null for a type that no row names.
// A processor that runs another inside (the density) makes that one through
// inner, or through this table when inner is null.
std::unique_ptr<DataProcessor> CreateDataProcessorByType(const k2200::DataBuffer* buffer, bool useSourceType,
                                                         DataProcessorFactory* inner = nullptr);

// The engine's seam: makes and initialises processors.
// Inner processors (the density's) are made and initialised through the
// same two calls, so a replaced factory also decides those.
class ProcessorFactory {
public:
    using Errors = std::vector<std::string>;
    ProcessorFactory();
    virtual ~ProcessorFactory();
    ProcessorFactory(const ProcessorFactory&) = delete;
    ProcessorFactory& operator=(const ProcessorFactory&) = delete;

    virtual std::unique_ptr<DataProcessor> Create(const k2200::DataBuffer* buffer, bool useSourceType);
    // DataProcessor::Init with flag 0.
    virtual bool Initialise(DataProcessor& processor, k2200::DataBuffer* buffer, int* errorCode, Errors& errors,
                            Errors* warnings, std::shared_ptr<ProcessorNaming> naming);

    // This factory as the processors see it: Create, then Initialise.
    DataProcessorFactory& Inner() { return *inner_; }

private:
    std::unique_ptr<DataProcessorFactory> inner_;
};

} // namespace SignalAnalysis
