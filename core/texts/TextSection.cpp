#include "core/texts/TextSection.h"

#include <cstring>

#include "core/log/Logger.h"
#include "core/text/TextFile.h"
#include "core/texts/FormatConversions.h"
#include "core/texts/LanguageLines.h"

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

bool TextSection::ReadEntries(LanguageLines& lines) {
    size_t expected = 0;
    bool differs = false;
    while (!lines.AtEnd()) {
        const std::string& line = lines.Peek();
        if (line.empty()) {
            lines.Next();
            break;
        }
        const size_t eq = line.find('=');
        // No text line: the section ends here, and the line is the caller's
        // (a header right after the last text line starts the next section).
        if (eq == std::string::npos || eq == 0) return true;
        const std::string key = trim_white_space(std::string_view(line).substr(0, eq));
        const std::string text = line.substr(eq + 1);
        lines.Next();
        if (expected < entries_.size() && key == entries_[expected].key) {
            ApplyFileText(entries_[expected], text);
            ++expected;
            continue;
        }
        differs = true;
        expected = entries_.size();
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (key == entries_[i].key) {
                ApplyFileText(entries_[i], text);
                expected = i + 1;
                break;
            }
        }
    }
    return differs || expected != entries_.size();
}

void TextSection::ApplyFileText(TextEntry& entry, std::string_view fileText) {
    std::string text = trim_white_space(fileText);
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text = trim_white_space(std::string_view(text).substr(0, hash));
    bool untranslated = false;
    if (!text.empty() && text[0] == '*') {
        untranslated = true;
        text.erase(0, text.find_first_not_of('*')); // all of it when only "*"
    }
    std::string value;
    value.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            value += '\n';
            ++i;
        } else {
            value += text[i];
        }
    }
    // The texts are printf formats: a translation must take the same arguments.
    if (!same_format_conversions(entry.defaultText, value)) {
        app_log().Logf(0, "Language file: %s.%s refused, its %% conversions differ from the English text",
                       name_, entry.key);
        return;
    }
    *entry.member = std::move(value);
    entry.untranslated = untranslated;
}

void TextSection::WriteEntries(std::string& out) const {
    for (const TextEntry& e : entries_) {
        out += e.key;
        out += '=';
        if (e.untranslated) out += '*';
        for (const char c : *e.member) {
            if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        if (e.note) {
            out += " #";
            out += e.note;
        }
        out += "\r\n";
    }
}

} // namespace k2200
