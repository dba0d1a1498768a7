// Packet files left in the queue folder by an earlier run: whatever the folder
// holds, the queue takes up only whole readings (a u32 count of the bytes
// after it, then those bytes), fills on the newest packet it took up, and
// after a restart sends them, the readings stored meanwhile last and in their
// order, and leaves the folder empty once everything was confirmed. Input:
// entries of [kind byte][u16 length][bytes]; the kind picks the name
// (numbered packet file, other numbered name, no number, folder).
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/ByteOrder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const fs::path dir = fs::path(fuzz::work_dir()) / "queue";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    size_t at = 0;
    for (int n = 0; at + 3 <= size && n < 64; ++n) {
        const uint8_t kind = data[at];
        const size_t length = std::min<size_t>(plat::load_le<uint16_t>(data + at + 1), size - at - 3);
        const std::string bytes(reinterpret_cast<const char*>(data + at + 3), length);
        at += 3 + length;
        const std::string number = std::to_string(kind >> 2);
        switch (kind & 3) {
        case 0:
        case 1: {
            const fs::path file = dir / ((kind & 3) == 0 ? "file.packet." + number : "x" + number + "." + number);
            FILE* f = std::fopen(file.c_str(), "wb");
            if (f) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
            break;
        }
        case 2: {
            FILE* f = std::fopen((dir / ("junk" + number)).c_str(), "wb");
            if (f) std::fclose(f);
            break;
        }
        default: fs::create_directories(dir / ("sub." + number) / "inner", ec); break;
        }
    }
    k2200::OnlineQueueCfg& cfg = k2200::online_queue_cfg();
    cfg.SetDefaults();
    cfg.optimalPacket = 64;
    cfg.memoryPackets = 0;  // as the engine: what is stored survives the restart
    cfg.filePackets = 4;
    // Readings of 12 to 51 bytes: a few to a packet.
    const auto stored = [](uint32_t k) {
        std::vector<uint8_t> block(12 + (k * 13) % 40, uint8_t(k));
        plat::store_le<uint32_t>(block.data(), uint32_t(block.size() - 4));
        plat::store_le<uint32_t>(block.data() + 4, 0x51DEu);
        plat::store_le<uint32_t>(block.data() + 8, k);
        return block;
    };
    constexpr uint32_t kStored = 6;
    uint64_t dropped = 0;
    {
        k2200::OnlineQueue queue(false, dir.string());
        if (!queue.LogState()) fuzz::fail("packets lost track of at start-up");
        for (uint32_t k = 0; k < kStored; ++k) queue.Push(stored(k));
        // Its reporting worker holds it a moment after the start.
        k2200::OnlineQueueState state;
        int tries = 0;
        while (!queue.TryState(state)) {
            if (++tries > 1000000) fuzz::fail("the state of an idle queue never given");
            std::this_thread::yield();
        }
        dropped = state.droppedReadings;
        if (!queue.LogState()) fuzz::fail("packets lost track of while storing");
    }
    std::vector<std::vector<uint8_t>> sent;
    {
        k2200::OnlineQueue queue(false, dir.string());
        if (!queue.LogState()) fuzz::fail("packets lost track of at the restart");
        for (int guard = 0; guard < 200; ++guard) {
            std::vector<uint8_t> out;
            bool noActual = false, lost = false;
            queue.Pop(out, noActual, lost);
            if (out.empty()) break;
            size_t pos = 0;
            while (out.size() - pos >= 4) {
                const size_t rest = plat::load_le<uint32_t>(out.data() + pos);
                if (rest > out.size() - pos - 4) break;
                sent.emplace_back(out.begin() + std::ptrdiff_t(pos), out.begin() + std::ptrdiff_t(pos + 4 + rest));
                pos += 4 + rest;
            }
            if (pos != out.size()) fuzz::fail("an adopted packet ends inside a reading");
            queue.Return();
        }
        if (queue.GetSize() != 0) fuzz::fail("readings left after everything was sent");
    }
    // Once the packets are used up every later reading is dropped: the first
    // ones are kept, and come after everything that was left, in order.
    if (dropped > kStored) fuzz::fail("more readings dropped than stored");
    const size_t kept = kStored - size_t(dropped);
    if (sent.size() < kept) fuzz::fail("stored readings missing");
    for (size_t k = 0; k < kept; ++k)
        if (sent[sent.size() - kept + k] != stored(uint32_t(k))) fuzz::fail("a stored reading missing or out of order");
    if (!fs::is_empty(dir)) fuzz::fail("the queue folder keeps entries after everything was sent");
    cfg.SetDefaults();
    return 0;
}
