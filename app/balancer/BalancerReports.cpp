// The four outputs of an open balancer project: the RTF balancing report and
// the CSV balancing protocol in the data disc's protocol folder, and the
// pictures of the balancing vectors and of the total mass in an image box.
#include <sstream>

#include "app/balancer/ScreenModulBalancer.h"
#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/time/FileTimeCheck.h"
#include "modules/balancing/BalReport.h"
#include "modules/balancing/BalancerPolar.h"
#include "modules/balancing/BalancerResult.h"
#include "platform/Time.h"
#include "platform/gui/Dc.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/DlgImage.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/utils/WindowHelpers.h"

namespace texts = k2200::texts;

namespace {

// The protocol's keywords, written as they stand (not translated).
const k2200::BalancerExportCaptions kProtocolKeywords{};

// The image box's inset from the work area.
constexpr int kPictureInsetX = 25;
constexpr int kPictureInsetY = 15;

void show_bal_saved(bool saved) {
    const std::string& text = saved ? texts::BalancerProtocol.Saved : texts::BalancerProtocol.NotSaved;
    MsgBox(k2200::FormatText(texts::BalancerProtocol, text, texts::MenuBalancer.BalancingReport), std::string());
}

// "2024-03-05 14:07:09" of the file's last change in local time.
std::string bal_file_date(const std::string& path) {
    plat::SystemTime t;
    if (!plat::filetime_to_systemtime(k2200::GetFileTimeOfPath(path), t)) return "-";
    return k2200::format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace

void ScreenModulBalancer::WriteRtfReport() {
    if (!HasOpenProject()) return;
    // Waits for the disc; none: nothing written, nothing shown.
    const std::string folder = utils::GetDataDiscSubDirCreated(kProtocolFolder);
    if (folder.empty()) return;
    k2200::BalReport report;
    const bool saved = report.Create(folder, job_.Project());
    if (!saved) k2200::app_log().Logf(0, "balancing report of \"%s\" not written", GetProjectName().c_str());
    show_bal_saved(saved);
}

void ScreenModulBalancer::WriteCsvProtocol() {
    if (!HasOpenProject()) return;
    const std::string folder = utils::GetDataDiscSubDirCreated(kProtocolFolder);
    if (folder.empty()) return;
    const k2200::ProjectBalancer& project = job_.Project();
    // The file takes the project's name as one entry of the folder.
    std::string name = project.GetName();
    k2200::make_valid_file_name(name);
    name += ".csv";
    bool saved = false;
    if (k2200::is_safe_name(name)) {
        std::ostringstream out;
        project.ExportText(out, bal_file_date(project.GetPath()), kProtocolKeywords);
        saved = out.good() && k2200::write_file_safe(k2200::path_join(folder, name), out.str()) == k2200::RC_OK;
    }
    if (!saved) k2200::app_log().Logf(0, "balancing protocol of \"%s\" not written", project.GetName().c_str());
    show_bal_saved(saved);
}

void ScreenModulBalancer::ShowPicture(const std::string& title,
                                      const std::function<void(plat::Dc&, const plat::Rect&)>& paint) {
    // The box's place is given in the main window's coordinates.
    plat::Rect area = ClientToScreen(GetWorkRect());
    if (plat::Window* main = utils::GetMainWindow()) area = main->ScreenToClient(area);
    area = area.Inflate(-kPictureInsetX, -kPictureInsetY);
    DlgImage dlg;
    dlg.SetRect(area.left, area.top, area.right, area.bottom);
    dlg.SetText(title);
    ui::MemBitmap& picture = dlg.Layout();
    const plat::Size size = picture.GetSize();
    picture.Paint([&](plat::Dc& dc) { paint(dc, plat::Rect{0, 0, size.cx, size.cy}); });
    dlg.DoModal();
}

void ScreenModulBalancer::ShowBalancingVectors() {
    if (!HasOpenProject()) return;
    const k2200::ProjectBalancer& project = job_.Project();
    k2200::BalancerPolarData data;
    project.FillPolarData(data);
    ShowPicture(texts::MenuBalancer.BalancingVectors, [&](plat::Dc& dc, const plat::Rect& rect) {
        k2200::BalancerPolarPainter painter(&data, &project);
        painter.Attach(&dc);
        painter.DrawAll(rect);
        painter.Detach();
    });
}

void ScreenModulBalancer::ShowTotalMass() {
    if (!HasOpenProject()) return;
    const k2200::ProjectBalancer& project = job_.Project();
    ShowPicture(texts::MenuBalancer.TotalMass, [&](plat::Dc& dc, const plat::Rect& rect) {
        k2200::BalancerResultPainter painter;
        painter.Attach(&dc);
        painter.Draw(rect, project);
        painter.Detach();
    });
}
