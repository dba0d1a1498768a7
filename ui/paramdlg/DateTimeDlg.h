#pragma once
// The computer's local date and time (and, in the new interface style, the
// date format) edited on a copy; the clock is set once, on OK, through the
// system's clock interface. A typed part is pulled into the calendar by
// FixDateTime; a change of the date format inside the dialog turns the hour
// into the other form so that the time of day stays.
#include <cstdint>

#include "platform/Time.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/ModalParamDlg.h"

class CDateTimeDialog : public ModalParamDlg {
public:
    enum Row : int { kDateFormat = 11, kTimePart = 12, kHalfDay = 13 };

    // Takes a copy of globals and the local time (now when null).
    void Load(const InstrumentGlobals& globals, const plat::SystemTime* now = nullptr);
    const InstrumentGlobals& GetResult() const { return globals_; }
    // The time as the user set it, in 24-hour form.
    plat::SystemTime GetTime() const;
    // Sets the local clock once to GetTime(); a failure is logged. True when set.
    bool SetTime() const;

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    bool IsTextEntry(int id) override { return (void)id, true; }

private:
    bool TwelveHourWanted() const { return globals_.dateFormat == 2; }
    // Puts the hour into the form the date format asks for, keeping the time of day.
    void MatchHourForm();

    InstrumentGlobals globals_;
    plat::SystemTime time_;
    int32_t pm_ = 0;
    bool twelveHour_ = false;  // time_.hour is in 12-hour form
};

// The settings menu's "Date/Time": on OK the copy is handed back and the
// clock set. 1 when accepted.
int RunDateTimeDialog(InstrumentGlobals& copy);
