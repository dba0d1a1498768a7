/*
 * Holds the fixed unit and prefix tables and looks rows up by index, while two name arrays are
 * copied from them on first use and can then be changed by callers. A unit's id is its row
 * position, and the derivative and integral columns hold such ids, so metre (2) leads to m/s (5),
 * then m/s² (7), then 0, which ends the chain. Moving a row breaks these links and the
 * presentation order. Factor and offset turn a class's base unit into the row's unit: °C to °F
 * gives 1.8 / 1 = 1.8 and -459.67 - 1.8 x -273.15 = 32.
 */
#include "core/units/UnitTable.h"

#include <map>
#include <stdexcept>

namespace k2200 {

namespace {

// symbol, display, name, class, system, factor, offset, derivative, integral,
// old code, dB reference, prefix letters
const UnitRow kUnitTable[kUnitCount] = {
    {"", "", "", 0, 2, 1.0, 0.0, 0, 0, 0, 1.0, ""}, // 0
    {"user", "user", "user", 1, 2, 1.0, 0.0, 0, 0, 0, 1.0, ""}, // 1
    {"m", "m", "meter", 2, 0, 1.0, 0.0, 5, 0, 1, 1e-12, "n\xB5mcd k"}, // 2
    {"in", "in", "inch", 2, 1, 39.37007874015748, 0.0, 5, 0, 2, 1.0, ""}, // 3
    {"mil", "mil", "mil", 2, 1, 39370.07874015748, 0.0, 5, 0, 28, 1e-07, ""}, // 4
    {"m/s", "m/s", "meters per second", 3, 0, 1.0, 0.0, 7, 2, 6, 1e-09, "m "}, // 5
    {"ips", "ips", "inches per second", 3, 1, 39.37007874015748, 0.0, 7, 2, 7, 1e-06, ""}, // 6
    {"m/s^2", "m/s²", "meters per second squared", 4, 0, 1.0, 0.0, 0, 5, 11, 1e-06, ""}, // 7
    {"g", "g", "g", 4, 2, 0.10197162129779283, 0.0, 0, 5, 24, 1e-07, ""}, // 8
    {"ips^2", "ips²", "inches per second squared", 4, 1, 39.37007874015748, 0.0, 0, 5, 12, 1.0, ""}, // 9
    {"\xB0" "C", "°C", "Celsius", 5, 2, 1.0, -273.15, 0, 0, 17, 1.0, ""}, // 10
    {"K", "K", "Kelvin", 5, 2, 1.0, 0.0, 0, 0, 16, 1.0, ""}, // 11
    {"V", "V", "Volt", 6, 2, 1.0, 0.0, 0, 0, 66, 1.0, "m "}, // 12
    {"Hz", "Hz", "Hertz", 7, 2, 1.0, 0.0, 0, 0, 14, 1.0, " "}, // 13
    {"RPM", "RPM", "RPM", 7, 2, 60.0, 0.0, 0, 0, 15, 1.0, ""}, // 14
    {"RPS", "RPS", "RPS", 7, 2, 1.0, 0.0, 0, 0, 14, 1.0, ""}, // 15
    {"ot/s", "ot/s", "ot/s", 21, 2, 1.0, 0.0, 0, 0, 14, 1.0, ""}, // 16
    {"ot/min", "ot/min", "ot/min", 21, 2, 60.0, 0.0, 0, 0, 15, 1.0, ""}, // 17
    {"g", "g", "gram", 8, 0, 1.0, 0.0, 0, 0, 20, 1.0, "mcd Dhk"}, // 18
    {"s", "s", "second", 9, 2, 1.0, 0.0, 0, 0, 22, 1.0, "n\xB5m "}, // 19
    {"Pa", "Pa", "Pascal", 10, 2, 1.0, 0.0, 0, 0, 40, 2e-05, " hkM"}, // 20
    {"N", "N", "Newton", 11, 2, 1.0, 0.0, 0, 0, 33, 1e-06, " k"}, // 21
    {"W", "W", "Watt", 12, 2, 1.0, 0.0, 0, 0, 35, 1.0, "m kM"}, // 22
    {"A", "A", "Amper", 13, 2, 1.0, 0.0, 0, 0, 65, 1.0, "m k"}, // 23
    {"CPM", "CPM", "CPM", 7, 2, 60.0, 0.0, 0, 0, 15, 1.0, ""}, // 24
    {"CPS", "CPS", "CPS", 7, 2, 1.0, 0.0, 0, 0, 14, 1.0, ""}, // 25
    {"oz", "oz", "ounce", 8, 1, 0.035273961949580414, 0.0, 0, 0, 30, 1.0, ""}, // 26
    {"\xB0" "F", "°F", "Fahrenheit", 5, 2, 1.8, -459.67, 0, 0, 18, 1.0, ""}, // 27
    {"bar", "bar", "bar", 10, 2, 1e-05, 0.0, 0, 0, 42, 2.0, "m k"}, // 28
    {"atm", "atm", "atmosphere", 10, 2, 9.869232667160129e-06, 0.0, 0, 0, 41, 1.0, ""}, // 29
    {"psi", "psi", "pound per square inch", 10, 1, 0.00014503774389728312, 0.0, 0, 0, 44, 1.0, ""}, // 30
    {"\xB0", "°", "degree", 14, 2, 1.0, 0.0, 0, 0, 85, 1.0, ""}, // 31
    {"%", "%", "percent", 15, 2, 1.0, 0.0, 0, 0, 75, 1.0, ""}, // 32
    {"min", "min", "minute", 9, 2, 0.016666666666666666, 0.0, 0, 0, 23, 1.0, ""}, // 33
    {"h", "h", "hour", 9, 2, 0.0002777777777777778, 0.0, 0, 0, 31, 1.0, ""}, // 34
    {"d", "d", "day", 9, 2, 1.1574074074074073e-05, 0.0, 0, 0, 32, 1.0, ""}, // 35
    {"ft", "ft", "foot", 2, 1, 3.28084, 0.0, 5, 0, 0, 1.0, ""}, // 36
    {"fps", "fps", "feet per second", 3, 1, 3.28084, 0.0, 7, 2, 0, 1.0, ""}, // 37
    {"fps^2", "fps²", "feet per second squared", 4, 1, 3.28084, 0.0, 0, 5, 0, 1.0, ""}, // 38
    {"yd", "yd", "yard", 2, 1, 1.0936132983377078, 0.0, 5, 0, 0, 1.0, ""}, // 39
    {"mi", "mi", "mile", 2, 1, 0.0006213711922373339, 0.0, 5, 0, 0, 1.0, ""}, // 40
    {"rad", "rad", "radian", 14, 2, 0.017453292519943295, 0.0, 0, 0, 0, 1.0, ""}, // 41
    {"grad", "grad", "gradian", 14, 2, 1.1111111111111112, 0.0, 0, 0, 0, 1.0, ""}, // 42
    {"m/h", "m/h", "meters per hour", 3, 0, 3600.0, 0.0, 7, 2, 0, 1.0, " k"}, // 43
    {"mph", "mph", "miles per hour", 3, 1, 2.237136, 0.0, 7, 2, 0, 1.0, ""}, // 44
    {"ct", "ct", "carat (metric)", 8, 1, 5.0, 0.0, 0, 0, 0, 1.0, ""}, // 45
    {"kt", "kt", "carat", 8, 1, 4.873376321989421, 0.0, 0, 0, 0, 1.0, ""}, // 46
    {"lb", "lb", "pound", 8, 1, 0.002204622621848776, 0.0, 0, 0, 0, 1.0, ""}, // 47
    {"st", "st", "stone", 8, 1, 0.00015747304441776972, 0.0, 0, 0, 0, 1.0, ""}, // 48
    {"t", "t", "tonne", 8, 0, 1e-06, 0.0, 0, 0, 0, 1.0, ""}, // 49
    {"sh tn", "sh tn", "short ton", 8, 1, 1.102311310924388e-06, 0.0, 0, 0, 0, 1.0, ""}, // 50
    {"long tn", "long tn", "long ton", 8, 1, 9.842065276110607e-07, 0.0, 0, 0, 0, 1.0, ""}, // 51
    {"mm^3", "mm³", "cubic milimeter", 17, 0, 1e+09, 0.0, 0, 0, 0, 1.0, ""}, // 52
    {"cm^3", "cm³", "cubic centimeter", 17, 0, 1000000.0, 0.0, 0, 0, 0, 1.0, ""}, // 53
    {"dm^3", "dm³", "cubic decimeter", 17, 0, 1000.0, 0.0, 0, 0, 0, 1.0, ""}, // 54
    {"m^3", "m³", "cubic meter", 17, 0, 1.0, 0.0, 0, 0, 0, 1.0, ""}, // 55
    {"km^3", "km³", "cubic kilometer", 17, 0, 1e-09, 0.0, 0, 0, 0, 1.0, ""}, // 56
    {"l", "l", "liter", 17, 0, 1000.0, 0.0, 0, 0, 0, 1.0, "mcd h"}, // 57
    {"in^3", "in³", "cubic inch", 17, 1, 61023.74409473229, 0.0, 0, 0, 0, 1.0, ""}, // 58
    {"pt (UK)", "pt (UK)", "pint (UK)", 17, 1, 1759.7539863927022, 0.0, 0, 0, 0, 1.0, ""}, // 59
    {"pt (US)", "pt (US)", "pint (US)", 17, 1, 2113.376418865187, 0.0, 0, 0, 0, 1.0, ""}, // 60
    {"gal (US)", "gal (US)", "gallon (US)", 17, 1, 264.1720523581484, 0.0, 0, 0, 0, 1.0, ""}, // 61
    {"gal (UK)", "gal (UK)", "gallon (UK)", 17, 1, 219.96924829908778, 0.0, 0, 0, 0, 1.0, ""}, // 62
    {"ft^3", "ft³", "cubic foot", 17, 1, 35.31466672148859, 0.0, 0, 0, 0, 1.0, ""}, // 63
    {"yd^3", "yd³", "cubic yard", 17, 1, 1.3079506193143922, 0.0, 0, 0, 0, 1.0, ""}, // 64
    {"bl (UK)", "bl (UK)", "barrel (UK)", 17, 1, 6.110256897196883, 0.0, 0, 0, 0, 1.0, ""}, // 65
    {"bl (US)", "bl (US)", "barrel (US)", 17, 1, 8.38641436057614, 0.0, 0, 0, 0, 1.0, ""}, // 66
    {"fl oz (UK)", "fl oz (UK)", "fluid ounce (UK)", 17, 1, 35195.07972785404, 0.0, 0, 0, 0, 1.0, ""}, // 67
    {"fl oz (US)", "fl oz (US)", "fluid ounce (US)", 17, 1, 33814.022701842994, 0.0, 0, 0, 0, 1.0, ""}, // 68
    {"qt (UK)", "qt (UK)", "quart (UK)", 17, 1, 879.8769931963511, 0.0, 0, 0, 0, 1.0, ""}, // 69
    {"qt (US)", "qt (US)", "quart (US)", 17, 1, 1056.6882094325936, 0.0, 0, 0, 0, 1.0, ""}, // 70
    {"tbsp (UK)", "tbsp (UK)", "table spoon (UK)", 17, 1, 56312.12756456647, 0.0, 0, 0, 0, 1.0, ""}, // 71
    {"tbsp (US)", "tbsp (US)", "table spoon (US)", 17, 1, 67628.04540368599, 0.0, 0, 0, 0, 1.0, ""}, // 72
    {"tsp (UK)", "tsp (UK)", "tea spoon (UK)", 17, 1, 168936.38269379456, 0.0, 0, 0, 0, 1.0, ""}, // 73
    {"tsp (US)", "tsp (US)", "tea spoon (US)", 17, 1, 202884.136211058, 0.0, 0, 0, 0, 1.0, ""}, // 74
    {"c (US)", "c (US)", "cup (US)", 17, 1, 4226.752837730374, 0.0, 0, 0, 0, 1.0, ""}, // 75
    {"mm^2", "mm²", "square milimeter", 16, 0, 1000000.0, 0.0, 0, 0, 0, 1.0, ""}, // 76
    {"cm^2", "cm²", "square centimeter", 16, 0, 10000.0, 0.0, 0, 0, 0, 1.0, ""}, // 77
    {"dm^2", "dm²", "square decimeter", 16, 0, 100.0, 0.0, 0, 0, 0, 1.0, ""}, // 78
    {"m^2", "m²", "square meter", 16, 0, 1.0, 0.0, 0, 0, 0, 1.0, ""}, // 79
    {"km^2", "km²", "square kilometer", 16, 0, 1e-06, 0.0, 0, 0, 0, 1.0, ""}, // 80
    {"ac", "ac", "acre", 16, 1, 0.0002471053814671653, 0.0, 0, 0, 0, 1.0, ""}, // 81
    {"a", "a", "are", 16, 0, 0.01, 0.0, 0, 0, 0, 1.0, ""}, // 82
    {"ha", "ha", "hectare", 16, 0, 0.0001, 0.0, 0, 0, 0, 1.0, ""}, // 83
    {"mi^2", "mi²", "square mile", 16, 1, 3.861021585424458e-07, 0.0, 0, 0, 0, 1.0, ""}, // 84
    {"in^2", "in²", "square inch", 16, 1, 1550.0031000062002, 0.0, 0, 0, 0, 1.0, ""}, // 85
    {"ft^2", "ft²", "square foot", 16, 1, 10.763910416709722, 0.0, 0, 0, 0, 1.0, ""}, // 86
    {"yd^2", "yd²", "square yard", 16, 1, 1.1959900463010802, 0.0, 0, 0, 0, 1.0, ""}, // 87
    {"Nm", "N⋅m", "Newton meter", 19, 0, 1.0, 0.0, 0, 0, 0, 1.0, ""}, // 88
    {"gfm", "gf⋅m", "gram-force meter", 19, 0, 0.00010197162129779283, 0.0, 0, 0, 0, 1.0, "k"}, // 89
    {"lbfft", "lbf⋅ft", "pound-force foot", 19, 1, 0.7375621492772654, 0.0, 0, 0, 0, 1.0, ""}, // 90
    {"hp", "hp", "horse power", 12, 1, 0.0013410220895950279, 0.0, 0, 0, 0, 1.0, ""}, // 91
    {"ftlb/min", "ft⋅lb/min", "foot pound per minute", 12, 1, 44.253728956635925, 0.0, 0, 0, 0, 1.0, ""}, // 92
    {"BTU/min", "BTU/min", "BTU per minute", 12, 1, 0.05686902789903518, 0.0, 0, 0, 0, 1.0, ""}, // 93
    {"mHg", "mHg", "meter of mercury", 10, 1, 7.500615050434135, 0.0, 0, 0, 0, 1.0, ""}, // 94
    {"kn", "kn", "knot", 3, 1, 1.9438446603753485, 0.0, 0, 0, 0, 1.0, ""}, // 95
    {"M", "M", "Mach", 3, 1, 0.0029385836027034967, 0.0, 0, 0, 0, 1.0, ""}, // 96
    {"wk", "wk", "week", 9, 2, 1.6534391534391535e-06, 0.0, 0, 0, 0, 1.0, ""}, // 97
    {"yr", "yr", "year", 9, 2, 3.168808781402895e-08, 0.0, 0, 0, 0, 1.0, ""}, // 98
    {"J", "J", "Joule", 20, 0, 1.0, 0.0, 0, 0, 0, 1.0, " k"}, // 99
    {"Wh", "W⋅h", "watt hour", 20, 0, 0.0002777777777777778, 0.0, 0, 0, 0, 1.0, " kM"}, // 100
    {"Ws", "W⋅s", "watt second", 20, 0, 1.0, 0.0, 0, 0, 0, 1.0, " kM"}, // 101
    {"eV", "eV", "electronvolt", 20, 2, 6.241509343260179e+18, 0.0, 0, 0, 0, 1.0, ""}, // 102
    {"cal", "cal", "calorie", 20, 1, 0.2390057361376673, 0.0, 0, 0, 0, 1.0, " k"}, // 103
    {"BTU", "BTU", "british thermal unit", 20, 1, 0.0009478171203133172, 0.0, 0, 0, 0, 1.0, ""}, // 104
    {"ft lb", "ft lb", "foot pound", 20, 1, 0.7375621492772654, 0.0, 0, 0, 0, 1.0, ""}, // 105
    {"kp", "kp", "kilopond", 11, 2, 0.10197162129779283, 0.0, 0, 0, 0, 1.0, ""}, // 106
    {"gf", "gf", "gram-force", 11, 2, 101.97162129779282, 0.0, 0, 0, 0, 1.0, " k"}, // 107
    {"lbf", "lbf", "pound-force", 11, 1, 0.2248089430997105, 0.0, 0, 0, 0, 1.0, ""}, // 108
    {"ozf", "ozf", "ounce-force", 11, 1, 3.596943089595368, 0.0, 0, 0, 0, 1.0, ""}, // 109
    {"gm", "g⋅m", "grammeter", 22, 0, 1.0, 0.0, 0, 0, 0, 1.0, ""}, // 110
    {"gmm", "g⋅mm", "grammilimeter", 22, 0, 1000.0, 0.0, 0, 0, 0, 1.0, ""}, // 111
    {"ozm", "oz⋅m", "ouncemeter", 22, 1, 0.035273961949580414, 0.0, 0, 0, 0, 1.0, ""}, // 112
    {"m/min", "m/min", "meters per minute", 3, 0, 60.0, 0.0, 0, 0, 0, 1.0, " k"}, // 113
    {"fpm", "fpm", "feet per minute", 3, 1, 196.8504, 0.0, 0, 0, 0, 1.0, ""}, // 114
    {"ft/hr", "ft/hr", "feet per hour", 3, 1, 11811.024, 0.0, 0, 0, 0, 1.0, ""}, // 115
    {"mi/min", "mi/min", "miles per minute", 3, 1, 134.22816, 0.0, 7, 2, 0, 1.0, ""}, // 116
    {"T", "T", "tesla", 23, 2, 1.0, 0.0, 0, 0, 1, 1.0, "n\xB5m "}, // 117
};

// Position is the rank in a list and the value is the unit id, so rank 18 holds id 45 (carat),
// ahead of gram (18). Each id from 0 to 117 occurs exactly once; a new unit needs an entry here as
// well as a table row, or the array is filled up with zeros and id 0 appears twice. Related units
// sit together where their ids do not: the US volumes run 74, 72, 68, 75, 60, 70, 61, 66, from tea
// spoon up to barrel.
const uint32_t kPresentationOrder[kUnitCount] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 45, 46, 18, 49, 26, 47, 48,
    50, 51, 19, 20, 21, 106, 107, 108, 109, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35,
    36, 37, 38, 39, 40, 41, 42, 43, 44, 52, 53, 54, 55, 56, 57, 74, 72, 68, 75, 60, 70, 61, 66,
    58, 63, 64, 73, 71, 67, 59, 69, 62, 65, 76, 77, 78, 79, 80, 82, 83, 85, 86, 87, 81, 84, 88,
    89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 101, 100, 102, 103, 104, 105, 110, 111, 112,
    113, 114, 115, 116, 117,
};

// The letter is the one-byte key used for lookups and in the unit rows' prefix lists, while the
// symbol is the text form and may differ from it: deka has the key 'D' but the symbol "da", since
// 'd' is already deci. The factor is what one prefixed unit is worth in plain units, so 5 with 'k'
// is 5000.
struct PrefixRow {
    char letter;
    const char* symbol;
    const char* name;
    double factor;
};

// A prefix index is the position in this table, so reordering rows changes the meaning of every
// index held elsewhere. Index 4, the blank letter with factor 1, stands for no prefix and is what
// auto_prefix falls back to for an empty list. Factors fall by thousands from index 0 to 8, then 9
// to 12 add the steps of ten and a hundred out of sequence. A list that must rise by factor
// therefore can't simply count indices: nano, micro, milli, none, kilo is 7, 6, 5, 4, 3.
const PrefixRow kPrefixTable[kPrefixCount] = {
    {'T', "T", "tera", 1e12},
    {'G', "G", "giga", 1e9},
    {'M', "M", "mega", 1e6},
    {'k', "k", "kilo", 1e3},
    {' ', "", "", 1.0},
    {'m', "m", "mili", 1e-3},
    {'\xB5', "\u00B5", "micro", 1e-6},
    {'n', "n", "nano", 1e-9},
    {'p', "p", "pico", 1e-12},
    {'d', "d", "deci", 0.1},
    {'c', "c", "centi", 0.01},
    {'D', "da", "deka", 10.0},
    {'h', "h", "hecto", 100.0},
};

} // namespace

// An id past the end yields row 0 (class 0, factor 1, offset 0) instead of failing, so a caller
// can't tell a bad id from id 0 by the row alone. The factor of 1 also keeps a division by it
// defined. The reference points into static constant data and stays valid for the whole run.
const UnitRow& get_unit_row(uint32_t id) {
    return kUnitTable[id < kUnitCount ? id : 0];
}

// The span covers the static array without copying, so it never dangles and its size is
// kUnitCount.
std::span<const uint32_t> unit_presentation_order() {
    return kPresentationOrder;
}

// An index out of range gives '?', which is no key in the table; handing it on to prefix_index
// throws.
char prefix_letter(uint32_t index) {
    return index < kPrefixCount ? kPrefixTable[index].letter : '?';
}

// Falls back to 1, the neutral value for both multiplying and dividing, so an index out of range
// scales like index 4 and leaves the number unchanged.
double prefix_factor(uint32_t index) {
    return index < kPrefixCount ? kPrefixTable[index].factor : 1.0;
}

// Meant for display and not for lookup: the symbol can be longer than one char, as with "da", and
// prefix_index takes only the letter.
const char* prefix_symbol(uint32_t index) {
    return index < kPrefixCount ? kPrefixTable[index].symbol : "?";
}

// Reads the constant table, so changes made through prefix_names() don't show up here.
const char* prefix_name(uint32_t index) {
    return index < kPrefixCount ? kPrefixTable[index].name : "?";
}

// The inverse of prefix_letter: 'k' gives 3, and prefix_factor(3) is 1000. Case matters, as 'm' is
// 1e-3 and 'M' is 1e6. Micro must be passed as the single byte 0xB5; in UTF-8 the sign takes two
// bytes, and neither the pair nor its first byte is a key.
uint32_t prefix_index(char letter) {
    // Built on first use; the first use happens on the start-up thread.
    static const std::map<char, uint32_t> byLetter = [] {
        std::map<char, uint32_t> m;
        // emplace keeps the first entry for a key, so a later row that reused a letter would be
        // unreachable from here, though still reachable by index. The present letters are all
        // distinct.
        for (uint32_t i = 0; i < kPrefixCount; ++i) m.emplace(kPrefixTable[i].letter, i);
        return m;
    }();
    const auto it = byLetter.find(letter);
    // Unlike the lookups by index, an unknown letter has no fallback. Callers must pass a letter
    // from the table or handle the exception.
    if (it == byLetter.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

// Returns the one shared array, indexed by unit id and not by presentation rank. It is writable: a
// name replaced through the reference is seen by every later caller, while the name in
// get_unit_row stays as it was.
std::array<std::string, kUnitCount>& unit_names() {
    // The initializer runs once, on the first call, and the language makes concurrent first calls
    // wait for it. That covers only the construction; later writes through the reference have no
    // lock here.
    static std::array<std::string, kUnitCount> names = [] {
        std::array<std::string, kUnitCount> n;
        // Ids 0 and 1 are left out, so their entries stay default-constructed, that is, empty
        // strings.
        for (uint32_t id = 2; id < kUnitCount; ++id) {
            // These two units also keep an empty entry. Code that reads the array must therefore
            // accept an empty name for a valid id.
            if (id == kUnitOtPerSecond || id == kUnitOtPerMinute) continue;
            n[id] = kUnitTable[id].name;
        }
        return n;
    }();
    return names;
}

// Works like unit_names(), indexed by prefix index: one writable array for the whole process, with
// changes that last and don't reach the constant table.
std::array<std::string, kPrefixCount>& prefix_names() {
    static std::array<std::string, kPrefixCount> names = [] {
        std::array<std::string, kPrefixCount> n;
        // No index is skipped here, so each entry starts out equal to prefix_name(i).
        for (uint32_t i = 0; i < kPrefixCount; ++i) n[i] = kPrefixTable[i].name;
        return n;
    }();
    return names;
}

} // namespace k2200
