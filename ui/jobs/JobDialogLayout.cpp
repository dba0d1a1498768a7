#include "ui/jobs/JobDialogLayout.h"

#include <algorithm>

#include "core/texts/ButtonsSection.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/jobs/ProgresBar.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

void SetUpJobDialog(MyDialog& dialog, const std::string& titleText, MyStaticDisplay& titleStatic, ProgresBar& bar) {
    if (HardwareKeyMode) {
        MyDialog::EnablePlainKeys({KeyPanel::kEsc, KeyPanel::kHome});
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(2, &BtnIconStop, &k2200::texts::Buttons.Cancel, 1);
    }

    const GuiResources& res = GuiResources::Global();
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int areaWidth = area.Width();
    const int maxWidth = std::max(1, areaWidth - 40);
    std::string title = titleText;
    plat::Size titleSize{};
    if (!title.empty()) utils::WrapTextFont(&titleSize, res.fontDialogBold, title, maxWidth, false);
    const int barHeight = ScreenMetrics::Global().lineHeight * 3 / 4;
    const int quarter = maxWidth / 4;
    const int width = std::min(areaWidth, std::max(quarter, titleSize.cx) + 16);
    const int height = titleSize.cy + barHeight + 29;
    const int x = area.left + areaWidth / 2 - width / 2;
    const int y = area.top + (area.bottom - area.top) / 2 - height / 2;
    dialog.MoveWindow({x, y, x + width, y + height});

    titleStatic.Create(title, &dialog, &res.fontDialogBold, res.lookColor[3], &res.brLook[34], 8, 8, width - 16,
                       titleSize.cy, plat::SS_LEFT, true);
    bar.Create(&dialog, width / 2 - quarter / 2, height - barHeight - 8, width / 2 + quarter / 2, height - 8,
               &res.brProgressFill, nullptr);
}
