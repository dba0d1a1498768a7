#pragma once
// Editing of records outside a recording: the record settings dialog (what
// the next recording of a record captures), the copy of a span of blocks into
// another record, and the names and numbers the recorder's commands ask for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordParamsConditions.h"
#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSettings.h"
#include "ui/paramdlg/ParamsDlg.h"

namespace k2200 {
class ProjectRecorder;
}

// The record settings dialog: the rows of the recorder's parameter list over
// copies of a record's source settings and trigger block, under the record
// conditions of the instrument.
class RecordParamsDlg : public ParamsNewDlg {
public:
    // Copies both blocks and takes the instrument's record conditions.
    void Load(const k2200::SignalSourceSettings& source, const k2200::RecordSettings& record);
    // The same under given conditions (tests, other instruments).
    void Load(const k2200::SignalSourceSettings& source, const k2200::RecordSettings& record,
              const k2200::RecordParamsConditions& conditions);
    const k2200::SignalSourceSettings& GetRecordSettings() const { return source_; }
    const k2200::RecordSettings& GetTriggerBlock() const { return record_; }

    void BuildParams(k2200::ParamList& out) override;

private:
    k2200::SignalSourceSettings source_;
    k2200::RecordSettings record_;
    // The instrument's conditions stay while the rows use their texts.
    std::shared_ptr<k2200::ParamsConditions> instrumentConditions_;
    k2200::RecordParamsConditions conditions_;
};

// Copies blocks first..last (inclusive) of an open source record into an open
// target record: the target takes the source's settings with the start time
// of the first block, every raw block and its preview entry, and the source's
// tail. False when either is not open, the span is empty or lies beyond the
// source's blocks, or a read or write fails (the target may then hold part of
// the span: the caller deletes it). progress (may be null) gets each block done.
bool CopyRecordBlocks(k2200::ProjectRecorder& source, k2200::ProjectRecorder& target, int64_t first, int64_t last,
                      const std::function<void(int64_t block)>& progress = {});
