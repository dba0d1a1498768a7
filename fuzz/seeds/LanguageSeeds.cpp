// Language files: the registry's own template and translations made from it.
#include <string>
#include <vector>

#include "core/texts/LanguageFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "platform/Encoding.h"

namespace {

// The optional FF FE is the byte order mark of little-endian UTF-16. It is put in front after the
// conversion, as finished bytes; with mark false the converted text stands alone.
std::string utf16_file(const std::string& text, bool mark = true) {
    return (mark ? std::string("\xFF\xFE") : std::string()) + plat::utf8_to_utf16le_bytes(text);
}

std::string written_template() {
    k2200::LanguageFile& registry = k2200::language_file();
    // The sections are registered before the reset and the write, so the seed follows the
    // registry's texts whenever they change.
    registry.RegisterSections();
    registry.ResetAll();
    const std::string path = fuzz::work_dir() + "/template.txt";
    registry.Write(path);
    return fuzz::read_file(path);
}

} // namespace

K2200_SEEDS(language_file) {
    seeds.Add("written_template", written_template());
    seeds.Add("translated",
              utf16_file("[Localization]\r\nLocale=Czech #do not translate\r\nCodePageNum=1250\r\n"
                         "Keyboard=00000405\r\n\r\n[Common]\r\nAmplitude=Amplituda\r\nPhase=*Phase\r\n"
                         "DeleteQuestion=Smazat %s? #poznámka\r\nExists=%s existuje\r\n\r\n"
                         "[ZEV]\r\nButtonSave180=Uložit\\n180°\r\n\r\n"));
    seeds.Add("no_mark", utf16_file("[Common]\r\nAmplitude=Amplitude\r\nPhase=Phase\r\n", false));
    seeds.Add("out_of_order",
              utf16_file("[Limits]\r\ndelete=smazat\r\nLimits=Meze\r\n[Common]\r\nPhase=Fáze\r\n"
                         "Amplitude=Amplituda\r\n[Unknown]\r\nx=[Moduls]\r\nAnalyzer=Analyzátor\r\n"));
    // "Amplitude=" and 1013 letters make 1023 characters with no line break after them, so
    // "Phase=cut" continues the same line up to 1032.
    seeds.Add("long_lines", utf16_file("[Common]\r\nAmplitude=" + std::string(1013, 'a') + "Phase=cut\r\n" +
                                       "Speed=" + std::string(3000, 'b') + "\r\n"));
    seeds.Add("bad_placeholders",
              utf16_file("[Common]\r\nDeleteQuestion=Smazat %d?\r\nEnter=%s %s\r\nOver=%n\r\n"
                         "Exists=%s %\r\n\r\n[Advisor]\r\nUnbalanceAdvice={name} %s\r\n"));
    // Both characters lie above U+FFFF and become surrogate pairs. The appended 00 D8 is a high
    // surrogate followed by a line feed instead of its partner; the length 4 is needed because the
    // literal begins with a zero byte.
    seeds.Add("surrogates", utf16_file("[Common]\r\nAmplitude=𝄞 😀\r\n") + std::string("\x00\xD8\x0A\x00", 4));
}
