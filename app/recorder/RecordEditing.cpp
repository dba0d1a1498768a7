/*
 * Holds the data behind the record settings dialog and copies a span of blocks from one record to
 * another. The dialog works on its own copies, from which its parameter rows are built, so the
 * caller must read the results back. The copy first writes the target's settings and header, then
 * moves blocks and preview entries in step, and closes with the tail.
 */
#include "app/recorder/RecordEditing.h"

#include <climits>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/recordings/ProjectRecorder.h"
#include "settings/instrument/Instrument.h"

void RecordParamsDlg::Load(const k2200::SignalSourceSettings& source, const k2200::RecordSettings& record) {
    instrumentConditions_ = Instrument::Global().CreateParamsConditions(false);
    // Without instrument conditions an empty set stands in, since the next line dereferences the
    // pointer.
    if (!instrumentConditions_) instrumentConditions_ = std::make_shared<k2200::ParamsConditions>();
    Load(source, record, k2200::DataCellTypeParam::MakeRecorderConditions(*instrumentConditions_));
}

void RecordParamsDlg::Load(const k2200::SignalSourceSettings& source, const k2200::RecordSettings& record,
                           const k2200::RecordParamsConditions& conditions) {
    source_ = source;
    record_ = record;
    conditions_ = conditions;
}

void RecordParamsDlg::BuildParams(k2200::ParamList& out) { out = record_.BuildParamList(source_, conditions_); }

bool CopyRecordBlocks(k2200::ProjectRecorder& source, k2200::ProjectRecorder& target, int64_t first, int64_t last,
                      const std::function<void(int64_t block)>& progress) {
    if (!source.IsOpen() || !target.IsOpen()) return false;
    // An empty span copies nothing, which is no saved selection.
    if (first < 0 || last < first || last >= source.GetBlockCount()) return false;
    const k2200::RecordingHeader& header = source.GetHeader();
    target.SetSignalSourceSettings(&header.requested);
    target.SetRecordSettings(&header.configured);
    if (target.BeginRecording(header.setup, source.GetBlockTime(first), header.setup.bias) != k2200::RC_OK)
        return false;
    const int64_t blockSize = header.setup.GetBlockSize();
    const uint32_t entrySize = source.GetPreviewEntrySize();
    if (blockSize <= 0 || blockSize > INT32_MAX) return false;
    // Both source files must stand at the same block before the loop, which reads them
    // sequentially.
    bool ok = source.OpenDataFile() == k2200::RC_OK && source.OpenPreviewFile() == k2200::RC_OK &&
              source.SeekBlock(first) && source.SeekPreview(first);
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    std::vector<uint8_t> entry(entrySize);
    for (int64_t i = first; ok && i <= last; ++i) {
        ok = source.ReadData(block.data(), uint32_t(blockSize)) == k2200::RC_OK &&
             (entrySize == 0 || source.ReadPreview(entry.data(), entrySize)) &&
             target.WriteData(block.data(), uint32_t(blockSize)) &&
             (entrySize == 0 || target.WritePreview(entry.data(), entrySize));
        if (ok && progress) progress(i);
    }
    source.CloseDataFile();
    source.ClosePreviewFile();
    target.WriteTail(source.GetTail());
    return ok;
}
