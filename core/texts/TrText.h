#pragma once
// A fixed user-visible text of the core library: an English default that follows
// the active language once a text section has bound it to one of its members.
#include <string>

namespace k2200 {

class TrText {
public:
    explicit TrText(const char* defaultText, const char* note = nullptr)
        : default_(defaultText), current_(&default_), note_(note) {}
    TrText(const TrText&) = delete;
    TrText& operator=(const TrText&) = delete;

    const std::string& Get() const { return *current_; }
    const char* GetChars() const { return current_->c_str(); }
    const char* GetNote() const { return note_; }
    const std::string& GetDefault() const { return default_; }

    // Called once at start-up by the text section that registers this text; the
    // member outlives this object.
    void Bind(const std::string* member) { current_ = member ? member : &default_; }
    bool IsBound() const { return current_ != &default_; }

    // True for the current text, and once bound also for the English default, so
    // that a value name typed or stored in either language is accepted.
    bool Matches(const std::string& text) const {
        return text == *current_ || (IsBound() && text == default_);
    }

private:
    std::string default_;
    const std::string* current_;
    const char* note_;
};

} // namespace k2200
