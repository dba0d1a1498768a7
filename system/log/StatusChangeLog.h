#pragma once
// Writes a status text to the application log only when it differs from the
// previous one, so that a loop reporting its state on every pass gives one line
// per change. One thread owns each instance.
#include <string>

namespace k2200 {

class StatusChangeLog {
public:
    explicit StatusChangeLog(std::string prefix) : prefix_(std::move(prefix)) {}

    // The text of this pass, for the caller to fill.
    std::string& NewText() { return newText_; }
    // Logs prefix + new text at level 0 when it differs from the last text
    // (an empty one as the bare prefix), then empties the new text.
    void Commit();

private:
    std::string prefix_;
    std::string lastText_;
    std::string newText_;
};

} // namespace k2200
