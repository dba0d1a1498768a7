#pragma once
// The bump-test settings a route point keeps: negative averaging and the two
// hit settings the bump-test screen hands on. A plain record; stored as a
// 13-byte block.
#include <cstdint>
#include <memory>
#include <vector>

namespace k2200 {

class Param;
class Stream;
struct BumpTestSettings;

struct BumpTestInRouteSettings {
    static constexpr uint32_t kRecordSize = 16;
    static constexpr uint32_t kSerializedSize = 13;

    BumpTestInRouteSettings() = default;
    // What a route point keeps of the bump-test settings.
    explicit BumpTestInRouteSettings(const BumpTestSettings& settings);

    // value1, triggerLevelPercent and negAveraging (not the size word).
    bool operator==(const BumpTestInRouteSettings& other) const {
        return value1 == other.value1 && triggerLevelPercent == other.triggerLevelPercent &&
               negAveraging == other.negAveraging;
    }
    bool operator!=(const BumpTestInRouteSettings& other) const { return !(*this == other); }

    // Block: length 13, value1, triggerLevelPercent, negAveraging (one byte).
    // Reading starts from the defaults; fields behind a shorter block's end
    // keep them, a stored byte above 1 reads as 1, a longer block's tail is
    // skipped.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    static constexpr uint32_t GetSerializedSize() { return kSerializedSize; }

    // The one setting a route point edits: negative averaging. The parameter
    // points into this record, which must outlive the list.
    std::vector<std::shared_ptr<Param>> BuildParamList();

    uint32_t size = kRecordSize;  // not stored
    bool negAveraging = false;
    uint32_t value1 = 25;
    uint32_t triggerLevelPercent = 25;
};

} // namespace k2200
