/*
 * Registers the shared words, then the long names of the units and decimal prefixes, all in one
 * constructor that runs when the global Common object is built. Plain words go through AddText
 * with an English default, while words that the core or the parameter catalogue also uses go
 * through AddTrText with the record they share. The unit and prefix names are stored in the global
 * name tables, not in members of this class.
 */
#include "core/texts/CommonSection.h"

#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/CoreTexts.h"
#include "core/units/UnitTable.h"

namespace k2200::texts {

CommonSection::CommonSection() : TextSection("Common") {
    // The records are built by this first call if need be, so they exist here although the
    // constructor itself runs during static initialisation.
    CoreTexts& core = core_texts();
    CatalogueTexts& t = catalogue_texts();
    AddText(Amplitude, "Amplitude", "Amplitude");
    AddText(Phase, "Phase", "Phase");
    AddTrText(Speed, "Speed", t.Speed);
    AddText(LinearSpeed, "LinearSpeed",
            "Linear speed", "User defines linear speed instead of rotational speed if a diameter of a roller/pulley has been defined");
    AddText(ChooseLinearSpeedUnit, "ChooseLinearSpeedUnit", "Choose linear speed unit");
    AddText(LineFrequency, "LineFrequency", "Line frequency");
    AddText(Mass, "Mass", "Mass");
    AddText(Default, "Default", "default");
    // The keys of these four words are lower case, unlike the member names, so a key cannot be
    // derived from its member.
    AddTrText(On, "on", core.On);
    AddTrText(Off, "off", core.Off);
    AddTrText(Yes, "yes", core.Yes);
    AddTrText(No, "no", core.No);
    AddText(Empty, "Empty", "Empty");
    AddText(Invalid, "Invalid", "INVALID");
    AddText(Over, "Over", "over", "e.g.: value over 2.5mm/s");
    // Takes exactly one text value: "Pump 1" gives "Delete Pump 1?". If a replacement text lacks
    // the "%s", FormatText shows the English default instead.
    AddText(DeleteQuestion, "DeleteQuestion",
            "Delete %s?", "%s will be replaced with name of item which should be deleted");
    AddText(Exists, "Exists", "%s exists", "%s will be replaced with name of project (or item)");
    AddTrText(HourShortcut, "hourShortcut", t.HourShortcut);
    AddTrText(MinuteShortcut, "minuteShortcut", t.MinuteShortcut);
    AddTrText(SecondShortcut, "secondShortcut", t.SecondShortcut);
    AddText(UnitChanged, "UnitChanged", "unit changed");
    AddText(IcpChanged, "IcpChanged", "icp changed");
    AddText(SenssitivityChaged, "SenssitivityChaged", "sensitivity changed");
    AddText(ManualEntry, "ManualEntry", "Manual Entry");
    AddText(UsedSensor, "UsedSensor", "Used Sensor");
    AddText(UsedSensors, "UsedSensors", "Used Sensors");
    // Same English word as On, but with its own key, so a language can translate the preposition
    // and the switch state differently.
    AddText(PrepositionOn_OnChannel, "PrepositionOn_OnChannel", "on");
    AddText(OFFLINE, "OFFLINE", "OFFLINE", "tandril without hw");
    AddTrText(Revs, "revs", t.Revs);
    AddText(Or, "or", "or");
    AddText(NewInterfaceInfo, "NewInterfaceInfo",
            "This version of Tandril program initially runs in new user interface (identical with QR8 Pro vibration analyzer). Whenever you would like to work with an old interface, go to Menu / Appearance and select Interface Style.");
    AddText(RestartNow, "RestartNow", "Changes will take effect after the application restarts. Restart now?");
    AddText(Min, "Min", "Min", "Shortcut for Minumum value");
    AddText(Max, "Max", "Max", "Shortcut for Maximum value");
    AddText(Ref, "Ref", "Ref", "Shortcut for Reference value");
    AddText(Wait, "Wait", "Wait");
    AddText(Insert, "Insert", "Insert");
    AddText(Enter, "Enter", "Enter %s", "%s will be replaced by what user should enter");
    AddText(Acceleration, "Acceleration", "Acceleration");
    AddText(Velocity, "Velocity", "Velocity");
    AddText(Displacement, "Displacement", "Displacement");
    AddText(DisplacementLength, "DisplacementLength", "Displacement / Length");
    AddText(Angle, "Angle", "Angle");
    AddText(Area, "Area", "Area");
    AddText(Current, "Current", "Current");
    AddText(Energy, "Energy", "Energy");
    AddText(Force, "Force", "Force");
    AddText(Power, "Power", "Power");
    AddText(Pressure, "Pressure", "Pressure");
    AddText(Temperature, "Temperature", "Temperature");
    AddText(Time, "Time", "Time");
    AddText(Torque, "Torque", "Torque");
    AddText(Voltage, "Voltage", "Voltage");
    AddText(Volume, "Volume", "Volume");
    AddText(VolumetricFlow, "VolumetricFlow", "Volumetric flow");

    // The long names of the units: the table's own name is key and default.
    // The two order-tracking units are shown by symbol only and stay empty.
    auto& units = unit_names();
    // Starts at 2, so ids 0 and 1 get no text here. Each name sits at its unit's id, and skipped
    // ids leave their places untouched instead of shifting the rest.
    for (uint32_t id = 2; id < kUnitCount; ++id) {
        if (id == kUnitOtPerSecond || id == kUnitOtPerMinute) continue;
        // The name serves as key and default at once, so renaming a unit in the table also changes
        // the key under which its text is registered.
        const char* name = get_unit_row(id).name;
        AddText(units[id], name, name);
    }
    // The decimal prefixes; "no prefix" has no name.
    auto& prefixes = prefix_names();
    for (uint32_t index = 0; index < kPrefixCount; ++index) {
        if (index == kNoPrefix) continue;
        const char* name = prefix_name(index);
        AddText(prefixes[index], name, name);
    }
}

// Until this object is constructed the unit and prefix names are not registered, which matters to
// other static initialisers that read those tables.
CommonSection Common;

} // namespace k2200::texts
