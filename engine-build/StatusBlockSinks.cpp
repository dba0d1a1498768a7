/*
 * Carries the engine's status records into named shared memory. SharedBlockWriter owns one block
 * from creation to release; the card sink and the multiplexer sink each hold a writer and hand it
 * a fixed-size byte array. install_status_blocks only registers factories, so it has to run before
 * a multiplexer board is built: the board asks for its sink once, in its constructor.
 */
#include "engine-build/StatusBlockSinks.h"

#include "core/text/Format.h"
#include "engine/boards/MultiplexerBoard.h"
#include "online/SharedMemBlock.h"
#include "platform/ByteOrder.h"

namespace k2200 {

SharedBlockWriter::SharedBlockWriter(const std::string& name, int32_t capacity)
    : block_(std::make_unique<SharedMemBlock>(name)) {
    block_->Create(capacity);
}

SharedBlockWriter::~SharedBlockWriter() { block_->Release(); }

bool SharedBlockWriter::Write(const uint8_t* data, int32_t length) {
    // When the reopening fails, the write is skipped and the caller gets false.
    return block_->ReopenForWrite() && block_->Write(data, length);
}

CardStatusBlockSink::CardStatusBlockSink(int32_t cardNumber)
    : writer_(format("%s%d", kBaseName, cardNumber), int32_t(kBlockSize)) {}

bool CardStatusBlockSink::Write(const Block& block) { return writer_.Write(block.data(), int32_t(block.size())); }

std::array<uint8_t, 16> multiplexer_block_bytes(const std::array<int32_t, 4>& record) {
    std::array<uint8_t, 16> bytes{};
    // Element i lands at byte 4 * i, low byte first: a position of 5 in record[3] gives 05 00 00
    // 00 at bytes 12 to 15.
    for (size_t i = 0; i < record.size(); ++i) plat::store_le<int32_t>(bytes.data() + 4 * i, record[i]);
    return bytes;
}

namespace {

class MultiplexerBlockSink final : public MultiplexerStatusSink {
public:
    MultiplexerBlockSink() : writer_("K5800_MULTIPLEXER", 16) {}
    void Write(const std::array<int32_t, 4>& record) override {
        const std::array<uint8_t, 16> bytes = multiplexer_block_bytes(record);
        // The interface returns nothing, so a failed write is dropped; the next switch sends the
        // whole record again.
        writer_.Write(bytes.data(), int32_t(bytes.size()));
    }

private:
    SharedBlockWriter writer_;
};

} // namespace

void install_status_blocks() {
    SetStatusBlockSinkFactory(
        [](int32_t card) -> std::shared_ptr<StatusBlockSink> { return std::make_shared<CardStatusBlockSink>(card); });
    SetMultiplexerStatusSinkFactory(
        []() -> std::shared_ptr<MultiplexerStatusSink> { return std::make_shared<MultiplexerBlockSink>(); });
}

void uninstall_status_blocks() {
    SetStatusBlockSinkFactory(nullptr);
    SetMultiplexerStatusSinkFactory(nullptr);
}

} // namespace k2200
