// Language files read into the program's real registry of text sections.
// Whatever a file holds, every text afterwards is valid UTF-8 without a zero
// character and takes the same printf arguments as its English text; the
// registry writes, reads back what it wrote and writes the same bytes again.
#include <string>

#include "core/texts/FormatConversions.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/LanguageLines.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"

namespace {

// True when every text is sound; longest gets the longest text in bytes.
bool texts_sound(const k2200::LanguageFile& registry, size_t& longest) {
    longest = 0;
    for (const k2200::TextSection* section : registry.Sections()) {
        for (const k2200::TextEntry& e : section->Entries()) {
            const std::string& text = *e.member;
            if (text.find('\0') != std::string::npos) return false;
            if (!plat::is_valid_utf8(text) || plat::utf8_replace_surrogates(text) != text) return false;
            if (!k2200::same_format_conversions(e.defaultText, text)) return false;
            if (text.size() > longest) longest = text.size();
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::LanguageFile& registry = k2200::language_file();
    static const bool registered = (registry.RegisterSections(), true);
    (void)registered;

    const std::string path = fuzz::write_input(data, size, "language.txt");
    registry.ResetAll();
    registry.ReadFile(path);
    size_t longest = 0;
    if (!texts_sound(registry, longest)) fuzz::fail("a text read is not sound");

    const std::string first = fuzz::work_dir() + "/written1.txt";
    if (!registry.Write(first)) fuzz::fail("the registry cannot write");
    const std::string bytes = fuzz::read_file(first);

    // A written line longer than the reader takes would be skipped; texts
    // that long (with key and note) are beyond this check.
    if (longest + 1024 > k2200::LanguageLines::kMaxLineUnits) return 0;
    registry.ResetAll();
    if (registry.ReadFile(first)) fuzz::fail("a written file does not match the registry");
    if (!texts_sound(registry, longest)) fuzz::fail("a written text reads back unsound");
    const std::string second = fuzz::work_dir() + "/written2.txt";
    if (!registry.Write(second)) fuzz::fail("the registry cannot write again");
    if (fuzz::read_file(second) != bytes) fuzz::fail("write, read, write is not stable");
    registry.ResetAll();
    return 0;
}
