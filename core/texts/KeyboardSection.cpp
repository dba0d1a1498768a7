/*
 * Fills the section with the special keys' captions and the key rows; the rows alone pass the
 * translators' note as a fourth argument. Each upper row lists its ten keys in the same order as
 * the lower row of that number, and each symbol row has seven keys.
 */
#include "core/texts/KeyboardSection.h"

namespace k2200::texts {

namespace {
// The translators' note of every key row.
constexpr const char* kRowNote = "Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key";
} // namespace

KeyboardSection::KeyboardSection() : TextSection("Keyboard") {
    AddText(Enter, "Enter", "⏎");
    AddText(Esc, "Esc", "╳");
    AddText(Back, "Back", "⌫");
    AddText(Shift, "Shift", "⇧");
    AddText(Caps, "Caps", "⇪");
    AddText(Symbols, "Symbols", "&123");
    AddText(Left, "Left", "←");
    AddText(Right, "Right", "→");
    AddText(Delete, "Delete", "Del");
    // Between two blanks "e3ěéëèêę" is one key: caption e, alternatives 3, ě, é, ë, è, ê and ę.
    AddText(lower1, "lower1", "q1 w2 e3ěéëèêę r4řŕŗ t5ťţ y6ýÿ u7ůúüùûų i8íïìîįı o9óöòô p0", kRowNote);
    AddText(lower2, "lower2", "aáåäàâąă sšśßş§ dďđ f gģğ h j kķ lľĺłļ '\"", kRowNote);
    AddText(lower3, "lower3", "zžźż x cčćç© v b nňñńņ mµ ,; .: ?!/)@-_(", kRowNote);
    AddText(upper1, "upper1", "Q1 W2 E3ĚÉËÈÊĘ R4ŘŔŖ T5ŤŢ Y6ÝŸ U7ŮÚÜÙÛŲ I8ÍÏÌÎĮİ O9ÓÖÒÔ P0", kRowNote);
    AddText(upper2, "upper2", "AÁÅÄẦÂĄĂ SŠŚßŞ§ DĎĐ F GǴĞ H J KĶ LĽĹŁĻ '\"", kRowNote);
    AddText(upper3, "upper3", "ZŽŹŻ X CČĆÇ© V B NŇÑŃŅ Mµ ,; .: ?!/)@-_(", kRowNote);
    AddText(symbols1, "symbols1", "!¡ %‰ & [ ] { }", kRowNote);
    AddText(symbols2, "symbols2", "( ) < > - = +", kRowNote);
    // The escaped pair is one backslash, so the first key shows a slash and offers the backslash
    // as its alternative.
    AddText(symbols3, "symbols3", "/\\ ; : \" ' ?¿ *", kRowNote);
}

KeyboardSection Keyboard;

} // namespace k2200::texts
