#include "core/texts/TextSection.h"

#include <cstring>

namespace k2200 {

TextSection::~TextSection() {
    for (auto& [record, member] : bound_) {
        if (&record->Get() == member) record->Bind(nullptr);
    }
}

bool TextSection::IsNewKey(const char* key) const {
    if (!key) return false;
    for (const TextEntry& e : entries_) {
        if (e.key == key || std::strcmp(e.key, key) == 0) return false;
    }
    return true;
}

void TextSection::AddText(std::string& member, const char* key, const char* defaultText,
                          const char* note) {
    if (!key || !defaultText || !IsNewKey(key)) return;
    member = defaultText;
    entries_.push_back(TextEntry{&member, key, defaultText, note, true});
}

void TextSection::AddTrText(std::string& member, const char* key, TrText& record) {
    const char* defaultText = record.GetDefault().c_str();
    if (IsNewKey(key)) {
        member = defaultText;
        entries_.push_back(TextEntry{&member, key, defaultText, record.GetNote(), true});
    }
    record.Bind(&member);
    bound_.emplace_back(&record, &member);
}

void TextSection::ResetToDefaults() {
    for (TextEntry& e : entries_) {
        *e.member = e.defaultText;
        e.untranslated = true;
    }
}

bool TextSection::HasUntranslated() const {
    for (const TextEntry& e : entries_) {
        if (e.untranslated) return true;
    }
    return false;
}

TextEntry* TextSection::FindEntry(std::string_view key) {
    for (TextEntry& e : entries_) {
        if (key == e.key) return &e;
    }
    return nullptr;
}

const TextEntry* TextSection::FindEntry(std::string_view key) const {
    return const_cast<TextSection*>(this)->FindEntry(key);
}

const std::string* TextSection::FindText(std::string_view key) const {
    const TextEntry* e = FindEntry(key);
    return e ? e->member : nullptr;
}

} // namespace k2200
