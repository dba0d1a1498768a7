#pragma once
// The one position in the stored history that every graph host window and
// graph shares, and the measurement-time text of a graph's title row. Both are
// used on the user-interface thread only.
#include <limits>
#include <string>

#include "platform/Time.h"

namespace k2200 {

struct HistoryPosition {
    // The time shown by the history graphs.
    plat::FileTime current = 0;
    // Range of stored readings of the buffers shown; empty is first > last.
    plat::FileTime first = std::numeric_limits<plat::FileTime>::max();
    plat::FileTime last = 0;
    // Copies of first and last taken when the history set was built or changed.
    plat::FileTime shownFirst = std::numeric_limits<plat::FileTime>::max();
    plat::FileTime shownLast = 0;
    // A time picked with the mouse in a trend plot.
    plat::FileTime requested = 0;
    // The windows show the stored history instead of the actual measurement.
    bool historyView = false;
    // Show the position as time since first.
    bool relativeTime = false;

    // The process-wide position.
    static HistoryPosition& Global();
    // Back to the empty state (tests, and a new history set).
    void Reset() { *this = HistoryPosition{}; }
};

// " T:12.5s" while idle; " T: 3s/12.5s" while a measurement runs, the elapsed
// seconds right-aligned to the width of the whole seconds of the duration so
// the title does not jitter as they count up.
class GraphTimeText {
public:
    // seconds <= 0 empties the texts: the title then shows no time.
    void Set(double seconds);
    // Back to the fixed text.
    void Reset();
    // False when elapsed is what is shown already.
    bool Update(int elapsed);

    const std::string& ValueText() const { return valueText; }
    const std::string& FixedText() const { return fixedText; }
    const std::string& ShownText() const { return shownText; }

private:
    std::string valueText;
    std::string fixedText;
    // Width of the elapsed-seconds field; 0 when no duration is set.
    int elapsedWidth = 0;
    std::string shownText;
    int lastElapsed = -1;
};

} // namespace k2200
