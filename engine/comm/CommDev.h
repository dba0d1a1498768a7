#pragma once
// A byte channel of the calibration bench's link: open by name, close, read
// and write blocks, and a sticky status with its text. The first failure stays
// visible (later reads, writes and setters refuse at once) until the next open.
#include <cstdint>
#include <string>

class CommDev {
public:
    virtual ~CommDev() = default;

    virtual bool IsOk() const = 0;
    virtual uint32_t GetError() const = 0;
    virtual std::string GetErrorText() const = 0;
    virtual bool Open(const std::string& name) = 0;
    virtual bool Close() = 0;
    // count receives the bytes read (fewer than size when the time-out ran out).
    virtual bool Read(void* buffer, uint32_t size, uint32_t& count) = 0;
    virtual bool Write(const void* data, uint32_t size, uint32_t& count) = 0;

    // The name given to the last open.
    const std::string& Name() const { return name; }

protected:
    std::string name;
};
