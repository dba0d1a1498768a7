/*
 * Passes each read straight on to the underlying data buffer and keeps no results between calls.
 * The getters do not call Lock themselves, so a caller that needs values, line count and spacing
 * to belong together holds Lock across all the reads and then calls Unlock.
 */
#include "processing/processors/DataBufferView.h"

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"

namespace SignalAnalysis {

void DataBufferView::Lock() { buffer_.Lock(); }
void DataBufferView::Unlock() { buffer_.Unlock(); }
bool DataBufferView::HasData() const { return buffer_.hasData; }
const k2200::MeasHeader& DataBufferView::CurrentHeader() const { return buffer_.CurrentHeader(); }
const double* DataBufferView::SpectrumValues() const { return buffer_.GetSignalData(); }
int32_t DataBufferView::LineCount() const { return int32_t(buffer_.ValueCount()); }
double DataBufferView::LineSpacing() const { return buffer_.GetLineSpacing(); }
double DataBufferView::FrequencyShift() const { return buffer_.CurrentParams().GetFrequencyShift(); }
int32_t DataBufferView::WindowKind() const { return buffer_.CurrentParams().GetWindowKind(); }

} // namespace SignalAnalysis
