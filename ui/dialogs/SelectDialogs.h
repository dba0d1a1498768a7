#pragma once
// Small picking dialogs over the selection lists: DlgSelect (a title and a
// list; the caller gets the index), DlgSelectValue (the list from a range of
// values through a formatter, with an optional last "Manual Entry"),
// DlgSelectSpeed (candidate speeds beside a spectrum), and DlgFind (a search
// line over a list: typing selects the first entry starting with the text;
// the caller gets the chosen entry's text) with DlgFindBear (designations of
// the bearing database) and DlgFindFromSelect (the entries of another list).
// All end with 1 (confirmed) or 2 (cancelled).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/BearingParams.h"
#include "system/utils/ServiceSlot.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyDisplay.h"
#include "ui/widgets/MyStaticDisplay.h"

class BearingDatabaseSource;

// The "Manual Entry" text of the active language.
const std::string& ManualEntryText();

class DlgSelect : public MyDialog {
public:
    explicit DlgSelect(std::string title);
    ~DlgSelect() override;

    // A fixed tall layout instead of one fitted to the list.
    bool fullHeight = false;
    // On entry the entry selected first; after OK the chosen index (set by
    // the subclasses that choose by index).
    int selected = 0;

    MySelectDlg& List() { return list; }
    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    // Before anything else of the start (a subclass may open `busy` here).
    virtual void Prepare() {}
    virtual void FillList() = 0;
    bool OnInitDialog() override;

    std::unique_ptr<NotifyWndScope> busy;
    std::string title;
    MyStaticDisplay titleText;
    MySelectDlg list;
};

// Values first..last (inclusive, stepped with ++) through format.
template <typename T>
class DlgSelectValue : public DlgSelect {
public:
    using Format = std::function<std::string(const T&)>;
    DlgSelectValue(std::string title, T first, T last, Format format, bool manualEntry)
        : DlgSelect(std::move(title)), first_(first), last_(last), format_(std::move(format)),
          manualEntry_(manualEntry) {}

    // The number of values; `selected` equal to it is the manual entry.
    int ValueCount() const {
        int n = 0;
        ForEachValue([&](const T&) { ++n; });
        return n;
    }

protected:
    void FillList() override;
    void OnOK() override { selected = static_cast<int>(list.GetCurIndex()); }

    // first..last without stepping past last (a range up to a type's largest
    // value ends there); an empty range when last comes before first.
    template <typename F>
    void ForEachValue(F f) const {
        if (last_ < first_) return;
        for (T v = first_;; ++v) {
            f(v);
            if (!(v < last_)) break;
        }
    }

    T first_, last_;
    Format format_;
    bool manualEntry_;
};

// Candidate speeds in Hz as text: in the speed unit or as a frequency, with
// the given significant digits.
struct SpeedToStr {
    int digits = 3;
    bool inSpeedUnit = true;
    std::string operator()(const double& hz) const;
};

// What DlgSelectSpeed shows beside the list: the graph layer makes it from
// the spectrum data; without a maker the place stays an empty framed area.
class SpeedSpectrumView {
public:
    virtual ~SpeedSpectrumView() = default;
    virtual bool Create(plat::Window* parent, const plat::Rect& rect) = 0;
};
using SpeedSpectrumMaker = std::function<std::unique_ptr<SpeedSpectrumView>(const void* spectrumData)>;
utils::ServiceSlot<SpeedSpectrumMaker>& speed_spectrum_maker();

// The candidates (Hz) in their order, then "Manual Entry"; after OK
// `selected` is the candidate's index, or the candidates' count for the
// manual entry.
class DlgSelectSpeed : public DlgSelectValue<int> {
public:
    DlgSelectSpeed(std::vector<double> candidates, int digits, bool inSpeedUnit, std::string title,
                   const void* spectrumData);
    ~DlgSelectSpeed() override;

    // Where the spectrum is (or would be), in client coordinates.
    const plat::Rect& SpectrumRect() const { return spectrumRect_; }

protected:
    bool OnInitDialog() override;
    void OnPaint(plat::Dc& dc) override;

private:
    const void* spectrumData_;
    std::unique_ptr<SpeedSpectrumView> spectrum_;
    plat::Rect spectrumRect_{};
};

class DlgFind : public MyDialog {
public:
    static constexpr int kSearchId = 50;

    DlgFind();
    ~DlgFind() override;

    // The chosen entry's text after OK.
    const std::string& Result() const { return result; }
    bool Found() const { return found; }
    MyListBox& List() { return list; }
    MyDisplay& Search() { return search; }
    const MyStaticDisplay& NotFoundText() const { return notFoundText; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    virtual void Prepare() {}
    virtual void FillList() = 0;
    virtual void SelectInitial() = 0;
    bool OnInitDialog() override;
    void OnGotFocus() override;
    bool OnCommand(plat::WParam wp, plat::LParam lp) override;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

    std::string title;
    std::unique_ptr<NotifyWndScope> busy;
    MyStaticDisplay titleText;
    MyStaticDisplay notFoundText;
    MyDisplay search;
    MyListBox list;
    bool found = true;
    std::string result;

private:
    void OnSearchChanged();
    void ClearSearchAndMove(bool down);
};

class DlgFindBear : public DlgFind {
public:
    explicit DlgFindBear(const k2200::BearingRecord& bearing);

    // The record of the chosen designation into out: 0 when the database has
    // it, else 2 with the default record. Before the list was filled out is
    // left alone and -1 is returned.
    int GetBearing(k2200::BearingRecord& out) const;

protected:
    void Prepare() override;
    void FillList() override;
    void SelectInitial() override;

private:
    k2200::BearingRecord bearing_;
    std::shared_ptr<BearingDatabaseSource> database_;
};

class DlgFindFromSelect : public DlgFind {
public:
    explicit DlgFindFromSelect(const MyCellBox& source) : source_(source) {}

protected:
    void FillList() override;
    void SelectInitial() override;

private:
    const MyCellBox& source_;
};

template <typename T>
void DlgSelectValue<T>::FillList() {
    ForEachValue([this](const T& v) { list.AddItem(format_(v), 0); });
    if (manualEntry_) list.AddItem(ManualEntryText(), 0);
}
