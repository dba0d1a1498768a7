#include "online/SharedMemBlock.h"

#include <cerrno>
#include <cstring>

#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

bool name_fits(const std::string& name) { return !name.empty() && name.size() <= SharedMemBlock::kMaxNameLength; }

// The two objects of a block are these in front of its name: what the names
// are made with is what RemoveAll looks for, so no block of any name is missed.
constexpr const char* kDataKind = "SharedBroltData-";
constexpr const char* kMutexKind = "SharedBroltMutex-";

} // namespace

std::string SharedMemBlock::DataObjectName(const std::string& name) {
    return name_fits(name) ? plat::shared_object_name(kDataKind + name) : std::string();
}

std::string SharedMemBlock::MutexObjectName(const std::string& name) {
    return name_fits(name) ? plat::shared_object_name(kMutexKind + name) : std::string();
}

int SharedMemBlock::RemoveAll() {
    int removed = 0;
    for (const char* kind : {kDataKind, kMutexKind})
        for (const std::string& object : plat::SharedObject::Named(kind))
            if (plat::SharedObject::Unlink(object)) ++removed;
    return removed;
}

SharedMemBlock::SharedMemBlock(const std::string& name) : dataName_(DataObjectName(name)) {
    const std::string mutexName = MutexObjectName(name);
    if (!dataName_.empty() && !mutexName.empty()) {
        mutex_ = std::make_unique<plat::NamedMutex>(mutexName);
        if (!mutex_->IsUsable()) mutex_.reset();
    }
}

SharedMemBlock::~SharedMemBlock() { Close(); }

int SharedMemBlock::LockTakeOvers() const { return mutex_ ? mutex_->TakeOvers() : 0; }

bool SharedMemBlock::Lock() { return mutex_ && mutex_->Lock(); }

bool SharedMemBlock::Unlock() { return mutex_ && mutex_->Unlock(); }

bool SharedMemBlock::Exists() const { return plat::SharedObject::Exists(dataName_); }

int32_t SharedMemBlock::HeaderField(int32_t offset) const { return plat::load_le<int32_t>(view_.Data() + offset); }

void SharedMemBlock::SetHeaderField(int32_t offset, int32_t value) {
    plat::store_le<int32_t>(view_.Data() + offset, value);
}

bool SharedMemBlock::PeekField(int32_t offset, int32_t& value) const {
    plat::SharedObject object;
    if (!object.Open(dataName_, false)) return false;
    const plat::SharedMapping header = object.Map(kHeaderSize, false);
    if (!header) return false;
    value = plat::load_le<int32_t>(header.Data() + offset);
    return true;
}

// Maps the whole block after checking its header: the capacity must be at
// least 0 and lie within the object, or a damaged or foreign header would map
// beyond it. Callers hold the lock when they have one.
bool SharedMemBlock::MapWhole(bool write) {
    view_.Unmap();
    const int64_t objectSize = object_.Size();
    const plat::SharedMapping header = object_.Map(kHeaderSize, false);
    if (!header || objectSize < kHeaderSize) return false;
    const int32_t capacity = plat::load_le<int32_t>(header.Data() + kCapacityOffset);
    if (capacity < 0 || static_cast<int64_t>(capacity) + kHeaderSize > objectSize) return false;
    view_ = object_.Map(static_cast<size_t>(capacity) + kHeaderSize, write);
    return static_cast<bool>(view_);
}

bool SharedMemBlock::Create(int32_t capacity) {
    Close();
    if (capacity < 0 || dataName_.empty()) return false;
    // Held from the creation of the object until its header and data are
    // written, so the other side sees no block or an initialised one; two
    // creators racing meet here too. Without a mutex the creation goes on.
    const bool locked = Lock();
    bool ok = false;
    if (object_.CreateNew(dataName_, static_cast<size_t>(capacity) + kHeaderSize)) {
        view_ = object_.Map(static_cast<size_t>(capacity) + kHeaderSize, true);
        if (view_) {
            SetHeaderField(kValidOffset, 1);
            SetHeaderField(kCapacityOffset, capacity);
            SetHeaderField(kLengthOffset, 0);
            std::memset(view_.Data() + kHeaderSize, 0, static_cast<size_t>(capacity));
            ok = true;
        }
    } else if (errno == EEXIST && object_.Open(dataName_, true) && MapWhole(true)) {
        // Joining: the block keeps its data and length.
        ok = HeaderField(kCapacityOffset) == capacity;
        if (ok && HeaderField(kValidOffset) == 0) SetHeaderField(kValidOffset, 1);
    }
    if (ok) {
        mode_ = kModeReadWrite;
    } else {
        Close();
    }
    if (locked) Unlock();
    return ok;
}

bool SharedMemBlock::Open(int32_t mode, bool force) {
    if (mode < kModeRead || mode > kModeReadWrite || !Exists()) return false;
    const bool write = mode != kModeRead;
    const bool locked = Lock();
    bool ok = true;
    if (!object_.IsOpen() || (write && !view_.Writable() && object_.IsOpen())) {
        view_.Unmap();
        ok = object_.Open(dataName_, write);
    }
    ok = ok && MapWhole(write);
    if (!ok) {
        Close();
    } else if (force) {
        if (write && HeaderField(kValidOffset) == 0) SetHeaderField(kValidOffset, 1);
        mode_ = mode;
    } else if (HeaderField(kValidOffset) == 0) {
        Close();
        ok = false;
    } else {
        mode_ = mode;
    }
    if (locked) Unlock();
    return ok;
}

bool SharedMemBlock::Close() {
    view_.Unmap();
    object_.Close();
    mode_ = kModeClosed;
    return true;
}

bool SharedMemBlock::Release() {
    if (!Exists()) return false;
    const bool locked = Lock();
    bool ok = false;
    if (view_ && view_.Writable()) {
        SetHeaderField(kValidOffset, 0);
        ok = true;
    } else {
        Close();
        if (object_.Open(dataName_, true) && MapWhole(true) && HeaderField(kValidOffset) != 0) {
            SetHeaderField(kValidOffset, 0);
            ok = true;
        }
    }
    Close();
    if (locked) Unlock();
    return ok;
}

int32_t SharedMemBlock::IsValid() {
    if (!Exists() || !Lock()) return 0;
    int32_t valid = 0;
    if (view_) {
        valid = HeaderField(kValidOffset);
        if (valid == 0) Close();
    } else if (!PeekField(kValidOffset, valid)) {
        valid = 0;
    }
    Unlock();
    return valid;
}

// no program calls this: every reader sizes its read by its own record; the block keeps it beside its data length
int32_t SharedMemBlock::GetCapacity() {
    if (!Exists() || !Lock()) return 0;
    int32_t value = 0;
    if (view_) {
        value = HeaderField(kCapacityOffset);
    } else {
        int32_t valid = 0;
        if (!PeekField(kValidOffset, valid) || valid == 0 || !PeekField(kCapacityOffset, value)) value = 0;
    }
    Unlock();
    return value;
}

int32_t SharedMemBlock::GetDataLength() {
    if (!Exists() || !Lock()) return 0;
    int32_t value = 0;
    if (view_) {
        value = HeaderField(kLengthOffset);
    } else {
        int32_t valid = 0;
        if (!PeekField(kValidOffset, valid) || valid == 0 || !PeekField(kLengthOffset, value)) value = 0;
    }
    Unlock();
    return value;
}

uint8_t* SharedMemBlock::GetData() {
    if (!view_ || IsValid() == 0 || !view_) return nullptr;
    return view_.Data() + kHeaderSize;
}

bool SharedMemBlock::Read(void* buffer, int32_t& length) {
    if (!view_) return false;
    if (IsValid() == 0) {
        length = 0;
        return false;
    }
    if (!Lock()) return false;
    // The stored length is kept within the mapped data whatever the other
    // side wrote there.
    const int32_t capacity = static_cast<int32_t>(view_.Size()) - kHeaderSize;
    int32_t stored = HeaderField(kLengthOffset);
    if (stored < 0) stored = 0;
    if (stored > capacity) stored = capacity;
    if (length < 0) length = 0;
    if (length > stored) length = stored;
    if (length > 0) std::memcpy(buffer, view_.Data() + kHeaderSize, static_cast<size_t>(length));
    Unlock();
    return true;
}

bool SharedMemBlock::Write(const void* data, int32_t length) {
    if (!view_ || !view_.Writable()) return false;
    const int32_t capacity = static_cast<int32_t>(view_.Size()) - kHeaderSize;
    if (length < 0 || length > capacity) return false;
    if (IsValid() == 0 || !Lock()) return false;
    SetHeaderField(kLengthOffset, length);
    if (length > 0) std::memcpy(view_.Data() + kHeaderSize, data, static_cast<size_t>(length));
    Unlock();
    return true;
}

bool SharedMemBlock::ReopenForWrite() {
    if (mode_ == kModeWrite || mode_ == kModeReadWrite) return true;
    Close();
    return Open(kModeReadWrite, false) || Open(kModeWrite, false);
}

bool SharedMemBlock::ReopenForRead() {
    if (mode_ == kModeRead || mode_ == kModeReadWrite) return true;
    if (mode_ == kModeClosed && !Exists()) {
        Close();
        return false;
    }
    Close();
    return Open(kModeReadWrite, false) || Open(kModeRead, false);
}

} // namespace k2200
