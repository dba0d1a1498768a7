/*
 * Passes reads and writes on to a device and keeps the text of the first failure. Both transfers
 * zero the count and report through SetError, WriteString builds on WriteSome, and the lock guards
 * the text and the flag shared with the reading thread.
 */
#include "engine/comm/CommThread.h"

#include "engine/comm/CommDev.h"

bool CommThread::ReadSome(void* buffer, uint32_t size, uint32_t& count) {
    count = 0;
    if (!device_) {
        SetError("Error read");
        return false;
    }
    if (device_->Read(buffer, size, count)) return true;
    SetError("Error read");
    return false;
}

bool CommThread::WriteSome(const void* data, uint32_t size, uint32_t& count) {
    count = 0;
    if (!device_) {
        SetError("Error write");
        return false;
    }
    if (device_->Write(data, size, count)) return true;
    SetError("Error write");
    return false;
}

bool CommThread::WriteString(const std::string& text) {
    uint32_t count = 0;
    const uint32_t length = static_cast<uint32_t>(text.size());
    const bool ok = WriteSome(text.data(), length, count);
    // A short write is an error even if WriteSome succeeded: 4 of 10 bytes gives false. After a
    // failed WriteSome its "Error write" stays, since SetError keeps the first text.
    if (count < length) {
        SetError("Error write timeout");
        return false;
    }
    return ok;
}

void CommThread::SetError(const std::string& text) {
    std::string message = text;
    // Status names are plain ASCII, the same in every code page.
    if (device_ && !device_->IsOk()) message += "\n" + device_->GetErrorText();
    std::lock_guard guard(lock_);
    if (!ok_) return;
    if (errorText_.empty()) errorText_ = message;
    ok_ = false;
}

std::string CommThread::GetErrorText() const {
    std::lock_guard guard(lock_);
    return errorText_;
}

bool CommThread::IsOk() const {
    std::lock_guard guard(lock_);
    return ok_;
}
