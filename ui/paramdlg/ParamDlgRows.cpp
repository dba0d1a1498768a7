#include "ui/paramdlg/ParamDlgRows.h"

#include "core/text/NumberText.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"

void AddFieldRow(ModalParamDlg& dlg, const std::string& caption, const std::string& value, int id, void* field,
                 unsigned size, bool enabled, const std::string& unitText) {
    MyListItem item;
    item.label = caption;
    item.value = dlg.FormatValueText(id, value);
    item.id = id;
    item.valueAddr = field;
    item.valueSize = size;
    item.selectable = enabled;
    item.unit = unitText;
    dlg.AddItem(item);
}

double LenientNumber(const std::string& text) {
    try {
        return k2200::text_to_double(text);
    } catch (...) {
        return 0.0;  // no leading number
    }
}

int32_t LenientInteger(const std::string& text) {
    try {
        return k2200::text_to_int(text);
    } catch (...) {
        return 0;
    }
}

int ParamsPrecision() { return InstrumentGlobals::Global().precisionParams; }

std::string ParamsNumberText(double x) { return ui::NumberToText(x, ParamsPrecision(), true, true, true, false); }
