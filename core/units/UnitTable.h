#pragma once
// The built-in unit table: 118 rows, row n describing unit id n, and the table
// of decimal prefixes. Both are read-only.
//
// Narrow texts (symbol, prefix letters) are code page 1252 bytes, as narrow unit
// texts are stored and exported; display symbols and names are UTF-8.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace k2200 {

// The unit's row in the unit table.
enum UnitTypeIdEnum : uint32_t {
    kUnitNone = 0,
    kUnitUser = 1,
    kUnitMeter = 2,
    kUnitInch = 3,
    kUnitMil = 4,
    kUnitMeterPerSecond = 5,
    kUnitIps = 6,
    kUnitMeterPerSecond2 = 7,
    kUnitG = 8,
    kUnitIps2 = 9,
    kUnitCelsius = 10,
    kUnitKelvin = 11,
    kUnitVolt = 12,
    kUnitHertz = 13,
    kUnitRpm = 14,
    kUnitRps = 15,
    kUnitOtPerSecond = 16,
    kUnitOtPerMinute = 17,
    kUnitGram = 18,
    kUnitSecond = 19,
    kUnitPascal = 20,
    kUnitNewton = 21,
    kUnitWatt = 22,
    kUnitAmpere = 23,
    kUnitCpm = 24,
    kUnitCps = 25,
    kUnitOunce = 26,
    kUnitFahrenheit = 27,
    kUnitBar = 28,
    kUnitAtmosphere = 29,
    kUnitPsi = 30,
    kUnitDegree = 31,
    kUnitPercent = 32,
    kUnitMinute = 33,
    kUnitHour = 34,
    kUnitDay = 35,
    kUnitFoot = 36,
    kUnitFps = 37,
    kUnitFps2 = 38,
    kUnitYard = 39,
    kUnitMile = 40,
    kUnitRadian = 41,
    kUnitGradian = 42,
    kUnitMeterPerHour = 43,
    kUnitMph = 44,
    kUnitCaratMetric = 45,
    kUnitCarat = 46,
    kUnitPound = 47,
    kUnitStone = 48,
    kUnitTonne = 49,
    kUnitShortTon = 50,
    kUnitLongTon = 51,
    kUnitCubicMillimeter = 52,
    kUnitCubicCentimeter = 53,
    kUnitCubicDecimeter = 54,
    kUnitCubicMeter = 55,
    kUnitCubicKilometer = 56,
    kUnitLiter = 57,
    kUnitCubicInch = 58,
    kUnitPintUk = 59,
    kUnitPintUs = 60,
    kUnitGallonUs = 61,
    kUnitGallonUk = 62,
    kUnitCubicFoot = 63,
    kUnitCubicYard = 64,
    kUnitBarrelUk = 65,
    kUnitBarrelUs = 66,
    kUnitFluidOunceUk = 67,
    kUnitFluidOunceUs = 68,
    kUnitQuartUk = 69,
    kUnitQuartUs = 70,
    kUnitTableSpoonUk = 71,
    kUnitTableSpoonUs = 72,
    kUnitTeaSpoonUk = 73,
    kUnitTeaSpoonUs = 74,
    kUnitCupUs = 75,
    kUnitSquareMillimeter = 76,
    kUnitSquareCentimeter = 77,
    kUnitSquareDecimeter = 78,
    kUnitSquareMeter = 79,
    kUnitSquareKilometer = 80,
    kUnitAcre = 81,
    kUnitAre = 82,
    kUnitHectare = 83,
    kUnitSquareMile = 84,
    kUnitSquareInch = 85,
    kUnitSquareFoot = 86,
    kUnitSquareYard = 87,
    kUnitNewtonMeter = 88,
    kUnitGramForceMeter = 89,
    kUnitPoundForceFoot = 90,
    kUnitHorsePower = 91,
    kUnitFootPoundPerMinute = 92,
    kUnitBtuPerMinute = 93,
    kUnitMeterOfMercury = 94,
    kUnitKnot = 95,
    kUnitMach = 96,
    kUnitWeek = 97,
    kUnitYear = 98,
    kUnitJoule = 99,
    kUnitWattHour = 100,
    kUnitWattSecond = 101,
    kUnitElectronVolt = 102,
    kUnitCalorie = 103,
    kUnitBtu = 104,
    kUnitFootPound = 105,
    kUnitKilopond = 106,
    kUnitGramForce = 107,
    kUnitPoundForce = 108,
    kUnitOunceForce = 109,
    kUnitGramMeter = 110,
    kUnitGramMillimeter = 111,
    kUnitOunceMeter = 112,
    kUnitMeterPerMinute = 113,
    kUnitFpm = 114,
    kUnitFeetPerHour = 115,
    kUnitMilesPerMinute = 116,
    kUnitTesla = 117,
};

constexpr uint32_t kUnitCount = 118;

// Quantity classes; the base unit of a class has factor 1 and offset 0.
enum QuantityClass : uint32_t {
    kQuantityNone = 0,
    kQuantityUser = 1,
    kQuantityLength = 2,
    kQuantityVelocity = 3,
    kQuantityAcceleration = 4,
    kQuantityTemperature = 5,
    kQuantityVoltage = 6,
    kQuantityFrequency = 7,
    kQuantityMass = 8,
    kQuantityTime = 9,
    kQuantityPressure = 10,
    kQuantityForce = 11,
    kQuantityPower = 12,
    kQuantityCurrent = 13,
    kQuantityAngle = 14,
    kQuantityRatio = 15,
    kQuantityArea = 16,
    kQuantityVolume = 17,
    kQuantityTorque = 19,
    kQuantityEnergy = 20,
    kQuantityRevolutions = 21,
    kQuantityUnbalance = 22,
    kQuantityMagneticFlux = 23,
};

// Measurement systems; a unit of system 2 belongs to either.
enum MeasSystem : uint32_t {
    kSystemMetric = 0,
    kSystemImperial = 1,
    kSystemBoth = 2,
};

struct UnitRow {
    const char* symbol;    // code page 1252
    const char* display;   // UTF-8
    const char* name;      // UTF-8, English
    uint32_t quantity;     // QuantityClass
    uint32_t system;       // MeasSystem
    // value in this unit = value in the class's base unit x factor + offset
    double factor;
    double offset;
    uint32_t derivative;   // id reached by differentiating over time, 0 none
    uint32_t integral;     // id reached by integrating over time, 0 none
    uint32_t oldCode;      // number in the older unit numbering, 0 none
    double dbReference;    // the value that is 0 dB in this unit
    const char* prefixes;  // letters a user may choose (code page 1252), ' ' = none
};

// The row of an id; ids above 117 give row 0 (no quantity).
const UnitRow& get_unit_row(uint32_t id);

// The order in which unit lists offered to the user walk the table.
std::span<const uint32_t> unit_presentation_order();

// ---- prefixes ----

constexpr uint32_t kPrefixCount = 13;
constexpr uint32_t kNoPrefix = 4;

// The narrow letter ('?' above 12), the factor (1 above 12), the UTF-8 symbol and
// English name ("?" above 12). A value in a prefixed unit equals the value in the
// plain unit divided by the factor.
char prefix_letter(uint32_t index);
double prefix_factor(uint32_t index);
const char* prefix_symbol(uint32_t index);
const char* prefix_name(uint32_t index);
// The index of a prefix letter; any other letter throws std::out_of_range with
// the text "invalid map<K, T> key".
uint32_t prefix_index(char letter);

// ---- names shown to the user ----
// The long names of the units and prefixes in the active language, indexed by
// unit id and prefix index. They hold the English names until a text section
// registers each entry as one of its members and replaces it. Entries that no
// section registers (units 0, 1, 16, 17 and prefix 4) are empty. Built on first
// use, so a section constructor may reach them during static initialisation.
std::array<std::string, kUnitCount>& unit_names();
std::array<std::string, kPrefixCount>& prefix_names();

} // namespace k2200
