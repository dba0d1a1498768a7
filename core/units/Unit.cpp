#include "core/units/Unit.h"

#include <algorithm>
#include <cstring>

#include <json/json.h>

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/text/CodePages.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {

constexpr uint32_t kMaxUserBytes = Unit::kUserTextSize - 1;

// Every byte as the character of the same number: never fails, always UTF-8.
std::string bytes_as_latin1(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The longest part of the bytes of at most max bytes that does not end inside a
// character of the code page (every character of a single-byte page is whole).
size_t whole_char_prefix(std::string_view bytes, uint32_t codePage, size_t max) {
    if (codePage == static_cast<uint32_t>(plat::kUtf8CodePage)) return plat::utf8_prefix_length(bytes, max);
    return std::min(bytes.size(), max);
}

// Stores bytes as the user text: cut at max 19 bytes, the rest of the field zero.
void store_user_bytes(char (&field)[Unit::kUserTextSize], std::string_view bytes, uint32_t codePage) {
    const size_t n = whole_char_prefix(bytes, codePage, kMaxUserBytes);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.data(), n);
}

const Unit kKindCurrentPower[] = {
    {kUnitAmpere, kNoPrefix}, {kUnitAmpere, 5}, {kUnitWatt, kNoPrefix}, {kUnitWatt, 3}, {kUnitWatt, 2},
};
const Unit kKindOther[] = {
    {kUnitDegree, kNoPrefix},      {kUnitPercent, kNoPrefix},        {kUnitMinute, kNoPrefix},
    {kUnitHour, kNoPrefix},        {kUnitDay, kNoPrefix},            {kUnitGramMeter, kNoPrefix},
    {kUnitGramMillimeter, kNoPrefix}, {kUnitOunceMeter, kNoPrefix},  {kUnitMeterPerMinute, kNoPrefix},
};

} // namespace

// no program calls this: one of the unit's class tests
bool Unit::IsLengthOrVoltage() const {
    const uint32_t q = QuantityClass();
    return q == kQuantityLength || q == kQuantityVoltage;
}

bool Unit::IsFrequency() const {
    return id < kUnitCount && QuantityClass() == kQuantityFrequency;
}

bool Unit::IsVelocity() const {
    return id < kUnitCount && QuantityClass() == kQuantityVelocity;
}

bool Unit::BelongsToSystem(uint32_t system) const {
    return systems_compatible(system, Row().system);
}

std::string_view Unit::UserText() const {
    return std::string_view(userText, strnlen(userText, kUserTextSize));
}

std::string Unit::ToText() const {
    if (IsUser()) {
        std::string text;
        narrow_to_wide(UserText(), static_cast<int32_t>(codePage), text);
        return text;
    }
    if (prefix == kNoPrefix) return Row().display;
    return std::string(prefix_symbol(prefix)) + Row().display;
}

std::string Unit::ToString() const {
    if (IsUser()) return std::string(UserText());
    if (prefix == kNoPrefix) return Row().symbol;
    return prefix_letter(prefix) + std::string(Row().symbol);
}

void Unit::SetUser(std::string_view text) {
    id = kUnitUser;
    prefix = kNoPrefix;
    codePage = 0;
    std::string bytes;
    if (!wide_to_narrow(text, kSystemAnsiCodePage, bytes)) {
        // Not valid UTF-8: take the text with its bad bytes replaced.
        wide_to_narrow(plat::utf16_to_utf8(plat::utf8_to_utf16(text)), kSystemAnsiCodePage, bytes);
    }
    store_user_bytes(userText, bytes, codePage);
}

void Unit::SetUserNarrow(const char* text, uint32_t textCodePage) {
    if (!text) return;
    id = kUnitUser;
    prefix = kNoPrefix;
    codePage = textCodePage;
    store_user_bytes(userText, text, codePage);
}

bool Unit::operator==(const Unit& other) const {
    if (IsUser() && other.IsUser()) return UserText() == other.UserText() && codePage == other.codePage;
    return id == other.id && prefix == other.prefix;
}

bool Unit::Write(Stream& stream) const {
    BlockWriter writer;
    return writer.Open(stream, kSerializedSize) && writer.WriteU32(id) && writer.WriteU32(prefix) &&
           writer.WriteRaw(userText, kUserTextSize) && writer.WriteU32(codePage) && writer.Close();
}

bool Unit::Read(Stream& stream) {
    *this = Unit();
    BlockReader reader;
    // Each field only while inside the block: an older, shorter block leaves the
    // rest at the defaults, and Close skips fields of newer versions.
    return reader.Open(stream) && reader.ReadU32(id) && reader.ReadU32(prefix) &&
           reader.ReadBytes(userText, kUserTextSize) && reader.ReadU32(codePage) && reader.Close();
}

void Unit::ToJson(Json::Value& value) const {
    value = Json::Value(Json::objectValue);
    value["id"] = Json::Value(id);
    value["prefix"] = Json::Value(prefix);
    const std::string_view bytes = UserText();
    std::string utf8;
    if (codePage == static_cast<uint32_t>(plat::kUtf8CodePage)) {
        // Valid UTF-8 as it is; anything else must not reach the JSON text raw.
        utf8 = plat::is_valid_utf8(bytes) ? std::string(bytes) : bytes_as_latin1(bytes);
    } else if (!recode(bytes, static_cast<int32_t>(codePage), kUtf8CodePageNumber, utf8)) {
        utf8 = bytes_as_latin1(bytes);
    }
    value["user"] = Json::Value(utf8);
}

bool Unit::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    const Json::Value& jid = value["id"];
    if (jid.isUInt()) id = jid.asUInt();
    const Json::Value& jprefix = value["prefix"];
    if (jprefix.isUInt()) prefix = jprefix.asUInt();
    const Json::Value& juser = value["user"];
    if (juser.isString()) {
        codePage = static_cast<uint32_t>(plat::kUtf8CodePage);
        // Marked UTF-8, so kept only as UTF-8: bytes that are not are read as
        // ToJson would write them, and a unit read back equals the one written.
        const std::string text = juser.asString();
        store_user_bytes(userText, plat::is_valid_utf8(text) ? text : bytes_as_latin1(text), codePage);
    } else if (id == kUnitUser) {
        // ToJson always writes the text, read back as UTF-8: a user unit read
        // without one must compare equal to its written form.
        codePage = static_cast<uint32_t>(plat::kUtf8CodePage);
    }
    return true;
}

// ---- free functions ----

// no program calls this: callers ask Unit::BelongsToSystem
bool unit_in_system(const Unit& unit, uint32_t system) {
    return unit.id < kUnitCount && unit.BelongsToSystem(system);
}

bool systems_compatible(uint32_t a, uint32_t b) {
    return a == kSystemBoth || b == kSystemBoth || a == b;
}

// no program calls this: the unit lists filter through Unit::BelongsToSystem one by one
void filter_units_by_system(std::vector<Unit>& out, std::span<const Unit> units, uint32_t system) {
    for (const Unit& u : units) {
        if (u.id >= kUnitCount) continue;
        if (system == kSystemBoth || u.BelongsToSystem(system)) out.push_back(u);
    }
}

// no program calls this: the table keeps the older unit numbering; no record read today holds it
uint32_t old_unit_code(const Unit& unit) {
    return unit.id < kUnitCount ? unit.Row().oldCode : 0;
}

// no program calls this: the table keeps the older unit numbering; no record read today holds it
Unit unit_from_old_code(uint32_t code, uint32_t prefix) {
    for (uint32_t id = 0; id < kUnitCount; ++id) {
        if (get_unit_row(id).oldCode == code) {
            Unit u;
            u.id = id;
            u.prefix = prefix;
            return u;
        }
    }
    return Unit();
}

// no program calls this: kept with the speed-unit helpers for kind 13 and 14
Unit frequency_unit(uint32_t kind) {
    if (kind == kUnitHertz) return kHz;
    if (kind == kUnitRpm) return kRPM;
    return kNoUnit;
}

Unit find_unit_by_text(std::string_view text, std::span<const Unit> candidates) {
    for (const Unit& u : candidates) {
        if (u.ToText() == text) return u;
    }
    Unit user;
    user.id = kUnitUser;
    user.prefix = kNoPrefix;
    user.codePage = static_cast<uint32_t>(plat::kUtf8CodePage);
    store_user_bytes(user.userText, text, user.codePage);
    return user;
}

void units_of_class(std::vector<Unit>& out, uint32_t quantityClass, uint32_t system) {
    for (uint32_t id : unit_presentation_order()) {
        const UnitRow& row = get_unit_row(id);
        if (row.quantity != quantityClass || !systems_compatible(row.system, system)) continue;
        Unit u;
        u.id = id;
        if (row.prefixes[0] == '\0') {
            u.prefix = kNoPrefix;
            out.push_back(u);
            continue;
        }
        for (const char* p = row.prefixes; *p; ++p) {
            u.prefix = prefix_index(*p);
            out.push_back(u);
        }
    }
}

// no program calls this: one of the unit table's fixed unit lists, for a unit choice by kind
std::span<const Unit> units_for_kind(int32_t kind) {
    if (kind >= 4 && kind <= 6) return kKindCurrentPower;
    if (kind >= 7 && kind <= 9) return kKindOther;
    return {};
}

} // namespace k2200
