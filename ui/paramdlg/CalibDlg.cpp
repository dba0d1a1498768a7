/*
 * Edits a calibration configuration as a list of rows and looks after the CSV file it exports to.
 * Values are changed in three ways: from the lists of FillSubmenu, as text that ApplyText converts
 * and stores, or, for the CSV path, through a prompt opened from HasSubmenu. IsTextEntry says
 * which rows are typed, so a new row needs a matching entry in BuildItems and in one of these
 * paths.
 */
#include "ui/paramdlg/CalibDlg.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/texts/CalibDlgSection.h"
#include "core/texts/CalibSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/instrument/Instrument.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/MyStatusBar.h"

namespace fs = std::filesystem;
using k2200::texts::CalibDlg;

namespace {

std::string calib_view_text(int32_t view) {
    if (view == 0) return "amplitude";
    if (view == 1) return "frequency";
    return std::string(ui::UnknownValueText);
}

std::string calib_channel_text(uint8_t channel) { return ChannelNumberToText(&channel, 1); }

// The band limits show as whole numbers, cut toward zero.
std::string calib_whole_text(double v) {
    // Printing with no decimals would round, so the fraction is cut first: 1999.7 shows as 1999,
    // not 2000. The largest double has 309 digits before the point, which the buffer holds.
    char text[512];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(v));
    return text;
}

// The absolute value of a typed whole number of the field's range, the sign
// dropped, into field; any other text is refused with the row's message.
template <class T>
void calib_absolute_count(const std::string& caption, const std::string& text, T& field) {
    // The accepted range is symmetric, from -max to max. That leaves out the lowest negative
    // integer, whose absolute value would not fit, so dropping the sign can't overflow: -250
    // becomes 250.
    const int64_t max = std::numeric_limits<T>::max();
    int64_t v = 0;
    if (TypedInteger(caption, text, -max, max, v)) field = static_cast<T>(std::llabs(v));
}

} // namespace

void CalibDialog::BuildItems() {
    k2200::KpChannelSettings& m = config_.meas;
    k2200::KpViewSettings& v = config_.qr7;
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size) { AddFieldRow(*this, caption, value, id, field, size); };
    row("View", calib_view_text(v.view), kView, &v.view, 4);
    // Rows with a null field and size 0 have no bytes for a list choice to write. Their values are
    // changed by ApplyText, or by ChooseCsvFile for the path.
    row("Sensor Sensitivity", DigitsText(m.sensor.sensitivity, 4), kSensitivity, nullptr, 0);
    row("Sensor Unit", m.sensor.unit, kSensorUnit, nullptr, 0);
    row("Meas Unit", config_.output.unit, kMeasUnit, nullptr, 0);
    row(CalibDlg.Channel, calib_channel_text(m.board.channel), kChannel, &m.board.channel, 1);
    row(k2200::texts::MeasDlg.SamplingFreq + " [" + ui::GetFrequencyUnitName() + "]",
        FrequencyInUnitText(m.board.fsc), kSampling, &m.board.fsc, 4);
    row("ICP", OnOffText(m.board.icp), kIcp, &m.board.icp, 1);
    row("Turn off hp", YesNoText(m.board.turnOffHipass), kTurnOffHp, &m.board.turnOffHipass, 1);
    row(CalibDlg.SettlingNS, std::to_string(m.proc.settlingLen), kSettlingNs, &m.proc.settlingLen, 4);
    row("Use Settling Hann", std::to_string(m.proc.useSettlingHann), kSettlingHann, &m.proc.useSettlingHann, 4);
    row(CalibDlg.MeasNS, std::to_string(m.proc.measLen), kMeasNs, &m.proc.measLen, 4);
    row(CalibDlg.NumberOfMeasurements, std::to_string(m.proc.measCnt), kMeasCount, &m.proc.measCnt, 4);
    row(CalibDlg.UseDcCanceler, YesNoText(m.filters.useDcCanceler), kDcCanceller, &m.filters.useDcCanceler, 1);
    row(CalibDlg.UseFIR, YesNoText(m.filters.useFir), kFir, &m.filters.useFir, 1);
    row(CalibDlg.Highpass, calib_whole_text(m.filters.hp), kHighpass, &m.filters.hp, 8);
    row(CalibDlg.Lowpass, calib_whole_text(m.filters.lp), kLowpass, &m.filters.lp, 8);
    row(CalibDlg.Envelope, YesNoText(m.filters.useEnvelope), kEnvelope, &m.filters.useEnvelope, 1);
    row(CalibDlg.ExportToCsv, OnOffText(v.exportCsv), kExportCsv, &v.exportCsv, 1);
    row(CalibDlg.CsvPath, v.csvPath, kCsvPath, nullptr, 0);
}

void CalibDialog::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    switch (id) {
    case kView:
        AddValueChoice(list, calib_view_text(0), int32_t{0});
        AddValueChoice(list, calib_view_text(1), int32_t{1});
        break;
    case kChannel: {
        const uint32_t total = Instrument::Global().GetAcChannelTotal();
        // Channel is a one-byte field, so the list ends at 255 even if the instrument reports more
        // channels; beyond that the cast would wrap.
        for (uint32_t c = 0; c < total && c <= UINT8_MAX; ++c)
            AddValueChoice(list, calib_channel_text(static_cast<uint8_t>(c)), static_cast<uint8_t>(c));
        break;
    }
    case kSampling:
        // The label is in the selected frequency unit, but the stored choice is the plain int32_t,
        // matching the 4-byte field.
        for (int32_t fs : {196608, 65536, 32768}) AddValueChoice(list, FrequencyInUnitText(fs), fs);
        break;
    case kSettlingHann:
        for (int32_t n = 0; n <= 2; ++n) AddValueChoice(list, std::to_string(n), n);
        break;
    case kIcp: case kExportCsv:
        AddOnOffChoices(list);
        break;
    case kTurnOffHp: case kDcCanceller: case kFir: case kEnvelope:
        AddYesNoChoices(list);
        break;
    default: break;
    }
}

bool CalibDialog::IsTextEntry(int id) {
    switch (id) {
    case kSensitivity: case kSensorUnit: case kMeasUnit: case kMeasCount: case kMeasNs: case kSettlingNs:
    case kHighpass: case kLowpass:
        return true;
    default: return false;
    }
}

// This query has a side effect: for the CSV row it runs the whole path prompt and then reports
// that there is no list to open. Calling it just to test that row would bring up the prompt.
bool CalibDialog::HasSubmenu(int id) {
    if (id != kCsvPath) return true;
    ChooseCsvFile();
    return false;
}

// The two unit names are stored exactly as typed and get mode 0; the other rows, whose typed
// values are numbers, get 1.
int CalibDialog::GetEditMode() {
    const int id = GetCurCellId();
    return id == kSensorUnit || id == kMeasUnit ? 0 : 1;
}

std::string CalibDialog::GetEditText() {
    const int id = GetCurCellId();
    if (id == kSensorUnit) return config_.meas.sensor.unit;
    if (id == kMeasUnit) return config_.output.unit;
    return ModalParamDlg::GetEditText();
}

// The fields treat signs differently. Sensitivity keeps its sign, while the filter limits and the
// three counts drop it, so -100 as highpass is stored as 100. The counts also refuse text that
// isn't a whole number in range and then keep their old value.
void CalibDialog::ApplyText(const std::string& text, int id) {
    k2200::KpChannelSettings& m = config_.meas;
    switch (id) {
    case kSensitivity: m.sensor.sensitivity = LenientNumber(text); break;
    case kSensorUnit: m.sensor.unit = text; break;
    case kMeasUnit: config_.output.unit = text; break;
    case kMeasCount: calib_absolute_count(CalibDlg.NumberOfMeasurements, text, m.proc.measCnt); break;
    case kMeasNs: calib_absolute_count(CalibDlg.MeasNS, text, m.proc.measLen); break;
    case kSettlingNs: calib_absolute_count(CalibDlg.SettlingNS, text, m.proc.settlingLen); break;
    case kHighpass: m.filters.hp = std::fabs(LenientNumber(text)); break;
    case kLowpass: m.filters.lp = std::fabs(LenientNumber(text)); break;
    default: break;
    }
}

void CalibDialog::ChooseCsvFile() {
    std::string typed = config_.qr7.csvPath;
    if (!utils::GetUserPrompt().EditText(CalibDlg.CsvPath, typed, 0, std::string(), std::string())) return;
    const fs::path path = CsvPathFromTyped(typed);
    // An empty entry leaves the old path in place, so the path can't be cleared here.
    if (path.empty()) return;
    std::error_code ec;
    const fs::path folder = path.parent_path();
    // The folder must already exist, though the file need not. A bare name such as data.csv has no
    // folder part and is refused. With the error code passed in, a failed lookup counts as "not a
    // folder" instead of throwing.
    if (folder.empty() || !fs::is_directory(folder, ec)) return ShowInvalidValue(CalibDlg.CsvPath, typed);
    config_.qr7.csvPath = path.string();
    // The path is stored before the question about old data, so answering no keeps both the new
    // path and the file's contents.
    OfferToEmptyCsvFile(config_.qr7.csvPath);
}

std::string CsvPathFromTyped(const std::string& typed) {
    if (typed.empty()) return {};
    fs::path path(typed);
    // The ending is added only where there is none: run1 becomes run1.csv, while run1.txt stays. A
    // name like run.1 counts as having the extension .1 and stays too.
    if (!path.has_extension()) path += ".csv";
    return path.string();
}

// Returns true only when old contents were really removed. Nothing at the path, an already empty
// file, a declined question and a failure all give false, so the result can't tell these apart.
bool OfferToEmptyCsvFile(const std::string& path) {
    std::error_code ec;
    // Looks at the entry itself without following a link, so a link is seen as a link and doesn't
    // pass the regular file test below.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return false;
    // Only a regular file is emptied: never a link's target or a folder.
    const bool regular = fs::is_regular_file(status);
    // An empty file needs no question. If its size can't be read, the question is still asked.
    if (regular && fs::file_size(path, ec) == 0 && !ec) return false;
    if (AskYesNo(CalibDlg.DeleteOldDataQuestion, std::string()) != msgbits::kYes) return false;
    bool emptied = false;
    if (regular) {
        // Opening with trunc is what empties the file; nothing is written. The stream tests false
        // if the open failed, which leads to the error message, as does a link or folder the user
        // agreed to empty.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        emptied = static_cast<bool>(out);
    }
    if (!emptied) MsgBox(k2200::texts::Messages.Error, CalibDlg.DataCouldNotBeDeleted);
    return emptied;
}

int RunCalibDialog(k2200::KpConfig& copy) {
    // The status object lives until the dialog call in the return statement has finished.
    StatusMessageScope status(k2200::texts::Calib.Settings);
    return RunDialogOnCopy<CalibDialog>(copy);
}
