// The sections "globals" and "SPEC EVALUATION": the global settings in two
// groups (each read and written by its own pair of operations), the feature
// switches, the recording in use and the screen-layout keys.
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"

#include "core/policy/EngineBuildPolicy.h"
#include "core/units/UnitTable.h"

namespace {

const char* const kGlobals = "globals";
const char* const kSpecEvaluation = "SPEC EVALUATION";
const char* const kOnline = "ONLINE";

// Returns the id when the unit table lists it under frequency, else hertz. A settings file can
// hold the number of a unit of some other quantity, which would be useless for a speed or a
// frequency.
int32_t valid_frequency_unit(int32_t id) {
    return k2200::get_unit_row(static_cast<uint32_t>(id)).quantity == k2200::kQuantityFrequency
               ? id
               : static_cast<int32_t>(k2200::kUnitHertz);
}

} // namespace

// Loads the second group of globals into the shared record, then the evaluation limits, and brings
// a few values into range at the end. SaveGlobals2 is the matching save.
void SettingsStore::LoadGlobals2(bool fromDefaults) {
    InstrumentGlobals& g = InstrumentGlobals::Global();
    // A full copy that serves as the fallback for missing keys: fresh defaults when asked for,
    // else the values held before this load.
    const InstrumentGlobals d = fromDefaults ? InstrumentGlobals() : g;
    const std::string s = kGlobals;
    g.dummy = ReadBool(s, "dummy", d.dummy);
    // Stored as a single byte, so just the low eight bits count: 300 becomes 44.
    g.modulOffset = static_cast<uint8_t>(ReadInt(s, "modul offset", d.modulOffset) & 0xFF);
    g.askSaveData = ReadBool(s, "ask save data", d.askSaveData);
    g.bandLines = ReadInt(s, "band lines", d.bandLines);
    g.bandHz = ReadDouble(s, "band hz", d.bandHz);
    g.alwaysAllChannels = ReadBool(s, "always all channels", d.alwaysAllChannels);
    g.exitButton = ReadBool(s, "exit button", d.exitButton);
    g.precisionGraph = ReadInt(s, "precision graph", d.precisionGraph);
    g.precisionStatus = ReadInt(s, "precision status", d.precisionStatus);
    g.precisionParams = ReadInt(s, "precision params", d.precisionParams);
    g.phaseStabilityCoef = ReadDouble(s, "phase stability coef", d.phaseStabilityCoef);
    g.minimumStaticHeight = ReadInt(s, "minimum static height", d.minimumStaticHeight);
    g.minimumDynamicHeight = ReadInt(s, "minimum dynamic height", d.minimumDynamicHeight);
    g.showCursor = ReadBool(s, "show cursor", d.showCursor);
    g.updatePath = ReadString(s, "update path", d.updatePath);
    g.obsoleteProjectSpace = ReadInt(s, "obsolete project space", d.obsoleteProjectSpace);
    g.obsoleteProjectDays = ReadInt(s, "obsolete project days", d.obsoleteProjectDays);
    g.maxUpdateFiles = ReadInt(s, "max update files", d.maxUpdateFiles);
    g.useFlash = ReadBool(s, "use flash", d.useFlash);
    g.tryExternalFlash = ReadBool(s, "try external flash", d.tryExternalFlash);
    g.exportQuestion = ReadBool(s, "export question", d.exportQuestion);
    g.minimalMeasCountDownGraph = ReadInt(s, "minimal meas count down graph", d.minimalMeasCountDownGraph);
    g.minimalMeasCountDownGlobal = ReadInt(s, "minimal meas count down global", d.minimalMeasCountDownGlobal);
    g.minimalSensorAnglesDifference =
        ReadDouble(s, "minimal sensor angles difference (sinus)", d.minimalSensorAnglesDifference);
    g.dcInputResistor = ReadDouble(s, "dc input resistor[ohm]", d.dcInputResistor);
    g.zeroEnvLines = ReadInt(s, "zero env lines", d.zeroEnvLines);
    g.remeasuring = ReadBool(s, "remeasuring", d.remeasuring);
    g.virtualUseWindow = ReadBool(s, "virtual use window", d.virtualUseWindow);
    g.virtualPowerOff = ReadBool(s, "virtual power off", d.virtualPowerOff);
    g.virtualUseStandardBmp = ReadBool(s, "virtual use standard bmp", d.virtualUseStandardBmp);
    g.virtualTitle = ReadString(s, "virtual title", d.virtualTitle);
    g.fastMultipleChannels = ReadBool(s, "fast multiple channels", d.fastMultipleChannels);
    g.enableSpeedCheck = ReadBool(s, "enable speed check", d.enableSpeedCheck);
    g.enableChangeSpeed = ReadBool(s, "enable change speed", d.enableChangeSpeed);
    g.txtExport = ReadBool(s, "txt export", d.txtExport);
    g.floatingAvg = ReadBool(s, "floating avg", d.floatingAvg);
    g.open = ReadString(s, "open", d.open);
    g.homeModules = ReadString(s, "home modules", d.homeModules);
    g.screenshotOnBattery = ReadInt(s, "screenshot on battery", d.screenshotOnBattery);
    g.numHwBoards = ReadInt(s, "num hw boards", d.numHwBoards);
    g.currentTimeInRecords = ReadBool(s, "current time in records", d.currentTimeInRecords);
    g.saveIcpValues = ReadBool(s, "save icp values", d.saveIcpValues);

    // A profile without the switches keeps them as they are.
    g.batteryShowStatus = ReadBool(s, "battery show status", g.batteryShowStatus);
    // Like the switch above and the three below, this falls back on g and not on d. Loading with
    // fromDefaults therefore does not reset these five either; a key in the file is needed to
    // change them.
    g.enableSoundCard = ReadBool(s, "enable sound card", g.enableSoundCard);
    g.enablePulsora = ReadBool(s, "enable pulsora", g.enablePulsora);
    g.logExtif = ReadBool(s, "log extif", g.logExtif);
    g.viewTrendInsteadQr = ReadBool(s, "view trend instead qr", g.viewTrendInsteadQr);

    // The keys from here on stand in a section of their own, while the fallbacks still come from
    // the same copy d.
    const std::string e = kSpecEvaluation;
    g.peakSchema = ReadInt(e, "peak schema", d.peakSchema);
    g.numHarms = ReadInt(e, "num harms", d.numHarms);
    // The tolerance exists twice, as a whole percentage and in hertz. They are separate keys, and
    // neither is derived from the other.
    g.speedDetectionTolerancePercent = ReadInt(e, "speed detection tolerance [%]", d.speedDetectionTolerancePercent);
    g.speedDetectionToleranceHz = ReadDouble(e, "speed detection tolerance [Hz]", d.speedDetectionToleranceHz);
    g.faultMinSpeedHarmToTotalCoef =
        ReadDouble(e, "fault min speed harm to total coef", d.faultMinSpeedHarmToTotalCoef);
    g.unbalMaxHarmToSpeedCoef = ReadDouble(e, "unbal max harm to speed coef", d.unbalMaxHarmToSpeedCoef);
    g.misalParalelMinSpeed2ToSpeedCoef =
        ReadDouble(e, "misal paralel min speed2 to speed coef", d.misalParalelMinSpeed2ToSpeedCoef);
    g.bearMedianMaskHalfSizeHz = ReadDouble(e, "bear median mask half size [Hz]", d.bearMedianMaskHalfSizeHz);
    // Only the engine reads and writes its own key; one file serves both programs.
    if (k2200::engine_build_policy())
        g.alwaysDisableWd = ReadBool(kOnline, "always disable wd", d.alwaysDisableWd);

    // Checked after the reads, so the limits also hold for a value that came from the fallback.
    // The space stays within 10 to 90, so 95 becomes 90.
    if (g.obsoleteProjectSpace < 10) g.obsoleteProjectSpace = 10;
    if (g.obsoleteProjectSpace > 90) g.obsoleteProjectSpace = 90;
    // The days have a lower limit but no upper one: 2 becomes 5, while 400 stays.
    if (g.obsoleteProjectDays < 5) g.obsoleteProjectDays = 5;
    // A path that is too long is shortened and not refused. The limit counts UTF-16 units, so
    // letters outside ASCII do not count by their bytes.
    g.updatePath = Tools::CutToUtf16Units(g.updatePath, 259);
}

// Loads the first group of globals, which shares the "globals" section with the second one. The
// checks after the last read bring the units and the cascade count into a usable state.
void SettingsStore::LoadGlobals(bool fromDefaults) {
    InstrumentGlobals& g = InstrumentGlobals::Global();
    // Same scheme as in LoadGlobals2: with fromDefaults a missing key returns to its default,
    // without it the present value stays.
    const InstrumentGlobals d = fromDefaults ? InstrumentGlobals() : g;
    const std::string s = kGlobals;
    g.minimalCoherence = ReadDouble(s, "minimal coherence", d.minimalCoherence);
    g.routeGraphVisibility = ReadBool(s, "route graph visibility", d.routeGraphVisibility);
    g.smallNumVisible = ReadBool(s, "small num visible", d.smallNumVisible);
    g.routeSave = ReadBool(s, "route save", d.routeSave);
    g.routeForward = ReadBool(s, "route forward", d.routeForward);
    g.checkRouteSettings = ReadBool(s, "check route settings", d.checkRouteSettings);
    g.checkOffRouteSettings = ReadBool(s, "check off route settings", d.checkOffRouteSettings);
    g.unitsType = ReadInt(s, "units type", d.unitsType);
    g.stopIfIcpError = ReadBool(s, "stop if icp error", d.stopIfIcpError);
    g.cascadeSpectra = ReadInt(s, "cascade spectra", d.cascadeSpectra);
    g.language = ReadString(s, "language", d.language);
    g.dateFormat = ReadInt(s, "date format", d.dateFormat);
    g.dcHibernateTimeout = ReadInt(s, "dc hibernate timeout [min]", d.dcHibernateTimeout);
    g.speedUnit = ReadInt(s, "speed unit", d.speedUnit);
    g.frequencyUnit = ReadInt(s, "frequency unit", d.frequencyUnit);
    g.utilityFreq = ReadDouble(s, "utility freq", d.utilityFreq);
    // ReadIndex is given a limit as its last argument. ReadInt has none, so the plain integers
    // that need a check get it after the reads.
    g.phaseRange = ReadIndex(s, "phase range", d.phaseRange, 2);
    g.showCursorValues = ReadBool(s, "show cursor values", d.showCursorValues);
    g.alignGraphs = ReadBool(s, "align graphs", d.alignGraphs);
    g.graphGrid = ReadBool(s, "graph grid", d.graphGrid);
    g.colorScheme = ReadIndex(s, "color scheme", d.colorScheme, 3);
    // Kept as a colour through its own pair of calls; WriteGlobalsKeys uses WriteRgb for the same
    // key.
    g.buttonTextColor = ReadRgb(s, "button text color", d.buttonTextColor);
    g.colorSchemeName = ReadString(s, "color scheme name", d.colorSchemeName);
    g.cursorType = ReadIndex(s, "cursor type", d.cursorType, 2);
    g.recPlaySpeed = ReadIndex(s, "rec play speed", d.recPlaySpeed, 2);
    g.recPlayStart = ReadIndex(s, "rec play start", d.recPlayStart, 4);
    g.wavEncoding = ReadIndex(s, "wav encoding", d.wavEncoding, 2);
    g.turnOffDisplayAfter = ReadInt(s, "turn off display after [minutes]", d.turnOffDisplayAfter);
    g.anglesCounting = ReadBool(s, "angles counting", d.anglesCounting);
    g.isoFilteringOrder = ReadIndex(s, "iso filtering order", d.isoFilteringOrder, 2);
    g.enableTouchscreen = ReadBool(s, "enable touchscreen", d.enableTouchscreen);
    g.extUsbDefSetup = ReadInt(s, "ext usb def setup", d.extUsbDefSetup);
    g.csvExtension = ReadString(s, "csv extension", d.csvExtension);
    g.csvTrendFiles = ReadBool(s, "csv trend files", d.csvTrendFiles);
    g.csvInViewUnit = ReadBool(s, "csv in view unit", d.csvInViewUnit);
    g.dbRefs = ReadString(s, "dB refs", d.dbRefs);

    // Runs on each load, also when the key was missing and the text came from the fallback. The
    // text stays in the record, and it is this text that WriteGlobalsKeys writes back.
    ParseDbReferences(g.dbRefs);
    // Replaces negative counts alone: -1 becomes 32, while 0 is kept.
    if (g.cascadeSpectra < 0) g.cascadeSpectra = 32;
    // Both units pass the same check, so a wrong number in the file, or one already held, ends as
    // hertz.
    g.frequencyUnit = valid_frequency_unit(g.frequencyUnit);
    g.speedUnit = valid_frequency_unit(g.speedUnit);
}

// A missing key means "live", whatever was held before. A file that names no recording thus cannot
// leave the previous one in use.
void SettingsStore::LoadRecord() { InstrumentGlobals::Global().record = ReadString(kGlobals, "record", "live"); }

// Puts the first group into the store without flushing. The key texts must stay equal to those in
// LoadGlobals, otherwise a saved value is not found again; the order of the lines does not matter.
void SettingsStore::WriteGlobalsKeys() {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    const std::string s = kGlobals;
    WriteDouble(s, "minimal coherence", g.minimalCoherence);
    WriteBool(s, "route graph visibility", g.routeGraphVisibility);
    WriteBool(s, "small num visible", g.smallNumVisible);
    WriteBool(s, "route save", g.routeSave);
    WriteBool(s, "route forward", g.routeForward);
    WriteBool(s, "check route settings", g.checkRouteSettings);
    WriteBool(s, "check off route settings", g.checkOffRouteSettings);
    WriteInt(s, "units type", g.unitsType);
    WriteBool(s, "stop if icp error", g.stopIfIcpError);
    WriteInt(s, "cascade spectra", g.cascadeSpectra);
    WriteInt(s, "date format", g.dateFormat);
    WriteString(s, "language", g.language);
    WriteInt(s, "dc hibernate timeout [min]", g.dcHibernateTimeout);
    WriteInt(s, "frequency unit", g.frequencyUnit);
    WriteInt(s, "speed unit", g.speedUnit);
    WriteDouble(s, "utility freq", g.utilityFreq);
    WriteInt(s, "phase range", g.phaseRange);
    WriteBool(s, "show cursor values", g.showCursorValues);
    WriteBool(s, "align graphs", g.alignGraphs);
    WriteBool(s, "graph grid", g.graphGrid);
    WriteInt(s, "color scheme", g.colorScheme);
    WriteString(s, "color scheme name", g.colorSchemeName);
    WriteRgb(s, "button text color", g.buttonTextColor);
    WriteInt(s, "cursor type", g.cursorType);
    WriteInt(s, "rec play speed", g.recPlaySpeed);
    WriteInt(s, "rec play start", g.recPlayStart);
    WriteInt(s, "wav encoding", g.wavEncoding);
    WriteInt(s, "turn off display after [minutes]", g.turnOffDisplayAfter);
    WriteBool(s, "angles counting", g.anglesCounting);
    WriteBool(s, "enable touchscreen", g.enableTouchscreen);
    WriteInt(s, "ext usb def setup", g.extUsbDefSetup);
    WriteString(s, "dB refs", g.dbRefs);
    WriteInt(s, "iso filtering order", g.isoFilteringOrder);
}

// Writes the first group and flushes at once; the second group's values are not touched.
void SettingsStore::SaveGlobals() {
    WriteGlobalsKeys();
    Flush();
}

// Puts the second group, the screen layout and the evaluation section into the store, again
// without a flush.
void SettingsStore::WriteGlobals2Keys() {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    const std::string s = kGlobals;
    // The byte goes out as a plain integer from 0 to 255, so the mask in LoadGlobals2 leaves it
    // unchanged on the way back.
    WriteInt(s, "modul offset", g.modulOffset);
    WriteBool(s, "dummy", g.dummy);
    WriteBool(s, "ask save data", g.askSaveData);
    WriteBool(s, "always all channels", g.alwaysAllChannels);
    WriteBool(s, "use flash", g.useFlash);
    WriteBool(s, "try external flash", g.tryExternalFlash);
    WriteBool(s, "show cursor", g.showCursor);
    WriteBool(s, "exit button", g.exitButton);
    WriteInt(s, "precision graph", g.precisionGraph);
    WriteInt(s, "precision status", g.precisionStatus);
    WriteInt(s, "precision params", g.precisionParams);
    WriteDouble(s, "phase stability coef", g.phaseStabilityCoef);
    WriteInt(s, "minimum static height", g.minimumStaticHeight);
    WriteInt(s, "minimum dynamic height", g.minimumDynamicHeight);
    WriteInt(s, "band lines", g.bandLines);
    WriteDouble(s, "band hz", g.bandHz);
    // A value from LoadGlobals2 is already within its limits here; one set elsewhere is written as
    // it is and limited at the next load.
    WriteInt(s, "obsolete project space", g.obsoleteProjectSpace);
    WriteInt(s, "obsolete project days", g.obsoleteProjectDays);
    WriteInt(s, "max update files", g.maxUpdateFiles);
    WriteBool(s, "export question", g.exportQuestion);
    WriteInt(s, "minimal meas count down graph", g.minimalMeasCountDownGraph);
    WriteInt(s, "minimal meas count down global", g.minimalMeasCountDownGlobal);
    WriteDouble(s, "minimal sensor angles difference (sinus)", g.minimalSensorAnglesDifference);
    WriteInt(s, "zero env lines", g.zeroEnvLines);
    WriteBool(s, "remeasuring", g.remeasuring);
    WriteBool(s, "virtual use window", g.virtualUseWindow);
    WriteBool(s, "virtual use standard bmp", g.virtualUseStandardBmp);
    WriteString(s, "virtual title", g.virtualTitle);
    WriteBool(s, "fast multiple channels", g.fastMultipleChannels);
    WriteBool(s, "enable speed check", g.enableSpeedCheck);
    WriteBool(s, "enable change speed", g.enableChangeSpeed);
    WriteBool(s, "txt export", g.txtExport);
    WriteString(s, "open", g.open);
    WriteBool(s, "floating avg", g.floatingAvg);
    WriteString(s, "csv extension", g.csvExtension);
    WriteBool(s, "csv trend files", g.csvTrendFiles);
    WriteBool(s, "csv in view unit", g.csvInViewUnit);
    WriteInt(s, "screenshot on battery", g.screenshotOnBattery);
    WriteBool(s, "save icp values", g.saveIcpValues);
    WriteInt(s, "num hw boards", g.numHwBoards);
    WriteBool(s, "current time in records", g.currentTimeInRecords);
    WriteBool(s, "view trend instead qr", g.viewTrendInsteadQr);
    // The layout comes from the front panel and not from g, and is left out when there is no
    // panel. The call chooses a section in the config, but the writes after it name theirs
    // themselves.
    WriteScreenLayout();
    const std::string e = kSpecEvaluation;
    WriteInt(e, "peak schema", g.peakSchema);
    WriteInt(e, "num harms", g.numHarms);
    WriteInt(e, "speed detection tolerance [%]", g.speedDetectionTolerancePercent);
    WriteDouble(e, "speed detection tolerance [Hz]", g.speedDetectionToleranceHz);
    WriteDouble(e, "fault min speed harm to total coef", g.faultMinSpeedHarmToTotalCoef);
    WriteDouble(e, "unbal max harm to speed coef", g.unbalMaxHarmToSpeedCoef);
    WriteDouble(e, "misal paralel min speed2 to speed coef", g.misalParalelMinSpeed2ToSpeedCoef);
    WriteDouble(e, "bear median mask half size [Hz]", g.bearMedianMaskHalfSizeHz);
    // The same condition guards the read in LoadGlobals2. Without it the instrument program would
    // write its own value over the one the engine keeps in the shared file.
    if (k2200::engine_build_policy()) WriteBool(kOnline, "always disable wd", g.alwaysDisableWd);
}

// Writes the second group, including the screen layout, and then the file.
void SettingsStore::SaveGlobals2() {
    WriteGlobals2Keys();
    Flush();
}

void SettingsStore::SaveRecord() {
    // Without a current file nothing happens at all: the record name in the globals stays
    // unchanged too.
    if (currentFile.empty()) return;
    InstrumentGlobals& g = InstrumentGlobals::Global();
    const Instrument& instrument = Instrument::Global();
    // The source name is kept while a recording is in use. Otherwise the text is "live", the same
    // word that LoadRecord falls back on.
    g.record = instrument.AnyRecording() ? instrument.GetSourceName() : "live";
    WriteString(kGlobals, "record", g.record);
    Flush();
}

// Reads the layout keys over the panel's present texts, hands the result to the panel and stores
// what the panel then reports. Without a panel or a config it does nothing.
void SettingsStore::ApplyScreenLayout() {
    // The local shared pointer keeps the panel alive until the function ends.
    const std::shared_ptr<FrontPanel> panel = GetFrontPanel();
    if (!panel || !config) return;
    // The Read calls below take their keys from this section.
    config->SetSection(kGlobals);
    // -1 marks a missing key; the choice of a style for that case is made further down.
    int32_t facelift = -1;
    bool rightButtons = false;
    config->Read("facelift", facelift);
    config->Read("use right buttons", rightButtons);
    std::string texts[16];
    for (size_t i = 0; i < 16; ++i) {
        // The panel's own text is put in first as the fallback, so a file with just some of the
        // keys changes just those parts of the layout.
        texts[i] = panel->GetLayoutText(FrontPanel::kLayoutKeys[i]);
        config->Read(FrontPanel::kLayoutKeys[i], texts[i]);
    }
    // A missing style, or a stored -1, becomes 2. Any other number is passed on as it is, so 0 and
    // 1 stay.
    panel->ApplyLayout(facelift == -1 ? 2 : facelift, rightButtons, texts);
    // Asks the panel again instead of writing the texts back, so the store gets the layout as the
    // panel holds it after applying.
    WriteScreenLayout();
}

// Copies the panel's present layout into the "globals" section without a flush. WriteGlobals2Keys
// and ApplyScreenLayout both use it.
void SettingsStore::WriteScreenLayout() {
    const std::shared_ptr<FrontPanel> panel = GetFrontPanel();
    if (!panel || !config) return;
    config->SetSection(kGlobals);
    // The two positions are written as numbers from their own getters, which is why the loop below
    // starts at 2 and not at 0.
    config->Write("screen x", static_cast<int32_t>(panel->GetScreenX()));
    config->Write("screen y", static_cast<int32_t>(panel->GetScreenY()));
    // "screen width" to "splited keyboard y"; "rec preview height" is not written here.
    for (size_t i = 2; i < 15; ++i)
        config->Write(FrontPanel::kLayoutKeys[i], panel->GetLayoutText(FrontPanel::kLayoutKeys[i]));
}

// Stores the style and the button side under the keys that ApplyScreenLayout reads. The panel
// itself is not changed here.
void SettingsStore::SaveFacelift(int32_t style, bool rightButtons) {
    if (!config) return;
    config->SetSection(kGlobals);
    config->Write("facelift", style);
    config->Write("use right buttons", rightButtons);
    // Written at once: a restart declined now still finds them at the next start.
    Flush();
}
