#pragma once
// The abstract byte stream under every binary reader and writer. Streams never
// throw: an operation returns false and leaves a shared result code in
// lastResult; a successful operation leaves the code unchanged.
#include <cstdint>

#include "platform/ResultCodes.h"

namespace k2200 {

class Stream {
public:
    virtual ~Stream() = default;

    virtual bool Write(const void* data, uint32_t length) = 0;
    virtual bool Read(void* data, uint32_t length) = 0;
    virtual int64_t Size() = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual bool Skip(int64_t delta) = 0;
    virtual bool SeekFromEnd(int64_t delta) = 0;
    virtual bool Rewind() = 0;
    virtual int64_t Tell() = 0;
    virtual bool Truncate(int64_t size) = 0;

    ResultCode lastResult = RC_OK;

protected:
    bool Fail(ResultCode code) {
        lastResult = code;
        return false;
    }
};

} // namespace k2200
