/*
 * Builds a recorder cell and runs one measuring engine over it, blocking the calling thread until
 * the engine thread ends or the time is up. The caller passes the buffer from MakeRecorderCell to
 * MeasureOneCell and finds the result in that buffer afterwards. The engine lives just for that
 * one call.
 */
#include "engine/recordings/RecorderRun.h"

#include <chrono>
#include <thread>
#include <variant>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "engine/meas/MeasEngine.h"

namespace SignalAnalysis {

std::unique_ptr<k2200::DataBuffer> MakeRecorderCell(uint32_t itemId, float minutes, int32_t fs) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = itemId;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(k2200::DataType::Record, 0, true);
    auto* p = std::get_if<k2200::RecordParams>(&cell.params);
    // The params are a variant, so this gives null when SetType left another alternative in it.
    if (!p) return nullptr;
    p->recording.length = minutes;
    p->source.acEnabled = {true, false, false, false};
    p->source.fs = fs;
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    // The factory gets the cell parameters alone; SetItem hands the buffer the whole item with its
    // id.
    if (buffer) buffer->SetItem(item);
    return buffer;
}

bool MeasureOneCell(EngineInstrument& instrument, k2200::DataBuffer* buffer, int32_t timeoutMs, std::string& error) {
    std::vector<std::string> errors, warnings;
    // Returns false so that a failing step can return it directly. The last engine message, if
    // there is one, follows the step's own text.
    auto fail = [&](const std::string& what) {
        error = errors.empty() ? what : what + ": " + errors.back();
        return false;
    };
    MeasEngine engine(instrument);
    if (!engine.Init(errors, "set", nullptr)) return fail("engine set-up failed");
    int32_t code = 0;
    if (!engine.AddMeas(buffer, {buffer}, code, errors, warnings))
        return fail(std::string("measurement refused (") + buffer_error_name(code) + ")");
    if (!engine.EndInitialisation(errors, false)) return fail("engine initialisation failed");
    if (!engine.StartMeasuring()) return fail("measuring could not be started");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (engine.IsThreadRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool ended = !engine.IsThreadRunning();
    // Reached on a timeout: the engine thread must be told to stop before Close.
    if (!ended) engine.Stop(false, false);
    engine.Close();
    return ended || fail("the measurement did not end in time");
}

} // namespace SignalAnalysis
