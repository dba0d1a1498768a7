/*
 * Turns a tree of condition values into a byte sequence of frames and reads such a sequence back.
 * Serialize and Copy take the lock, call Update and then emit their own frame. A parent's Update
 * runs the same operation on each child first, so one call on the root refreshes and writes the
 * whole tree bottom up. ReadCopiedValues undoes this frame by frame and matches values by node id
 * alone, so the tree's shape is not needed for reading. The iterator only walks the nodes: it
 * takes no lock and refreshes nothing.
 */
#include "core/buffers/VexelValueNode.h"

#include <cstring>

#include "core/buffers/ResultBuffers.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// Frame writes these signs and ReadCopiedValues compares against the same constants, so a changed
// sign makes frames stored earlier unreadable.
constexpr char kStartSign[4] = {'b', 'r', 'l', 't'};
constexpr char kEndSign[4] = {'t', 'l', 'r', 'b'};

}  // namespace

VexelValueNode::VexelValueNode(int32_t id, std::string name)
    : id_(id), name_(std::move(name)), lock_(std::make_shared<std::recursive_mutex>()) {}

std::vector<uint8_t> VexelValueNode::Frame() const {
    std::vector<uint8_t> frame;
    frame.reserve(kFrameSize);
    frame.insert(frame.end(), kStartSign, kStartSign + 4);
    uint8_t id[4];
    plat::store_le<int32_t>(id, id_);
    frame.insert(frame.end(), id, id + 4);
    StreamMem out;
    out.OpenVector(&frame);
    // The sign and the id already fill bytes 0 to 7, so the block has to start at offset 8;
    // writing from offset 0 would overwrite them.
    out.Seek(static_cast<int64_t>(frame.size()));
    values_.OutputCopy().WriteBlock(out);
    frame.insert(frame.end(), kEndSign, kEndSign + 4);
    return frame;
}

const VexelNodeValues* VexelValueNode::Serialize(Stream& stream) {
    std::lock_guard guard(*lock_);
    // The child locks the same mutex again on this thread, because AddChild gave it this node's
    // lock. That is why the mutex is recursive; a plain one would deadlock here.
    Update([&stream](VexelValueNode& child) { return child.Serialize(stream); });
    const std::vector<uint8_t> frame = Frame();
    stream.Write(frame.data(), static_cast<uint32_t>(frame.size()));
    return &values_;
}

const VexelNodeValues* VexelValueNode::Copy(std::vector<uint8_t>& out) {
    std::lock_guard guard(*lock_);
    Update([&out](VexelValueNode& child) { return child.Copy(out); });
    const std::vector<uint8_t> frame = Frame();
    out.insert(out.end(), frame.begin(), frame.end());
    return &values_;
}

void VexelValueParentNode::AddChild(std::shared_ptr<VexelValueNode> child) {
    if (!child) return;
    std::lock_guard guard(*lock_);
    // Hands the lock down through the child's whole subtree, so a tree may be put together from
    // the top or from the bottom and still end with one lock.
    child->ShareLock(lock_);
    children_.push_back(std::move(child));
}

void VexelValueParentNode::ShareLock(const std::shared_ptr<std::recursive_mutex>& lock) {
    lock_ = lock;
    for (auto& child : children_) child->ShareLock(lock);
}

void VexelValueParentNode::Update(const std::function<const VexelNodeValues*(VexelValueNode&)>& child) {
    bool first = true;
    for (auto& c : children_) {
        const VexelNodeValues* values = child(*c);
        // The first child overwrites values_ and the later ones merge into it. Merging from the
        // start would mix in the result of the previous call, and a maximum could then never fall
        // again. Without children values_ stays as it is.
        if (first)
            values_ = *values;
        else
            values_.MergeMax(*values);
        first = false;
    }
}

VexelValuePointNode::VexelValuePointNode(DataBufferVexel* buffer)
    : VexelValueNode(buffer ? static_cast<int32_t>(buffer->ItemId()) : 0,
                     buffer ? buffer->Item().GetName() : std::string()),
      buffer_(buffer) {}

void VexelValuePointNode::Update(const std::function<const VexelNodeValues*(VexelValueNode&)>&) {
    if (!buffer_) return;
    // Taken while the tree's lock is already held, so code that needs both must take the tree's
    // lock first.
    std::lock_guard guard(buffer_->Mutex());
    values_ = buffer_->nodeValues;
}

// ---- iterator ----

VexelValueNode::Iterator::Iterator(const VexelValueNode* node, std::string basePath, bool appendName)
    : node_(node), current_(node), path_(std::move(basePath)) {
    if (appendName && node) {
        if (!path_.empty()) path_ += "/";
        path_ += node->Name();
    }
}

// Goes on in the current child's subtree until that is used up, then opens the next child. For a
// root with children A (holding A1) and B, Current gives root, A, A1, B and then null; further
// calls stay at null.
void VexelValueNode::Iterator::Next() {
    if (sub_) {
        sub_->Next();
        if (sub_->Current()) {
            current_ = sub_->Current();
            return;
        }
    }
    const auto* children = node_ ? node_->Children() : nullptr;
    if (children && nextChild_ < children->size()) {
        const VexelValueNode* child = (*children)[nextChild_++].get();
        sub_ = std::make_unique<Iterator>(child, path_, true);
        current_ = child;
        return;
    }
    sub_.reset();
    current_ = nullptr;
}

const std::string& VexelValueNode::Iterator::Path() const { return sub_ ? sub_->Path() : path_; }

// ---- reading the copied form ----

bool ReadCopiedValues(Stream& stream, const std::map<int32_t, VexelNodeValues*>& destinations,
                      UnknownCopiedId unknown) {
    VexelNodeValues scratch;
    for (;;) {
        const int64_t position = stream.Tell();
        const int64_t size = stream.Size();
        if (position < 0 || size < 0) return false;
        // The only successful way out: the data must end exactly between two frames. An empty
        // stream therefore succeeds with nothing read.
        if (position == size) return true;
        char sign[4];
        if (!stream.Read(sign, 4)) return false;
        if (std::memcmp(sign, kStartSign, 4) != 0) {
            stream.lastResult = RC_CORRUPTED;
            return false;
        }
        uint8_t idBytes[4];
        if (!stream.Read(idBytes, 4)) return false;
        const auto it = destinations.find(plat::load_le<int32_t>(idBytes));
        if (it == destinations.end() && unknown == UnknownCopiedId::Fail) return false;
        // An unwanted frame is still read and checked in full, into scratch, so that damage in it
        // is noticed and the stream arrives at the next frame. If an id occurs twice, the later
        // frame wins.
        VexelNodeValues* target = it != destinations.end() && it->second ? it->second : &scratch;
        // The frame's values are the record's block form: read as a block so a
        // damaged image cannot put anything but the record's fields in place.
        uint8_t image[VexelNodeValues::kBlockSize];
        if (!stream.Read(image, VexelNodeValues::kBlockSize)) return false;
        StreamMem block;
        block.OpenReadOnly(image, VexelNodeValues::kBlockSize);
        // A fresh record for each frame: the target is assigned only after the block has been read
        // successfully.
        VexelNodeValues read;
        if (!read.ReadBlock(block)) {
            stream.lastResult = RC_CORRUPTED;
            return false;
        }
        *target = read;
        if (!stream.Read(sign, 4)) return false;
        if (std::memcmp(sign, kEndSign, 4) != 0) {
            stream.lastResult = RC_CORRUPTED;
            return false;
        }
    }
}

}  // namespace k2200
