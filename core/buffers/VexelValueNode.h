#pragma once
// The condition value tree over the running condition measurements: point
// nodes read the current node values of one condition buffer each, parent
// nodes combine their children's (a machine part shows the worst of its
// points). Served in two forms that carry the same bytes: frames of
// "brlt", the node id (int32), the 2244-byte values after the output
// clean-up and "tlrb", children before their parent, the root last.
//
// One tree is serialised by one caller at a time: its nodes share one lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/records/VexelNodeValues.h"

namespace k2200 {

class DataBufferVexel;
class Stream;

class VexelValueNode {
public:
    static constexpr uint32_t kFrameSize = 4 + 4 + VexelNodeValues::kBlockSize + 4;

    VexelValueNode(int32_t id, std::string name);
    virtual ~VexelValueNode() = default;
    VexelValueNode(const VexelValueNode&) = delete;
    VexelValueNode& operator=(const VexelValueNode&) = delete;

    // Brings the values up to date and writes the frames of this subtree;
    // stream errors stay in the stream.
    const VexelNodeValues* Serialize(Stream& stream);
    // The same, appending the copied form.
    const VexelNodeValues* Copy(std::vector<uint8_t>& out);

    int32_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    const VexelNodeValues& Values() const { return values_; }
    virtual const std::vector<std::shared_ptr<VexelValueNode>>* Children() const { return nullptr; }

    class Iterator;

protected:
    // Updates values_ (children first, writing their frames through emit).
    virtual void Update(const std::function<const VexelNodeValues*(VexelValueNode&)>& child) = 0;
    virtual void ShareLock(const std::shared_ptr<std::recursive_mutex>& lock) { lock_ = lock; }
    std::vector<uint8_t> Frame() const;

    int32_t id_;
    std::string name_;
    VexelNodeValues values_;
    std::shared_ptr<std::recursive_mutex> lock_;

    friend class VexelValueParentNode;
};

class VexelValueParentNode : public VexelValueNode {
public:
    VexelValueParentNode(int32_t id, std::string name) : VexelValueNode(id, std::move(name)) {}
    void AddChild(std::shared_ptr<VexelValueNode> child);
    const std::vector<std::shared_ptr<VexelValueNode>>* Children() const override { return &children_; }

protected:
    void Update(const std::function<const VexelNodeValues*(VexelValueNode&)>& child) override;
    void ShareLock(const std::shared_ptr<std::recursive_mutex>& lock) override;

private:
    std::vector<std::shared_ptr<VexelValueNode>> children_;
};

class VexelValuePointNode : public VexelValueNode {
public:
    // Id and name of the buffer's item; a null buffer gives id 0 and keeps defaults.
    explicit VexelValuePointNode(DataBufferVexel* buffer);
    DataBufferVexel* Buffer() const { return buffer_; }

protected:
    void Update(const std::function<const VexelNodeValues*(VexelValueNode&)>& child) override;

private:
    DataBufferVexel* buffer_;
};

// Pre-order walk with the path of names from the start node.
class VexelValueNode::Iterator {
public:
    Iterator(const VexelValueNode* node, std::string basePath, bool appendName);
    void Next();
    const VexelValueNode* Current() const { return current_; }
    const std::string& Path() const;

private:
    const VexelValueNode* node_;
    const VexelValueNode* current_;
    std::string path_;
    size_t nextChild_ = 0;
    std::unique_ptr<Iterator> sub_;
};

// What the reader does with a frame whose id the destinations do not hold.
enum class UnknownCopiedId { Skip, Fail };

// Reads the copied form back into the destinations by node id (null: the
// frame is skipped; missing: skipped, or a failed read for Fail). True at the
// stream's end; false on a read failure, a wrong sign (stream error 30) or an
// unknown id under Fail (the frames before it stay read).
bool ReadCopiedValues(Stream& stream, const std::map<int32_t, VexelNodeValues*>& destinations,
                      UnknownCopiedId unknown = UnknownCopiedId::Skip);

}  // namespace k2200
