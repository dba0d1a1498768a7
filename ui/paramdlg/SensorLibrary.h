#pragma once
// The named sensors of "sensors.json" as the sensor dialogs use them: the
// choice list of their Name row, and loading, saving and deleting a named
// sensor with the confirmations. Saving and deleting write the file at once
// (a cancelled dialog does not undo them).
#include <string>

#include "core/sensors/SensorDescription.h"

class EditStates;
class MyListBox;

namespace k2200 {
struct Sensor;
struct ChannelSettings;
}

using SensorLibrary = k2200::SensorList;

// Choice ids of the Name row beside the free entry (1).
constexpr int kSensorChoiceSave = -2;
constexpr int kSensorChoiceDelete = -1;

// Reads the file (empty when it is missing); a failure shows its error and
// leaves the library empty.
void LoadSensorLibraryReported(SensorLibrary& library);
// Writes the file; a failure shows its error.
void SaveSensorLibraryReported(const SensorLibrary& library);

// "undef" (one zero byte), the names in order (each with its terminating
// zero), "user" (the free entry), then for a named sensor "Save" when the
// library lacks it or holds it different, and "Delete" when it holds it.
void FillSensorLibraryChoices(const k2200::SensorDescription& working, MyListBox& choices,
                              const SensorLibrary& library);

// Selects the Name row's choice that holds name (an empty name: "undef"),
// else the first choice.
void SelectSensorNameChoice(MyListBox& choices, const std::string& name);

// The template named like the record, copied into it; with confirm a
// different template is loaded only on "Yes". Every row is marked changed
// when states is given. False when nothing was loaded.
bool LoadAcSensorFromLibrary(k2200::Sensor& sensor, const SensorLibrary& library, bool confirm, EditStates* states);
bool LoadDcSensorFromLibrary(k2200::ChannelSettings& channel, const SensorLibrary& library, bool confirm,
                             EditStates* states);
// Stores the record under its name (a different stored one only on "Yes")
// and writes the file. False when nothing was stored.
bool SaveAcSensorToLibrary(const k2200::Sensor& sensor, SensorLibrary& library);
bool SaveDcSensorToLibrary(const k2200::ChannelSettings& channel, SensorLibrary& library);
// The Name row's taken choice: "Save" stores the record, "Delete" removes its
// name (both false: an action, not a change of the row); any other choice
// names the record and loads the template of that name without asking.
bool ApplySensorNameChoice(const MyListBox& choices, k2200::Sensor& sensor, SensorLibrary& library,
                           EditStates* states);
bool ApplySensorNameChoice(const MyListBox& choices, k2200::ChannelSettings& channel, SensorLibrary& library,
                           EditStates* states);
// Removes the name and writes the file; an empty name does nothing.
void DeleteSensorFromLibrary(const std::string& name, SensorLibrary& library);
