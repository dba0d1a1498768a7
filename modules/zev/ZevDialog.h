#pragma once
// The settings dialog of the deflection-shape screen: the measurement rows of
// the project's data cell, limited to the three kinds of measurement a
// deflection shape is built from, followed by the module's own rows
// (reference direction and animation frequency for frequency-response
// surveys, the vibration scale always). The dialog edits copies: after OK
// the caller reads Result() and GetSettings().
#include <cstdint>
#include <string>

#include "modules/zev/Settings.h"
#include "ui/paramdlg/GraphDlg.h"

namespace zev {

// A typed number by the C library's reading (a leading number, the rest
// ignored); false for a text without one and for infinities and NaN.
bool ReadTypedNumber(const std::string& text, double& out);
// A typed direction: the whole text, blanks around it aside, as an unsigned
// decimal number (0..4294967295); anything else, "12abc" too, throws
// k2200::Exceptions::TextConversionError.
uint32_t ParseDirectionNumber(const std::string& text);

class ZevDialog : public CGraphDialog {
public:
    enum Row : int { kReferenceRow = 198, kFrequencyRow = 199, kVibrationRow = 200 };

    // Copies settings (all of it) and the cell; conditions are the
    // instrument's. viewOnly as CGraphDialog's.
    void Init(const k2200::DataCell& cell, const Settings& settings, bool viewOnly);
    const Settings& GetSettings() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    bool IsTextEntry(int id) override;

private:
    Settings settings_;
};

} // namespace zev
