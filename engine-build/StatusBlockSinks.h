#pragma once
// The engine's status blocks in shared memory, for the service: one block per
// measurement card ("K5800_CARD%d", 33 bytes) written through the card
// status's sink, and the multiplexer block ("K5800_MULTIPLEXER", 16 bytes).
// Each block is created with its capacity when its owner appears, written
// with the writer's reopening rule, and marked not valid when its owner goes,
// so a reader that still maps it sees it given up. The blocks are
// owner/group-only (0660), never open to every user.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "settings/instrument/InstrumentStatus.h"

namespace k2200 {

class SharedMemBlock;

class SharedBlockWriter {
public:
    // Creates (or joins) the block with the capacity; a failed creation
    // leaves the writer trying again at each write.
    SharedBlockWriter(const std::string& name, int32_t capacity);
    // Marks the block not valid and closes it.
    ~SharedBlockWriter();
    SharedBlockWriter(const SharedBlockWriter&) = delete;
    SharedBlockWriter& operator=(const SharedBlockWriter&) = delete;

    // False when the block cannot be opened for writing or the write fails.
    bool Write(const uint8_t* data, int32_t length);

private:
    std::unique_ptr<SharedMemBlock> block_;
};

class CardStatusBlockSink final : public StatusBlockSink {
public:
    static constexpr const char* kBaseName = "K5800_CARD";
    explicit CardStatusBlockSink(int32_t cardNumber);
    bool Write(const Block& block) override;

private:
    SharedBlockWriter writer_;
};

// The multiplexer's record {format 2, link state, answer code, position},
// little-endian.
std::array<uint8_t, 16> multiplexer_block_bytes(const std::array<int32_t, 4>& record);

// Installs the card blocks' sink factory and the multiplexer's publisher;
// uninstall puts both back to none.
void install_status_blocks();
void uninstall_status_blocks();

} // namespace k2200
