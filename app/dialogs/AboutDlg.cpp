#include "app/dialogs/AboutDlg.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/texts/AboutDlgSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MessagesSection.h"
#include "platform/Time.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/ServiceState.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/DateTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DateFunctions.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace {

const k2200::texts::AboutDlgSection& T() { return k2200::texts::AboutDlg; }

constexpr int kCodeLength = 10;
// The busy window stays that long after the copies, so that it can be read.
constexpr std::uint32_t kExportNoticeMs = 500;

// The rows in order.
enum Row { kVersion, kBuilt, kInstall, kCapacity, kUsed, kFree, kDiscFree, kBattery, kCpu, kCalDate, kCalExp };

std::string with_colon(const std::string& label) {
    return label.empty() || label.back() == ':' ? label : label + ":";
}

std::string fmt(const char* format, double a, double b = 0.0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The program file's last write and birth (else change) time. A file linked
// where it stands is born when the linker opens it and written when it
// finishes, so it is in place only from its last write: the install time is
// never before the build time.
void program_times(plat::FileTime& written, plat::FileTime& installed) {
    written = installed = 0;
    struct statx st {};
    if (statx(AT_FDCWD, AppPaths::ModulePath().c_str(), 0, STATX_MTIME | STATX_CTIME | STATX_BTIME, &st) != 0)
        return;
    written = plat::unix_to_filetime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    const statx_timestamp& born = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime;
    installed = std::max(written, plat::unix_to_filetime(born.tv_sec, born.tv_nsec));
}

// A log folder into the target folder, made here: its files, and its folders
// (the online cells keep their logs in "_meas") each into one of its name.
// Links are not followed. Nothing when the log folder cannot be listed.
void copy_log_folder(const std::string& from, const std::string& to) {
    std::vector<k2200::DirEntry> files, folders;
    if (k2200::list_valid_files(files, from, "*") != k2200::RC_OK) return;
    k2200::list_dir(folders, from, "*");
    k2200::make_dir(to);
    for (const k2200::DirEntry& e : files) {
        if (e.attributes & k2200::kAttrReparsePoint) continue;
        k2200::copy_file(nullptr, k2200::path_join(from, e.name), k2200::path_join(to, e.name), false, nullptr);
    }
    for (const k2200::DirEntry& e : folders) {
        if (!k2200::is_dir_entry(e) || (e.attributes & k2200::kAttrReparsePoint)) continue;
        copy_log_folder(k2200::path_join(from, e.name), k2200::path_join(to, e.name));
    }
}

} // namespace

std::function<std::pair<std::string, std::string>()>& AboutDlg::CalibrationDates() {
    static std::function<std::pair<std::string, std::string>()> slot;
    return slot;
}
std::function<void()>& AboutDlg::KeyboardTest() {
    static std::function<void()> slot;
    return slot;
}
std::function<void()>& AboutDlg::WindowPosition() {
    static std::function<void()> slot;
    return slot;
}

AboutDlg::AboutDlg() : codes(ServiceCodes::Load(ServiceCodes::DefaultPath())) {}
AboutDlg::~AboutDlg() = default;

std::string AboutDlg::BatteryText(int percent, bool charging) {
    if (percent < 0 || percent > 100) percent = 100;
    if (charging && percent < 100) return T().charging;
    return std::to_string(percent) + "%";
}

bool AboutDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    // The data disc as every export finds it: the disc, else the program's own
    // folder that stands for it.
    const std::string disc = k2200::get_data_disc_path();
    windowPosAllowed = utils::ExistsOnDataDisc("kontrola.flg");
    static const std::string kWndPos = "Wnd\nPos";
    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kHome, 2, 4, 5});
        KeyPanel& keys = KeyPanel::Global();
        keys.SetKeyStr(0, k2200::texts::Buttons.ExportLog, 1, nullptr, nullptr);
        keys.SetKeyStr(3, windowPosAllowed ? kWndPos : std::string(), 1, nullptr, nullptr);
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &k2200::texts::Buttons.Ok, 1);
        DialogBtnPanel.SetButton(1, nullptr, nullptr, 1);
        DialogBtnPanel.SetButton(2, nullptr, &k2200::texts::Buttons.Cancel, 1);
        static const std::string kEmpty;
        DialogBtnPanel.SetButton(3, nullptr, windowPosAllowed ? &kWndPos : &kEmpty, 1);
        DialogBtnPanel.SetButton(4, nullptr, &k2200::texts::Buttons.ExportLog, 1);
        DialogBtnPanel.SetButton(5, nullptr, nullptr, 1);
    }

    // Labels and values.
    std::array<std::string, kRows> label, value;
    plat::FileTime written = 0, installed = 0;
    program_times(written, installed);
    label[kVersion] = T().Version;
    value[kVersion] = ProgramVersionText();
    label[kBuilt] = T().Built;
    value[kBuilt] = written ? ui::FileTimeToText(written) : std::string("-");
    label[kInstall] = T().Install;
    value[kInstall] = installed ? ui::FileTimeToText(installed) : std::string("-");
    double total = 0, free = 0, used = 0, freePercent = 0, usedPercent = 0;
    DiskSpaceGiB(AppPaths::WorkDir(), total, free, used, freePercent, usedPercent);
    label[kCapacity] = T().Capacity;
    value[kCapacity] = fmt("%.1fGB", total);
    label[kUsed] = T().UsedSpace;
    value[kUsed] = fmt("%.1fGB (%.1f%%)", used, usedPercent);
    label[kFree] = T().FreeSpace;
    value[kFree] = fmt("%.1fGB (%.1f%%)", free, freePercent);
    // The disc's label names it with the next generation's word, as every disc text.
    label[kDiscFree] = utils::ToNextGenerationName(T().FlashFreeSpace);
    uint64_t discFree = 0, discTotal = 0;
    value[kDiscFree] = !disc.empty() && k2200::disk_free_space(disc, discFree, discTotal) && discTotal
                           ? fmt("%.1f%%", static_cast<double>(discFree) / static_cast<double>(discTotal) * 100.0)
                           : std::string("-");
    label[kBattery] = T().Battery;
    value[kCpu] = Instrument::Global().cpuName;
    label[kCpu] = value[kCpu].empty() ? std::string() : T().CPU;
    if (const auto& dates = CalibrationDates()) std::tie(value[kCalDate], value[kCalExp]) = dates();
    label[kCalDate] = value[kCalDate].empty() ? std::string() : T().CalibrationDate;
    label[kCalExp] = value[kCalExp].empty() ? std::string() : T().CalibrationExp;
    value[kBattery] = BatteryText(100, false);

    // Layout: the widest label, three blanks, the widest value.
    const GuiResources& res = GuiResources::Global();
    const int s = utils::GetTextExtentBlock(res.fontTextBold, "   ").cx;
    const int h = utils::GetTextExtentBlock(res.fontTextBold, "Ag").cy;
    int L = 0, V = 0;
    for (int r = 0; r < kRows; ++r) {
        label[r] = label[r].empty() ? std::string() : with_colon(label[r]);
        if (label[r].empty()) continue;
        L = std::max(L, utils::GetTextExtentBlock(res.fontTextBold, label[r]).cx);
        V = std::max(V, utils::GetTextExtentBlock(res.fontTextBold, value[r]).cx);
    }
    V = std::max(V, utils::GetTextExtentBlock(res.fontTextBold, T().charging).cx);
    int y = 10;
    for (int r = 0; r < kRows; ++r) {
        const bool shown = !label[r].empty();
        labels_[r].Create(label[r], this, &res.fontTextBold, res.lookColor[3], &res.brLook[34], 10, y, L, h,
                          plat::SS_LEFT, shown);
        values_[r].Create(value[r], this, &res.fontText, res.lookColor[3], &res.brLook[34], 10 + L + s, y, V, h,
                          plat::SS_LEFT, shown);
        labels_[r].EnableWindow(shown);
        values_[r].EnableWindow(shown);
        if (shown) y += h + 2;
    }
    batteryStatic_ = &values_[kBattery];
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int width = 10 + L + s + V + 10, height = y + 10;
    const int x = area.left + area.Width() / 2 - width / 2;
    const int top = area.top + (area.bottom - area.top) / 5;
    MoveWindow({x, top, x + width, top + height});
    UpdateBattery();
    SetTimer(kBatteryTimer, 1000);
    return true;
}

void AboutDlg::OnTimer(std::uintptr_t id) {
    if (id == kBatteryTimer) UpdateBattery();
    else MyDialog::OnTimer(id);
}

void AboutDlg::UpdateBattery() {
    if (!batteryStatic_) return;
    plat::PowerStatus power;
    if (plat::Desktop* desktop = plat::Desktop::Current()) power = desktop->GetPowerStatus();
    batteryStatic_->SetText(BatteryText(power.batteryPercent, power.charging));
}

void AboutDlg::ExportLogs() {
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty()) return;
    NotifyWndScope busy(utils::ToNextGenerationName(k2200::texts::Messages.SavingToQuessel), false, false, 0, 100);
    const std::string target = k2200::path_join(disc, "Log");
    k2200::remove_dir(target, nullptr);
    k2200::make_dir(target);
    k2200::Logger& log = k2200::app_log();
    log.Log(0, "Exporting logs...");
    copy_log_folder(AppPaths::LogDir(), target);
    log.Log(0, "Logs exported");
    utils::PumpMessagesFor(kExportNoticeMs);
}

std::string AboutDlg::HwInfoText() {
    std::string text;
    for (uint32_t b = 0; b < BoardTable::kBoards; ++b) {
        const BoardEntry entry = BoardTable::Global().Get(b);
        if (!entry.registered || entry.serial.empty()) continue;
        if (!text.empty()) text += "\n";
        for (size_t i = 0; i < entry.serial.size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(entry.serial[i]));
            text += hex;
            const bool last = i + 1 == entry.serial.size();
            if ((i + 1) % 30 == 0 || last) text += "\n";
            else text += "-";
        }
    }
    const std::string& extra = Instrument::Global().hwVersionText;
    if (!extra.empty()) text += (text.empty() ? "" : "\n") + extra;
    return text;
}

void AboutDlg::ShowHwInfo() {
    const std::string text = HwInfoText();
    if (text.empty()) return;
    CMsgDlg box("Hw Info", msgbits::kOk | msgbits::kCancel, 0, text);
    box.DoModal();
}

bool AboutDlg::Ask(const std::string& caption, const std::string& text) {
    return AskYesNo(caption, text) == msgbits::kYes;
}

bool AboutDlg::EnterCode(std::string& code) {
    CTextEditDlg entry("Enter the access code", {}, kCodeLength, nullptr, 1, {});
    if (entry.DoModal() != MyDialog::kConfirmed) return false;
    code = entry.GetText();
    return true;
}

bool AboutDlg::UnlockKey(int vk) {
    const std::vector<int>& sequence = HardwareKeyMode ? codes.hwSequence : codes.softSequence;
    if (sequence.empty() || sequencePos < 0) return false;
    if (vk != sequence[static_cast<size_t>(sequencePos)]) {
        sequencePos = 0;
        return false;
    }
    if (++sequencePos < static_cast<int>(sequence.size())) return false;
    if (Ask("Unlock Test function?", "Warning! This function is meant only for development purposes."))
        testFunctionUnlocked = true;
    sequencePos = -1;
    return true;
}

void AboutDlg::RepairPrompt() {
    if (!Ask("Update extif board?", "Warning! This function is meant only for repair purposes.")) return;
    std::string code;
    if (!EnterCode(code)) return;
    if (ServiceCodes::Matches(codes.updateCode, code)) extifUpdateRequested = true;
    else if (ServiceCodes::Matches(codes.testCode, code)) extifTestRequested = true;
    else return;
    EndModalLoop(kConfirmed);
}

bool AboutDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN) return MyDialog::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    if (UnlockKey(vk)) return true;
    const bool hw = HardwareKeyMode;
    auto run = [](const std::function<void()>& f) {
        if (f) f();
    };
    switch (vk) {
    case plat::VK_F2:
        if (hw) ExportLogs();
        else if (windowPosAllowed) run(WindowPosition());
        return true;
    case plat::VK_F3:
        if (hw) break;
        ExportLogs();
        return true;
    case plat::VK_F4:
        if (!hw) break;
        if (Instrument::Global().interfaceBoard) RepairPrompt();
        return true;
    case plat::VK_F5:
        if (hw) {
            if (windowPosAllowed) run(WindowPosition());
        } else {
            ShowHwInfo();
        }
        return true;
    case plat::VK_F6:
        if (!hw) break;
        run(KeyboardTest());
        return true;
    case plat::VK_F7:
        if (!hw) break;
        ShowHwInfo();
        return true;
    case plat::VK_TAB:
        if (hw) break;
        run(KeyboardTest());
        return true;
    default: break;
    }
    return MyDialog::PreTranslateMessage(msg);
}
