#pragma once
// Marks, on the calling thread, the growth of a buffer kind that must grow
// while measuring (trend histories, stored records): the measuring path
// allocates nothing per block apart from such growth, which is amortised
// (capacity doubles) and which a counting allocator tells apart by Active().
namespace k2200 {

class GrowthScope {
public:
    GrowthScope() { ++depth_; }
    ~GrowthScope() { --depth_; }
    GrowthScope(const GrowthScope&) = delete;
    GrowthScope& operator=(const GrowthScope&) = delete;

    static bool Active() { return depth_ > 0; }

private:
    static inline thread_local int depth_ = 0;
};

} // namespace k2200
