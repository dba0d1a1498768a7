/*
 * Records a cell's signal by creating a recording in the item's folder and letting a writer fill
 * it. Prepare checks the buffer, BeginMeasuring settles the folder and initialises the writer, and
 * the first AfterBlock opens the recording and binds the writer to it before the first write. From
 * then on ProcessBlock steps the writer and AfterBlock writes, until the writer reports that it is
 * finished. The flags opened, openFailed and finished carry this state from block to block.
 */
#include "processing/processors/DataProcessorRecord.h"

#include <cstdio>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/recordings/ProjectRecorder.h"
#include "processing/processors/RecordingTarget.h"
#include "system/utils/ServiceSlot.h"

namespace SignalAnalysis {

namespace {

const k2200::RecordParams* record_params(const k2200::DataBuffer* b) {
    // Null stands both for a missing buffer and for a cell whose parameters are of another kind.
    return b ? std::get_if<k2200::RecordParams>(&b->CellParams().params) : nullptr;
}

// The slot 0-3 of a global channel number in the cell's group of four; -1
// outside it.
int slot_of(const k2200::SignalSourceSettings& s, uint8_t channel) {
    // Group 2 covers channels 8 to 11, so channel 10 gives slot 2 and channel 12 gives -1.
    const int first = int(s.group) * 4;
    return channel >= first && channel < first + 4 ? channel - first : -1;
}

} // namespace

DataProcessorRecord::DataProcessorRecord(RecordWriterFactory factory) : writerFactory(std::move(factory)) {}

DataProcessorRecord::~DataProcessorRecord() {
    if (writer) writer->Close();
}

// Zero-padded fields from year down to millisecond make names sort by time, as in
// 2024_03_05_07_08_09_042. Two times within one millisecond give the same name, which
// OpenRecording has to resolve.
std::string DataProcessorRecord::TimeName(plat::FileTime t) {
    plat::SystemTime st;
    plat::filetime_to_systemtime(t, st);
    char name[64];
    std::snprintf(name, sizeof name, "%04d_%02d_%02d_%02d_%02d_%02d_%03d", st.year, st.month, st.day, st.hour,
                  st.minute, st.second, st.milliseconds);
    return name;
}

bool DataProcessorRecord::UsesAcChannel(uint8_t channel) const {
    const k2200::RecordParams* p = record_params(buffer);
    if (!p) return false;
    const int slot = slot_of(p->source, channel);
    if (slot >= 0 && p->source.acEnabled[size_t(slot)]) return true;
    // An amplitude trigger needs its channel even when that channel is not enabled: in group 1
    // with trigger channel 2, channel 6 counts as used.
    return p->recording.triggerMode == k2200::QR7_RecorderTrigger::Amplitude &&
           slot_of(p->source, channel) == int(p->recording.triggerChannel);
}

bool DataProcessorRecord::UsesDcChannel(uint8_t channel) const {
    const k2200::RecordParams* p = record_params(buffer);
    if (!p) return false;
    const int slot = slot_of(p->source, channel);
    // The slot is tested first because -1 cast to size_t would index far outside the array.
    return slot >= 0 && p->source.dcEnabled[size_t(slot)];
}

void DataProcessorRecord::ProcessBlock() {
    if (writer && !finished) writer->Step();
}

// Not before its writer exists: a recorder that has not begun is not done.
bool DataProcessorRecord::HasFinishedReading() const { return finished && writer && writer->IsFinished(); }

bool DataProcessorRecord::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    // The cast gives null for a null buffer or another type. BeginRecording dereferences the
    // record parameters without a test of its own and relies on this check.
    recordBuffer = dynamic_cast<k2200::DataBufferRecord*>(buf);
    if (!recordBuffer || !record_params(buf)) {
        errors.push_back("wrong buffer type");
        return false;
    }
    return true;
}

void DataProcessorRecord::FreeBuffers() {
    // The writer is closed but kept, since HasFinishedReading still asks it for its state. The
    // destructor closes it again, so Close must accept a repeated call.
    if (writer) writer->Close();
}

bool DataProcessorRecord::BeginMeasuring(int) {
    Errors errors;
    const bool ok = BeginRecording(&errors);
    for (const std::string& e : errors) {
        k2200::app_log().Logf(0, "DataProcessorRecord: %s", e.c_str());
        WriteLog(e.c_str());
    }
    return ok;
}

bool DataProcessorRecord::BeginRecording(Errors* errors) {
    auto fail = [&](const std::string& text) {
        if (errors) errors->push_back(text);
        return false;
    };
    if (!buffer || !recordBuffer) return fail("no buffer");
    // Once a recording has been opened, a restart keeps the folder and the finished flag and only
    // initialises the writer again.
    if (!opened) {
        finished = false;
        const RecordingTargetValues where = RecordingTarget::Get();
        if (where.directory.empty()) return fail("rec dir not specified");
        char line[1024];
        if (!k2200::path_exists(where.directory)) {
            std::snprintf(line, sizeof line, "%s not exists", where.directory.c_str());
            return fail(line);
        }
        // The item's own folder: its id, never its display name.
        target = k2200::records_item_dir(where.directory, buffer->ItemId());
        if (!k2200::ensure_dir(target)) {
            std::snprintf(line, sizeof line, "%s not created", target.c_str());
            return fail(line);
        }
        // A user's name is one plain folder name inside it.
        if (!where.name.empty() && !k2200::is_safe_name(where.name)) {
            const std::string joined = target + "/" + where.name;
            std::snprintf(line, sizeof line, "%s not created", joined.c_str());
            return fail(line);
        }
    }
    const k2200::RecordParams* p = record_params(buffer);
    // One writer for the processor's life: a restart keeps its binding.
    if (!writer) {
        // The factory given to the constructor takes precedence over the installed one.
        const RecordWriterFactory installed = writerFactory ? writerFactory : GetRecordWriterFactory();
        writer = installed ? installed() : nullptr;
    }
    // With no factory, or one that returned null, this stands in, so later code can use the writer
    // without a test.
    if (!writer) writer = std::make_unique<NullRecordWriter>();
    return writer->Init(recordBuffer, blockFormat, p->recording, p->source);
}

plat::FileTime DataProcessorRecord::BlockTime() const { return modul ? modul->GetBlockTime() : header.startTime; }

bool DataProcessorRecord::OpenRecording() {
    const k2200::RecordParams* p = record_params(buffer);
    recorder = std::make_unique<k2200::ProjectRecorder>();
    const std::string wanted = RecordingTarget::Get().name;
    std::string name;
    if (!wanted.empty()) {
        // A chosen name gets one try and any error ends it; only names made from the time move on
        // to a free one.
        if (k2200::ProjectRecorder::CreateRecording(target, wanted) != 0) return false;
        name = wanted;
    } else {
        plat::FileTime t = BlockTime();
        for (;;) {
            name = TimeName(t);
            const auto code = k2200::ProjectRecorder::CreateRecording(target, name);
            if (code == 0) break;
            if (code != 9) return false;
            // File times count units of 100 ns, so 10000 is the smallest step sure to change the
            // name, for example from 042 to 043 at its end.
            t += 10000;  // the name exists: one millisecond on
        }
    }
    if (recorder->Open(target, name) != 0) return false;
    recorder->SetRecordSettings(&p->recording);
    recorder->SetSignalSourceSettings(&p->source);
    // The writer gets a plain pointer while this processor keeps ownership, so the recorder must
    // live as long as the writer uses it.
    writer->Bind(recorder.get());
    recordingName = name;
    return true;
}

void DataProcessorRecord::AfterBlock() {
    if (finished || !writer) return;
    if (!opened) {
        // Set before the attempt, so a failed open is logged once and not repeated with every
        // block.
        opened = true;
        openFailed = !OpenRecording();
        if (openFailed) {
            k2200::app_log().Logf(0, "DataProcessorRecord: recording in %s not opened", target.c_str());
            WriteLog("recording not opened");
        }
    }
    if (openFailed) return;
    const uint32_t headerBlocks = buffer->GetRecordDuration() > 0 ? 1 : 0;
    writer->Write(BlockTime(), headerBlocks);
    // Asked after the write, so the block that completes the recording is still part of it.
    if (writer->IsFinished()) {
        FreeBuffers();
        finished = true;
    }
}

namespace {

utils::ServiceSlot<RecordWriterFactory>& installed_record_writer_factory() {
    static utils::ServiceSlot<RecordWriterFactory> slot;
    return slot;
}

} // namespace

void SetRecordWriterFactory(RecordWriterFactory factory) {
    // An empty function is stored as null, which removes the installed factory.
    installed_record_writer_factory().Set(factory ? std::make_shared<RecordWriterFactory>(std::move(factory)) : nullptr);
}

RecordWriterFactory GetRecordWriterFactory() {
    const auto f = installed_record_writer_factory().Get();
    return f ? *f : RecordWriterFactory();
}

} // namespace SignalAnalysis
