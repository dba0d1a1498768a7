/*
 * Keeps the one shared history position and builds a title's time text. Set prepares the fixed
 * text and the field width, Update swaps in a running count, and Reset brings the fixed text back.
 */
#include "graphs/base/HistoryPosition.h"

#include <cmath>

#include "ui/text/NumberFormat.h"

namespace k2200 {

HistoryPosition& HistoryPosition::Global() {
    static HistoryPosition position;
    return position;
}

namespace {

int WholeSecondDigits(double seconds) {
    const double whole = std::floor(seconds);
    if (whole <= 0) return 1;
    // 12.5 gives floor 12 and log10 of about 1.08, so 2 digits.
    return static_cast<int>(std::floor(std::log10(whole))) + 1;
}

} // namespace

void GraphTimeText::Set(double seconds) {
    // Written as a negation so that NaN also empties the texts.
    if (!(seconds > 0)) {
        valueText.clear();
        fixedText.clear();
        elapsedWidth = 0;
    } else {
        valueText = ui::GraphNumberToText(seconds);
        fixedText = " T:" + valueText + "s";
        elapsedWidth = WholeSecondDigits(seconds);
    }
    Reset();
}

void GraphTimeText::Reset() {
    shownText = fixedText;
    // Differs from a count of 0, so the next Update(0) rebuilds the text.
    lastElapsed = -1;
}

bool GraphTimeText::Update(int elapsed) {
    if (elapsed == lastElapsed) return false;
    lastElapsed = elapsed;
    if (elapsedWidth == 0) {
        // No duration set: nothing to count against.
        shownText.clear();
        return true;
    }
    std::string number = std::to_string(elapsed);
    if (static_cast<int>(number.size()) < elapsedWidth)
        number.insert(0, static_cast<size_t>(elapsedWidth) - number.size(), ' ');
    shownText = " T:" + number + "s/" + valueText + "s";
    return true;
}

} // namespace k2200
