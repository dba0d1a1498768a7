// The parameter list of a data cell, and what the instrument's conditions hand
// to its parameters.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstResolution.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "core/params/catalogue/ParamDstTiming.h"
#include "core/params/catalogue/ParamDstUnits.h"
#include "core/recordings/RecordParamsConditions.h"

namespace k2200 {

namespace {

// The highest input number of a list of inputs (0 without inputs).
uint8_t last_index(size_t inputs) { return uint8_t(std::min<size_t>(inputs == 0 ? 0 : inputs - 1, 255)); }

// Turns a list of inputs into the limits of a channel row. The highest number is one less than the
// list size: 4 inputs give 3, 300 inputs give 255 because the field is one byte. An empty list
// gives 0, the same as a list with one input, so the result alone does not tell the two apart.
ChannelConditions channel_conditions(int32_t role, size_t inputs, uint8_t perGroup) {
    ChannelConditions c;
    c.role = role;
    c.lastIndex = last_index(inputs);
    c.groupSize = perGroup;
    return c;
}

bool one_of(DataType t, std::initializer_list<DataType> types) {
    return std::find(types.begin(), types.end(), t) != types.end();
}

// Adds the unit of input `channel` of a list to the unit conditions.
void add_input(UnitConditions& c, const std::vector<InputDescription>& inputs, uint8_t channel) {
    // A record can name a channel beyond the list. Such a channel adds no unit and leaves
    // ownSensors as it was, so the row falls back on what the conditions already hold.
    if (channel >= inputs.size()) return;
    const InputDescription& input = inputs[channel];
    // The address of the unit is stored, not the unit, so the input list must neither go away nor
    // be reallocated while these conditions are in use.
    c.inputUnits.push_back(&input.unit);
    // The flag is only ever cleared here. For a pair of channels one sensor from the source is
    // therefore enough to clear it for both, whichever input is added first.
    if (input.sensor.IsFromSource()) c.ownSensors = false;
}

// The lowest machine speed (Hz) at which the revolutions of one record still
// fit into the longest record the instrument takes: revolutions x Fs / samples,
// with Fs that of the cell, held to what its board delivers for order
// sampling.
double lowest_speed(const DataCellTypeParam& cell, uint32_t maxSamples, double boardFs) {
    // Worked through: 8 revolutions, a cell rate of 50000, a board rate of 40000 and 100000
    // samples. The board holds fs to 40000, so the result is 8 x 40000 / 100000 = 3.2 Hz. Any
    // slower and 8 revolutions would need more than 100000 samples.
    const double revolutions = cell.GetLinesPerOrder();
    double fs = cell.GetFs();
    // A board rate of 0 means that no board rate is known; the rate of the cell is then used as it
    // is.
    if (boardFs > 0.0) fs = std::min(fs, boardFs);
    // Without a record length, revolutions or a rate there is no lower limit to work out, and 0 is
    // returned instead of dividing by zero. The negated comparisons also catch a NaN, which a
    // plain "<= 0" would let through.
    if (maxSamples == 0 || !(revolutions > 0.0) || !(fs > 0.0)) return 0.0;
    return revolutions * fs / double(maxSamples);
}

// Builds the list of one record. The parameters are made by their make-shared
// factories; "Add" lists one, "Make" makes one that other rows follow but that
// is not listed.
class CellListBuilder {
public:
    // Members are initialised in the order of their declaration: conditions_ takes over the
    // pointer, c_ refers to the object it owns, and nf_, fu_ and z_ read through c_. Moving
    // conditions_ below any of these would read a member that is not set yet. The pointer must not
    // be null, since it is dereferenced here.
    CellListBuilder(DataCellTypeParam& cell, std::shared_ptr<ParamsConditions> conditions, bool mainType)
        : cell_(cell),
          conditions_(std::move(conditions)),
          c_(*conditions_),
          mainType_(mainType),
          listed_(mainType ? cell.type : cell.sourcetype),
          nf_(c_.numberFormat),
          fu_(c_.GetFrequencyScaling()),
          z_(uint8_t(c_.zeroIsNumber)) {}

    ParamList Build();

private:
    template <class P, class... A>
    std::shared_ptr<P> Make(A&&... args) {
        return std::make_shared<P>(std::forward<A>(args)...);
    }
    // The order of the Add calls is the order of the rows. The pointer is returned so that later
    // rows can be told to follow this one, which is why a row must be added after those it depends
    // on.
    template <class P, class... A>
    std::shared_ptr<P> Add(A&&... args) {
        auto p = std::make_shared<P>(std::forward<A>(args)...);
        list_.push_back(p);
        return p;
    }

    // A channel row; none while the channels are fixed.
    std::shared_ptr<ParamDstChannel> Channel(uint8_t* field, const ChannelConditions& conditions,
                                             std::shared_ptr<ParamDstChannel> partner = nullptr) {
        // With fixed channels the result is null, and so is the partner a caller passes on to its
        // second channel row; that second call returns here as well.
        if (c_.fixedChannels) return nullptr;
        // all_ is handed over as it is at this moment, so the row for all channels has to be added
        // before the first channel row. It stays null when that row is not listed.
        return Add<ParamDstChannel>(field, conditions, nullptr, all_, std::move(partner), nullptr, 0u);
    }
    // Channel row on the AC inputs. Role 0 is used for cells with a single channel, 1 and 2 for
    // the first and second of a pair, 3 and 4 for the two channels of a frequency response. Cells
    // that measure on DC, tacho or binary inputs call Channel with limits of their own.
    std::shared_ptr<ParamDstChannel> Ch(int32_t role, uint8_t* field, std::shared_ptr<ParamDstChannel> partner = nullptr) {
        return Channel(field, c_.GetChannelConditions(role), std::move(partner));
    }
    std::shared_ptr<ParamDstUnit> UnitRow(Unit* field, const UnitConditions& conditions) {
        return Add<ParamDstUnit>(field, make_unit_spec(conditions));
    }
    // The unit conditions of a vibration input of this cell.
    UnitConditions Uc(uint8_t channel) const {
        return c_.GetUnitConditions(channel, cell_.HasTrigger(), TachoType());
    }
    // Looks at the effective type of the cell and not at listed_, so the answer does not depend on
    // which of the two types this builder lists.
    bool TachoType() const {
        using D = DataType;
        return one_of(cell_.GetEffectiveType(), {D::Orders, D::Aps, D::FilteredOrbit, D::OrderSpectrum, D::OrderAnalyzer});
    }
    uint8_t ExponentialAllowed() const { return uint8_t(c_.typeChoice == 3); }
    std::function<int()> Fs() const { return c_.GetFsProvider(cell_); }

    void AddStatAvg(StatAveragingTypes* field) { Add<ParamDstStatAvg>(field); }
    void AddSpecAvg(SpecAveragingTypes* field) { Add<ParamDstSpecAvg>(field, ExponentialAllowed()); }
    // The trigger row may be null, for types that have no trigger switch or whose number of
    // averages is not tied to it.
    void AddNumAvg(uint32_t* field, std::shared_ptr<ParamDstTrigControl> trigger = nullptr) {
        Add<ParamDstNumAvg>(field, c_.GetAveragesConditions(cell_), std::move(trigger));
    }
    void AddSamples(int32_t* field, std::shared_ptr<ParamDstTrigControl> trigger = nullptr) {
        Add<ParamDstNumSamples>(field, c_.GetSamplesConditions(cell_), std::move(trigger));
    }
    void AddWindow(SpecWindowSettings* field) { Add<ParamDstWindow>(field, nf_, c_.GetWindowConditions(cell_)); }
    void AddOverlap(uint8_t* field) { Add<ParamDstOverlap>(field, int32_t(c_.GetOverlapEditable(cell_))); }
    // The lowest speed travels as a function, so the row can ask for it again after other settings
    // of the cell have changed.
    std::shared_ptr<ParamDstLowpassOrdSpec> AddLowpassOrdSpec(float* field) {
        const LowpassOrdSpecConditions o = c_.GetLowpassOrdSpecConditions(cell_);
        return Add<ParamDstLowpassOrdSpec>(field, nf_, fu_, z_, c_.GetSpeedScaling(), o.lowSpeed, o.listKey);
    }
    std::shared_ptr<ParamDstHighpass> AddHighpass(float* field, ParamPtr unit) {
        return Add<ParamDstHighpass>(field, nf_, fu_, z_, std::move(unit));
    }
    std::shared_ptr<ParamDstLowpass> AddLowpass(float* field, FloatParamPtr lower) {
        return Add<ParamDstLowpass>(field, nf_, fu_, z_, std::move(lower), int32_t(c_.lowpassFreeEntry));
    }

    void DataTypeRow();
    void AllChannelsRow();
    // True when the list ends with the manual entry.
    bool ManualEntryRows();
    void TypeRows();

    // Rows shared by several types.
    void TimeLike(uint8_t* channel, uint8_t* channel2, Unit* unit, float* fmin, float* fmax, float* fs,
                  bool* trigcontrol, int32_t* samples, uint32_t* avgnum, bool freeFs);
    void SpectrumList(SpecParams& m);
    void OrderSpectrumList(OrderSpectrumParams& m);
    void ConditionPointList(VexelPointParams& m);
    template <class M>
    void TolmTimeRows(M& m, bool envelope);
    template <class M>
    void TolmSpecRows(M& m, bool envelope);
    template <class M>
    void TolmOverallRows(M& m, bool envelope);
    void SourceList();

    // The rows get the addresses of fields in this record, and several callbacks keep its address
    // too. The record must therefore stay alive and in place for as long as the list is used,
    // although the builder itself is gone by then.
    DataCellTypeParam& cell_;
    std::shared_ptr<ParamsConditions> conditions_;
    // Refers to the object owned by conditions_ and must stay declared after it.
    const ParamsConditions& c_;
    bool mainType_;
    // The type whose rows are built: the cell's own type, or its source type when the builder runs
    // for the source of a density or min/max cell.
    DataType listed_;
    NumberFormat nf_;
    UnitScaling fu_;
    uint8_t z_;
    // Null until AllChannelsRow adds the row, and null for good when the row does not apply.
    std::shared_ptr<ParamDstAllChannels> all_;
    ParamList list_;
};

// The steps have a fixed order: the type comes first, then the row for all channels, which the
// channel rows need, and the rows of the type last. The list is moved out of the member, which
// leaves the builder empty, so Build is meant to run once per builder.
ParamList CellListBuilder::Build() {
    DataTypeRow();
    AllChannelsRow();
    // A cell with manual entry measures nothing, so its list ends here without the rows of the
    // type.
    if (ManualEntryRows()) return std::move(list_);
    TypeRows();
    return std::move(list_);
}

void CellListBuilder::DataTypeRow() {
    // A fixed type hides only the cell's own type. The source type of a density or min/max cell
    // still gets its row.
    if (c_.fixedType && mainType_) return;
    DataTypeSelection selection;
    if (mainType_) {
        selection = {c_.typeChoice, c_.typeChoiceText, int32_t(c_.typeChoiceFlag)};
    } else {
        // The choice of source types depends on the cell that holds them: mode 5 for a density, 6
        // for a min/max, otherwise the general type choice of the conditions.
        const int32_t mode = cell_.type == DataType::Density ? 5 : cell_.type == DataType::MinMax ? 6 : c_.typeChoice;
        selection = {mode, std::string(), 0};
    }
    // The row writes either the type or the source type. The callback passes the same distinction
    // to ChangeType as setType, so the record adapts the side that was really changed. The shared
    // pointer it captures also keeps the conditions alive as long as the row exists.
    DataType* field = mainType_ ? &cell_.type : &cell_.sourcetype;
    // The record is held like the bound field; the conditions by their pointer.
    Add<ParamDstDataType>(field, selection,
                          [cell = &cell_, conditions = conditions_, setType = mainType_](const DataType& next,
                                                                                         const DataType&) {
                              return cell->ChangeType(next, conditions, setType);
                          });
}

void CellListBuilder::AllChannelsRow() {
    // The row needs a switch to bind to, channels that can be changed, and a cell that has a first
    // channel at all.
    if (!c_.allChannels || c_.fixedChannels || !cell_.GetChannel1()) return;
    if (cell_.GetEffectiveType() == DataType::Mcsa) return;
    // With one tacho input or none there is no other channel a speed cell could be spread to.
    if (listed_ == DataType::Speed && c_.tachoInputs.size() <= 1) return;
    // Kept in all_ so that each channel row added later is connected with it.
    all_ = Add<ParamDstAllChannels>(c_.allChannels);
}

bool CellListBuilder::ManualEntryRows() {
    const bool manual = cell_.IsManualEntry();
    // A DC cell shows the manual entry switch even while it is measured, so that it can be turned
    // on. Other types show it only when they are already entered by hand.
    if (!manual && listed_ != DataType::Dc) return false;
    // The callback ignores the old and new value: the row has already bound the field, and
    // FixParams brings the rest of the record in line with it.
    Add<ParamDstManualEntry>(&cell_.subtype,
                             [cell = &cell_, conditions = conditions_](const QR7_Subtype&, const QR7_Subtype&) {
                                 cell->FixParams(conditions);
                             });
    // A measured DC cell goes on to its normal rows, below the switch.
    if (!manual) return false;
    // A value entered by hand needs nothing but a unit, and some cells have none. No input is
    // added to the conditions, because no sensor is involved.
    if (Unit* unit = cell_.GetUnit()) {
        UnitConditions uc;
        uc.kind = 0;
        uc.withTrigger = false;
        uc.tachoType = false;
        uc.ownSensors = true;
        uc.unitSystem = c_.unitSystem;
        UnitRow(unit, uc);
    }
    return true;
}

// Common rows of the time and orbit cells. A null channel2 means one channel. The rows form two
// chains: unit, highpass, lowpass and sampling frequency each follow the one before, while the
// numbers of samples and averages both follow the trigger switch. Rows must stay in this order, as
// each needs the pointer of its predecessor.
void CellListBuilder::TimeLike(uint8_t* channel, uint8_t* channel2, Unit* unit, float* fmin, float* fmax, float* fs,
                               bool* trigcontrol, int32_t* samples, uint32_t* avgnum, bool freeFs) {
    std::shared_ptr<ParamDstUnit> unitParam;
    if (channel2) {
        auto first = Ch(1, channel);
        Ch(2, channel2, first);
        // An orbit has one unit for both axes, so the units of both inputs go into the conditions.
        unitParam = UnitRow(unit, c_.GetPairUnitConditions(*channel, *channel2, cell_.HasTrigger(), TachoType()));
    } else {
        Ch(0, channel);
        unitParam = UnitRow(unit, Uc(*channel));
    }
    auto highpass = AddHighpass(fmin, unitParam);
    auto lowpass = AddLowpass(fmax, highpass);
    Add<ParamDstFs>(fs, nf_, fu_, uint8_t(freeFs), lowpass);
    auto trigger = Add<ParamDstTrigControl>(trigcontrol, uint8_t(c_.GetTrigControlAllowed()));
    AddSamples(samples, trigger);
    AddNumAvg(avgnum, trigger);
}

// Rows shared by the plain and the envelope time signal, which use the same record. The flag only
// selects the highpass row; both versions bind the same fmin field. The two functions below work
// in the same way.
template <class M>
void CellListBuilder::TolmTimeRows(M& m, bool envelope) {
    Ch(0, &m.channel);
    auto unit = UnitRow(&m.unit, Uc(m.channel));
    if (envelope)
        Add<ParamDstHighpassEnv>(&m.fmin, nf_, fu_, z_, unit);
    else
        Add<ParamDstHighpassTolm>(&m.fmin, nf_, fu_, z_, unit);
    Add<ParamDstFsTolm>(&m.tolmfs, nf_, fu_, 0u);
    AddSamples(&m.samples);
}

// Unlike the time signal, the spectrum keeps a pointer to its sampling frequency row, because the
// number of lines follows it. That row also gets the flag 1 here, where the time signal and the
// overall value pass 0.
template <class M>
void CellListBuilder::TolmSpecRows(M& m, bool envelope) {
    Ch(0, &m.channel);
    AddWindow(&m.window);
    auto unit = UnitRow(&m.unit, Uc(m.channel));
    if (envelope)
        Add<ParamDstHighpassEnv>(&m.fmin, nf_, fu_, z_, unit);
    else
        Add<ParamDstHighpassTolm>(&m.fmin, nf_, fu_, z_, unit);
    auto tolmFs = Add<ParamDstFsTolm>(&m.tolmfs, nf_, fu_, 1u);
    Add<ParamDstLines>(&m.lines, c_.GetLinesConditions(cell_), tolmFs);
    AddSpecAvg(&m.avgtype);
    AddNumAvg(&m.avgnum);
    AddOverlap(&m.overlap);
}

template <class M>
void CellListBuilder::TolmOverallRows(M& m, bool envelope) {
    Ch(0, &m.channel);
    auto unit = UnitRow(&m.unit, Uc(m.channel));
    Add<ParamDstDetectType>(&m.detect);
    if (envelope)
        Add<ParamDstHighpassEnv>(&m.fmin, nf_, fu_, z_, unit);
    else
        Add<ParamDstHighpassTolm>(&m.fmin, nf_, fu_, z_, unit);
    Add<ParamDstFsTolm>(&m.tolmfs, nf_, fu_, 0u);
    AddSamples(&m.samples);
    AddStatAvg(&m.avgtype);
    AddNumAvg(&m.avgnum);
}

// Covers three layouts of one record: zoom, VFD bearing and ordinary spectrum. Dual channel and
// zoom are asked from the cell, the bearing case from listed_. The layout is decided while the
// list is built, so a change of the switches shows in the rows only after a new list has been
// built.
void CellListBuilder::SpectrumList(SpecParams& m) {
    // Made first, listed where the rows below say.
    auto full = Make<ParamDstFullSpectrum>(&m.full, uint8_t(c_.GetFullSpectrumAllowed()));
    auto zoomSwitch = Make<ParamDstZoomSpectrum>(&m.truezoom, uint8_t(c_.typeChoice != 0));
    const bool dual = cell_.IsDualChannel();
    const bool zoom = cell_.IsZoom();
    const bool bearing = listed_ == DataType::VfdBearingSpec;

    // Each channel is followed directly by its own window. The second channel row also gets the
    // first as partner.
    if (dual) {
        auto first = Ch(1, &m.channel);
        AddWindow(&m.window);
        Ch(2, &m.channel2, first);
        AddWindow(&m.window2);
    } else {
        Ch(0, &m.channel);
        AddWindow(&m.window);
    }
    // The unit conditions come from the first channel only, even with two channels; this differs
    // from an orbit, which looks at both inputs.
    auto unit = UnitRow(&m.unit, Uc(m.channel));
    // The zoom switch is offered to single-channel spectra only.
    if (!dual) list_.push_back(zoomSwitch);

    FloatParamPtr band;
    // Converting a float outside the range of the integer type is undefined, so the limit is held
    // between 0 and 4.0e9, which still fits into 32 bits. 120.7 becomes 120, -5 becomes 0 and
    // 5.0e9 becomes 4000000000. With this order of arguments a NaN ends up as 0 too.
    const uint32_t vfd = uint32_t(std::max(0.0f, std::min(c_.vfdLimit, 4.0e9f)));
    // Zoom is tested first, so it wins over the bearing layout should both hold.
    if (zoom) {
        Add<ParamDstCenterFreq>(&m.fcenter, nf_, fu_,
                                ParamDstCenterFreq::Provider([cell = &cell_] { return cell->GetZoomCentre(); }));
        // A zoom has a centre and a width instead of two band limits, so the range has no highpass
        // row to follow.
        band = Add<ParamDstRange>(&m.fmax, nf_, fu_, z_, nullptr, Fs(), nullptr);
    } else if (bearing) {
        auto highpass = Add<ParamDstHighpassVfdBearing>(&m.fmin, nf_, fu_, z_, vfd);
        auto lowpass = Add<ParamDstLowpassVfdBearing>(&m.fmax, nf_, fu_, z_, highpass, Fs(), vfd);
        Add<ParamDstFs>(&m.fs, nf_, fu_, uint8_t(1), lowpass);
        band = lowpass;
    } else {
        auto highpass = AddHighpass(&m.fmin, unit);
        auto range = Add<ParamDstRangeTolerateUser>(&m.fmax, nf_, fu_, z_, highpass, Fs(), nullptr);
        // A stored sampling frequency of exactly 0 means that the record does not set one; the row
        // is then left out.
        if (m.fs != 0.0f) Add<ParamDstFs>(&m.fs, nf_, fu_, uint8_t(1), range);
        band = highpass;
    }
    Add<ParamDstLines>(&m.lines, c_.GetLinesConditions(cell_), band);
    Add<ParamDstSpecAvgEx>(&m.avgtype, ExponentialAllowed());
    AddNumAvg(&m.avgnum);
    AddOverlap(&m.overlap);
    // The switch was made at the top but belongs at the end of the list. A bearing spectrum does
    // not show it.
    if (!bearing) list_.push_back(full);
}

// Similar to the ordinary spectrum, but with a band limited by the order lowpass alone and a
// resolution given by the lines and the highest order.
void CellListBuilder::OrderSpectrumList(OrderSpectrumParams& m) {
    auto full = Make<ParamDstFullSpectrum>(&m.full, uint8_t(c_.GetFullSpectrumAllowed()));
    if (cell_.IsDualChannel()) {
        auto first = Ch(1, &m.channel);
        AddWindow(&m.window);
        Ch(2, &m.channel2, first);
    } else {
        Ch(0, &m.channel);
        AddWindow(&m.window);
    }
    UnitRow(&m.unit, Uc(m.channel));
    AddLowpassOrdSpec(&m.fmax);
    auto lines = Add<ParamDstLinesOrdSpec>(&m.lines);
    // The number of revolutions is read from the cell each time the row asks, because it can
    // change together with the lines row that this row follows.
    Add<ParamDstNumOrders>(&m.maxorder, nf_,
                           ParamDstNumOrders::RevsProvider([cell = &cell_] { return int(cell->GetLinesPerOrder()); }),
                           lines);
    AddSpecAvg(&m.avgtype);
    AddNumAvg(&m.avgnum);
    list_.push_back(full);
}

// One point collects the settings of several evaluations: where it is on the machine, the velocity
// band with its limits, the bearing limits and a threshold. The fields lie in nested records, so
// rows of the same class occur twice with different targets.
void CellListBuilder::ConditionPointList(VexelPointParams& m) {
    Add<ParamDstMachineId>(&m.machine_id);
    Add<ParamDstMachinePartId>(&m.machine_part_id);
    Ch(0, &m.channel);
    Add<ParamDstPointDirection>(&m.direction);
    // Only the band limits below follow it.
    auto unit = Make<ParamDstUnit>(&m.vel_spec.unit, make_unit_spec(c_.GetUnitConditions(m.channel, true, false)));
    auto highpass = AddHighpass(&m.vel_spec.fmin, unit);
    Add<ParamDstRangeTolerateUser>(&m.vel_spec.fmax, nf_, fu_, z_, highpass, Fs(), nullptr);
    Add<ParamDstWarning>(&m.machine_severity.warning, nf_);
    Add<ParamDstDanger>(&m.machine_severity.danger, nf_);
    Add<ParamDstRef100>(&m.machine_severity.ref100, nf_);
    Add<ParamDstSeverityType>(&m.bearing_severity.severitytype);
    // Absolute limits need three values of their own; any other severity type needs just the
    // multiplier. The test runs while the list is built, so switching the type changes the rows
    // only in a newly built list.
    if (m.bearing_severity.severitytype == SeverityType::Absolute) {
        Add<ParamDstWarning>(&m.bearing_severity.warning, nf_);
        Add<ParamDstDanger>(&m.bearing_severity.danger, nf_);
        Add<ParamDstRef100>(&m.bearing_severity.ref100, nf_);
    } else {
        Add<ParamDstMultiplier64>(&m.bearing_severity.multiplier, nf_);
    }
    // Diagnostic type 1 works with an acceleration threshold held in g, all others with a velocity
    // threshold held in mm/s. The last argument is the unit taken from the conditions for that
    // quantity.
    if (m.diagnostic_type == 1)
        Add<ParamDstTreshold>(&m.acc_th, nf_, kG, c_.accelerationUnit);
    else
        Add<ParamDstTreshold>(&m.vel_th, nf_, kMmPerS, c_.velocityUnit);
}

// The rows of the source type of a density or min/max cell.
void CellListBuilder::SourceList() {
    // A second builder runs on the same record with mainType false, so it lists sourcetype and
    // starts with the row for the source type. Its rows are appended as they are and share the
    // same conditions.
    ParamList source = cell_.BuildParamList(conditions_, false);
    list_.insert(list_.end(), source.begin(), source.end());
}

// One case per type, chosen by listed_. Each case first asks for the settings record of that type;
// if the cell holds none, the pointer is null and the case adds no rows. Within a case, rows that
// others follow are kept in local variables, so rearranging rows can break these links.
void CellListBuilder::TypeRows() {
    using D = DataType;
    DataCellTypeParam& cell = cell_;
    switch (listed_) {
        case D::Wideband:
            if (auto* m = cell.Member<WidebandParams>()) {
                Ch(0, &m->channel);
                auto unit = UnitRow(&m->unit, Uc(m->channel));
                Add<ParamDstDetectType>(&m->detect);
                auto highpass = AddHighpass(&m->fmin, unit);
                auto lowpass = AddLowpass(&m->fmax, highpass);
                // The zero is the same flag that TimeLike receives as freeFs; time signals and
                // orbits pass 1 there.
                Add<ParamDstFs>(&m->fs, nf_, fu_, uint8_t(0), lowpass);
                auto trigger = Add<ParamDstTrigControl>(&m->trigcontrol, uint8_t(c_.GetTrigControlAllowed()));
                AddSamples(&m->samples, trigger);
                AddStatAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::Time:
            if (auto* m = cell.Member<TimeParams>())
                TimeLike(&m->channel, nullptr, &m->unit, &m->fmin, &m->fmax, &m->fs, &m->trigcontrol, &m->samples,
                         &m->avgnum, true);
            break;
        case D::Orbit:
            if (auto* m = cell.Member<OrbitParams>())
                TimeLike(&m->channel, &m->channel2, &m->unit, &m->fmin, &m->fmax, &m->fs, &m->trigcontrol,
                         &m->samples, &m->avgnum, true);
            break;
        // Both types use the same settings record. SpectrumList looks at listed_ itself to tell
        // them apart.
        case D::Spec:
        case D::VfdBearingSpec:
            if (auto* m = cell.Member<SpecParams>()) SpectrumList(*m);
            break;
        case D::Speed:
            if (auto* m = cell.Member<SpeedParams>()) {
                // A speed is measured on a tacho input, so the limits come from that list and its
                // own group size. The general helper Ch would count the AC inputs.
                Channel(&m->channel, channel_conditions(0, c_.tachoInputs.size(), c_.tachoPerGroup));
                UnitConditions uc;
                // No input is added for a speed: its default unit comes from the conditions and
                // not from a sensor.
                uc.kind = 3;
                uc.withTrigger = false;
                uc.tachoType = false;
                uc.unitSystem = c_.unitSystem;
                uc.defaultUnit = c_.speedUnitRecord;
                UnitRow(&m->unit, uc);
                AddStatAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::TolmTime:
        case D::TolmDemodTime:
            // The settings record is the same for both types, so only listed_ can tell whether the
            // envelope highpass is needed.
            if (auto* m = cell.Member<TolmTimeParams>()) TolmTimeRows(*m, listed_ == D::TolmDemodTime);
            break;
        case D::Orders:
            if (auto* m = cell.Member<OrdersCellParams>()) {
                Ch(0, &m->channel);
                UnitRow(&m->unit, Uc(m->channel));
                AddLowpassOrdSpec(&m->fmax);
                auto orders = Add<ParamDstOrders>(&m->orders);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
                // The resolution follows the orders row, which therefore has to be added before
                // it.
                Add<ParamDstResolutionOrders>(&m->resolution, orders);
            }
            break;
        case D::Aps:
            if (auto* m = cell.Member<ApsParams>()) {
                Ch(0, &m->channel);
                UnitRow(&m->unit, Uc(m->channel));
                AddLowpassOrdSpec(&m->fmax);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
                auto frequency = Add<ParamDstFrequency>(&m->frequency, nf_, fu_);
                // Made and followed even while a fixed frequency hides it.
                auto order = Make<ParamDstOrder>(&m->order, nf_, c_.GetOrderConditions(cell));
                // A frequency of exactly 0 means that the cell follows an order of the speed; only
                // then is the order shown. With 50.0 stored, the row is missing from the list, yet
                // the resolution below still holds it.
                if (m->frequency == 0.0) list_.push_back(order);
                Add<ParamDstResolutionAps>(&m->resolution, order, frequency);
            }
            break;
        case D::Fresp:
            if (auto* m = cell.Member<FrespParams>()) {
                // The windows belong to the channel rows.
                if (!c_.fixedChannels) {
                    // A frequency response has roles of its own, 3 and 4, because its two channels
                    // are not interchangeable like those of other pairs. The second row follows
                    // the first.
                    auto input = Ch(3, &m->channel);
                    AddWindow(&m->window);
                    Ch(4, &m->channel2, input);
                    AddWindow(&m->window2);
                }
                Add<ParamDstFrespResult>(&m->result);
                // There is no lower band limit here, so the range follows nothing, and the number
                // of lines follows the range.
                auto range = Add<ParamDstRange>(&m->fmax, nf_, fu_, z_, nullptr, Fs(), nullptr);
                Add<ParamDstLines>(&m->lines, c_.GetLinesConditions(cell), range);
                AddNumAvg(&m->avgnum);
                AddOverlap(&m->overlap);
            }
            break;
        case D::DemodWideband:
            if (auto* m = cell.Member<DemodWidebandParams>()) {
                Ch(0, &m->channel);
                auto unit = UnitRow(&m->unit, c_.GetEnvelopeUnitConditions(m->channel));
                auto detect = Add<ParamDstDetectType>(&m->detect);
                Add<ParamDstComponent>(&m->component, detect);
                // These two rows limit the band that is demodulated. The upper one follows the
                // lower one and can ask the cell for its current sampling frequency.
                auto highpass = Add<ParamDstHighpassEnv>(&m->demodfmin, nf_, fu_, z_, unit);
                Add<ParamDstLowpassEnv>(&m->demodfmax, nf_, fu_, z_, highpass, Fs(), uint8_t(c_.lowpassFreeEntry),
                                        nullptr);
                AddSamples(&m->samples);
                AddStatAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::DemodSpec:
            if (auto* m = cell.Member<DemodSpecParams>()) {
                Ch(0, &m->channel);
                AddWindow(&m->window);
                auto unit = UnitRow(&m->unit, c_.GetEnvelopeUnitConditions(m->channel));
                auto highpass = Add<ParamDstHighpassEnv>(&m->demodfmin, nf_, fu_, z_, unit);
                Add<ParamDstLowpassEnv>(&m->demodfmax, nf_, fu_, z_, highpass, Fs(), uint8_t(c_.lowpassFreeEntry),
                                        nullptr);
                // The range of the resulting spectrum is separate from the demodulated band above.
                // The number of lines follows this range and not the band.
                auto range = Add<ParamDstRangeEnv>(&m->fmax, nf_, fu_, z_, nullptr);
                Add<ParamDstLines>(&m->lines, c_.GetLinesConditions(cell), range);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
                AddOverlap(&m->overlap);
            }
            break;
        case D::DemodTime:
            if (auto* m = cell.Member<DemodTimeParams>()) {
                Ch(0, &m->channel);
                auto unit = UnitRow(&m->unit, c_.GetEnvelopeUnitConditions(m->channel));
                auto highpass = Add<ParamDstHighpassEnv>(&m->demodfmin, nf_, fu_, z_, unit);
                Add<ParamDstLowpassEnv>(&m->demodfmax, nf_, fu_, z_, highpass, Fs(), uint8_t(c_.lowpassFreeEntry),
                                        nullptr);
                AddSamples(&m->samples);
            }
            break;
        case D::Dc:
            if (auto* m = cell.Member<DcParams>()) {
                // DC cells count the DC inputs and their group size, which can differ from those
                // of the AC inputs.
                Channel(&m->channel, channel_conditions(0, c_.dcInputs.size(), c_.dcPerGroup));
                UnitConditions uc;
                uc.kind = 2;
                add_input(uc, c_.dcInputs, m->channel);
                uc.withTrigger = false;
                uc.tachoType = false;
                // Has to stay below add_input, which clears the flag for a sensor from the source.
                // Set here, it holds for DC cells regardless of the sensor.
                uc.ownSensors = true;
                uc.unitSystem = c_.unitSystem;
                uc.defaultUnit = kMV;
                UnitRow(&m->unit, uc);
                AddStatAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::CenterLine:
            if (auto* m = cell.Member<CenterLineParams>()) {
                auto first = Channel(&m->channel, channel_conditions(1, c_.dcInputs.size(), c_.dcPerGroup));
                // Both channels come from the DC inputs, and the second row gets the first as
                // partner.
                Channel(&m->channel2, channel_conditions(2, c_.dcInputs.size(), c_.dcPerGroup), first);
                UnitConditions uc;
                uc.kind = 1;
                add_input(uc, c_.dcInputs, m->channel);
                add_input(uc, c_.dcInputs, m->channel2);
                uc.withTrigger = false;
                uc.tachoType = false;
                uc.ownSensors = true;
                uc.unitSystem = c_.unitSystem;
                // A centre line is a position, so the default is a length: mil in unit system 1,
                // micrometres in all others.
                uc.defaultUnit = c_.unitSystem == 1 ? kMil : kUm;
                UnitRow(&m->unit, uc);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::Smax:
        case D::ComplexSmax: {
            // The two records have the same fields but different types of averaging, so one
            // generic lambda serves both. The choice has to be made at compile time: with a plain
            // "if" both calls would be compiled for each record, and one of them would not accept
            // the field.
            auto rows = [&](auto& m) {
                auto first = Ch(1, &m.channel);
                Ch(2, &m.channel2, first);
                auto unit = UnitRow(&m.unit, Uc(m.channel));
                auto highpass = AddHighpass(&m.fmin, unit);
                auto lowpass = AddLowpass(&m.fmax, highpass);
                Add<ParamDstFs>(&m.fs, nf_, fu_, uint8_t(1), lowpass);
                auto trigger = Add<ParamDstTrigControl>(&m.trigcontrol, uint8_t(c_.GetTrigControlAllowed()));
                AddSamples(&m.samples, trigger);
                if constexpr (std::is_same_v<std::decay_t<decltype(m)>, ComplexSmaxParams>)
                    AddSpecAvg(&m.avgtype);
                else
                    AddStatAvg(&m.avgtype);
                AddNumAvg(&m.avgnum);
            };
            if (listed_ == D::Smax) {
                if (auto* m = cell.Member<SmaxParams>()) rows(*m);
            } else if (auto* m = cell.Member<ComplexSmaxParams>()) {
                rows(*m);
            }
            break;
        }
        case D::BinaryInput:
            if (auto* m = cell.Member<BinaryInputParams>()) {
                ChannelConditions binary;
                binary.role = 0;
                // Binary inputs are not described by a list in the conditions. The numbers run
                // from 0 to 7, each input forming a group of its own.
                binary.lastIndex = 7;
                binary.groupSize = 1;
                Channel(&m->channel, binary);
            }
            break;
        case D::OctaveSpectrum:
            if (auto* m = cell.Member<OctaveParams>()) {
                Ch(0, &m->channel);
                UnitRow(&m->unit, Uc(m->channel));
                Add<ParamDstOctResolution>(&m->octresolution);
                Add<ParamDstOctRange>(&m->octrange, fu_);
                // The weighting applies to this one range only; with any other range the row is
                // left out.
                if (m->octrange == OctRanges::F16To16000) Add<ParamDstOctWeighting>(&m->weighting);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::SoundLevel:
            if (auto* m = cell.Member<SoundLevelParams>()) {
                Ch(0, &m->channel);
                // Sound cells use their own unit conditions, based on pressure, instead of those
                // for vibration.
                UnitRow(&m->unit, c_.GetSoundUnitConditions(m->channel));
                Add<ParamDstOctWeighting>(&m->weighting);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::EqSoundLevel:
            if (auto* m = cell.Member<EqSoundLevelParams>()) {
                Ch(0, &m->channel);
                UnitRow(&m->unit, c_.GetSoundUnitConditions(m->channel));
                Add<ParamDstTime>(&m->time);
                Add<ParamDstOctWeighting>(&m->weighting);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::Cepstrum:
            if (auto* m = cell.Member<CepstrumParams>()) {
                Ch(0, &m->channel);
                AddWindow(&m->window);
                auto unit = UnitRow(&m->unit, Uc(m->channel));
                auto highpass = AddHighpass(&m->fmin, unit);
                // Here the highpass row exists and the range follows it, so the lower limit takes
                // part in checking the upper one.
                auto range = Add<ParamDstRange>(&m->fmax, nf_, fu_, z_, highpass, Fs(), nullptr);
                Add<ParamDstLines>(&m->lines, c_.GetLinesConditions(cell), range);
                AddNumAvg(&m->avgnum);
                AddOverlap(&m->overlap);
            }
            break;
        case D::Korim:
            if (auto* m = cell.Member<KorimParams>()) {
                // Gives the same limits as Ch with role 0. The record has no unit, so the
                // frequency rows below follow nothing.
                Channel(&m->channel, channel_conditions(0, c_.acInputs.size(), c_.acPerGroup));
                Add<ParamDstVelFmin>(&m->velfmin, nf_, fu_, z_, nullptr);
                Add<ParamDstVelLimitsMultiplier>(&m->vellimitsmultiplier, nf_);
                Add<ParamDstAccFmin>(&m->accfmin, nf_, fu_, z_, nullptr);
                Add<ParamDstAccLimitsMultiplier>(&m->acclimitsmultiplier, nf_);
            }
            break;
        case D::PhaseShift:
            if (auto* m = cell.Member<PhaseShiftParams>()) {
                auto first = Ch(1, &m->channel);
                Ch(2, &m->channel2, first);
                AddLowpassOrdSpec(&m->fmax);
                AddNumAvg(&m->avgnum);
                auto frequency = Add<ParamDstFrequency>(&m->frequency, nf_, fu_);
                auto order = Make<ParamDstOrder>(&m->order, nf_, c_.GetOrderConditions(cell));
                // The same rule as for the amplitude and phase cell above: the order is listed
                // only while the frequency is 0, but the resolution follows it in both cases.
                if (m->frequency == 0.0) list_.push_back(order);
                Add<ParamDstResolutionAps>(&m->resolution, order, frequency);
            }
            break;
        case D::Record:
            if (auto* m = cell.Member<RecordParams>()) {
                // A recording builds its own list from its own record. It gets a reduced set of
                // conditions, and its rows are appended unchanged.
                ParamList recorder =
                    m->recording.BuildParamList(m->source, DataCellTypeParam::MakeRecorderConditions(c_));
                list_.insert(list_.end(), recorder.begin(), recorder.end());
            }
            break;
        case D::FilteredOrbit:
            if (auto* m = cell.Member<FilteredOrbitParams>()) {
                auto first = Ch(1, &m->channel);
                Ch(2, &m->channel2, first);
                UnitRow(&m->unit, c_.GetPairUnitConditions(m->channel, m->channel2, cell.HasTrigger(), TachoType()));
                AddLowpassOrdSpec(&m->fmax);
                auto orders = Add<ParamDstOrders>(&m->orders);
                AddSpecAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
                Add<ParamDstResolutionOrders>(&m->resolution, orders);
            }
            break;
        case D::OrderSpectrum:
            if (auto* m = cell.Member<OrderSpectrumParams>()) OrderSpectrumList(*m);
            break;
        case D::Density:
        case D::MinMax:
            // Only a cell's own type lists its source; a source type that is
            // itself a density or min/max (a damaged record) lists nothing
            // instead of recursing without end.
            if (!mainType_) break;
            // Duration, interval and bands lie in the cell itself and not in a settings record, so
            // they are bound directly and need no null check. The bands row also gets the address
            // of the interval, on which it depends.
            Add<ParamDstDurationSeconds>(&cell.duration);
            if (listed_ == D::Density) {
                Add<ParamDstDensityInterval>(&cell.interval);
                Add<ParamDstBandsPerInterval>(&cell.bandsperinterval, &cell.interval);
            }
            // The rows of the source come after the cell's own ones, beginning with the choice of
            // the source type.
            SourceList();
            break;
        case D::TolmSpec:
        case D::TolmDemodSpec:
            if (auto* m = cell.Member<TolmSpecParams>()) TolmSpecRows(*m, listed_ == D::TolmDemodSpec);
            break;
        case D::TolmOverall:
        case D::TolmDemodOverall:
            if (auto* m = cell.Member<TolmOverallParams>()) TolmOverallRows(*m, listed_ == D::TolmDemodOverall);
            break;
        case D::VexelPoint:
            if (auto* m = cell.Member<VexelPointParams>()) ConditionPointList(*m);
            break;
        case D::VfdBearing:
            if (auto* m = cell.Member<VfdBearingParams>()) {
                // The same limit as in SpectrumList: the value is held to 0 to 4.0e9 before the
                // conversion to 32 bits.
                const uint32_t vfd = uint32_t(std::max(0.0f, std::min(c_.vfdLimit, 4.0e9f)));
                Ch(0, &m->channel);
                UnitRow(&m->unit, c_.GetEnvelopeUnitConditions(m->channel));
                auto highpass = Add<ParamDstHighpassVfdBearing>(&m->fmin, nf_, fu_, z_, vfd);
                Add<ParamDstLowpassVfdBearing>(&m->fmax, nf_, fu_, z_, highpass, Fs(), vfd);
                AddStatAvg(&m->avgtype);
                AddNumAvg(&m->avgnum);
            }
            break;
        case D::OrderTime:
            if (auto* m = cell.Member<OrderTimeParams>()) {
                Ch(0, &m->channel);
                UnitRow(&m->unit, Uc(m->channel));
                AddLowpassOrdSpec(&m->fmax);
                auto frequency = Add<ParamDstFrequency>(&m->frequency, nf_, fu_);
                // This type has no order setting, so the resolution follows the frequency alone.
                Add<ParamDstResolutionAps>(&m->resolution, nullptr, frequency);
            }
            break;
        case D::OrderAnalyzer:
            if (auto* m = cell.Member<OrderAnalyzerParams>()) {
                Ch(0, &m->channel);
                // No unit row and no averages here; the lowpass, the frequency and the resolution
                // are all that this type lets the user set.
                AddLowpassOrdSpec(&m->fmax);
                auto frequency = Add<ParamDstFrequency>(&m->frequency, nf_, fu_);
                Add<ParamDstResolutionAps>(&m->resolution, nullptr, frequency);
            }
            break;
        default:
            // Types without analysis settings of their own.
            break;
    }
}

} // namespace

// ---- what the conditions hand to the parameters ----

ChannelConditions ParamsConditions::GetChannelConditions(int32_t role) const {
    return channel_conditions(role, acInputs.size(), acPerGroup);
}

// Conditions for one vibration input. A channel outside the list still gives usable conditions,
// just without a unit from an input.
UnitConditions ParamsConditions::GetUnitConditions(uint8_t channel, bool withTrigger, bool tachoType) const {
    UnitConditions c;
    c.kind = 1;
    add_input(c, acInputs, channel);
    c.withTrigger = withTrigger;
    c.tachoType = tachoType;
    c.unitSystem = unitSystem;
    // A default is set only for measurements with a trigger: a velocity, in ips for unit system 1
    // and in mm/s otherwise. Without a trigger the default of UnitConditions itself remains.
    if (withTrigger) c.defaultUnit = unitSystem == 1 ? kIps : kMmPerS;
    return c;
}

UnitConditions ParamsConditions::GetPairUnitConditions(uint8_t channel, uint8_t channel2, bool withTrigger,
                                                       bool tachoType) const {
    // Starts from the conditions of the first channel and adds the second, so the units are in
    // channel order.
    UnitConditions c = GetUnitConditions(channel, withTrigger, tachoType);
    add_input(c, acInputs, channel2);
    // Replaces the velocity default that GetUnitConditions may have set: a pair of channels
    // defaults to a displacement.
    c.defaultUnit = unitSystem == 1 ? kMil : kUm;
    return c;
}

// An envelope is derived from acceleration, so the default is g in both unit systems. The
// own-sensor flag is left to add_input.
UnitConditions ParamsConditions::GetEnvelopeUnitConditions(uint8_t channel) const {
    UnitConditions c;
    c.kind = 5;
    add_input(c, acInputs, channel);
    c.withTrigger = false;
    c.tachoType = false;
    c.unitSystem = unitSystem;
    c.defaultUnit = kG;
    return c;
}

UnitConditions ParamsConditions::GetSoundUnitConditions(uint8_t channel) const {
    UnitConditions c;
    c.kind = 4;
    add_input(c, acInputs, channel);
    c.withTrigger = false;
    c.tachoType = false;
    // Set after add_input and without looking at the sensor: for sound the flag is false in every
    // case.
    c.ownSensors = false;
    c.unitSystem = unitSystem;
    c.defaultUnit = kPa;
    return c;
}

std::function<int()> ParamsConditions::GetFsProvider(const DataCellTypeParam& cell) const {
    // The function holds the address of the cell and reads the rate anew on each call, so it sees
    // later changes but must not outlive the cell. The conversion cuts off the fraction: 2560.9
    // becomes 2560.
    return [cell = &cell] { return int(cell->GetFs()); };
}

std::function<double()> ParamsConditions::GetWindowConditions(const DataCellTypeParam& cell) const {
    // Also used for the lines and samples rows, so all three take the record duration from the
    // same place. Like the other functions here it reads the cell when called.
    return [cell = &cell] { return cell->GetRecordDuration(); };
}

LinesMode ParamsConditions::GetLinesConditions(const DataCellTypeParam& cell) const {
    LinesMode mode;
    // Any type choice other than 0 selects the second list of line counts.
    mode.listKey = typeChoice != 0 ? 1 : 0;
    mode.duration = GetWindowConditions(cell);
    return mode;
}

SamplesMode ParamsConditions::GetSamplesConditions(const DataCellTypeParam& cell) const {
    using D = DataType;
    SamplesMode mode;
    const bool enabled = typeChoice != 0;
    mode.listKey = enabled ? 1 : 0;
    mode.duration = GetWindowConditions(cell);
    // The time signals keep to the listed counts (their sampling frequencies
    // are listed too); the others take any count within the range.
    const bool timeSignal = one_of(cell.GetEffectiveType(),
                                   {D::Time, D::Orbit, D::TolmTime, D::Tolm2, D::DemodTime, D::Smax, D::ComplexSmax});
    // With type choice 0 there is no free entry for any type. With another choice, a time signal
    // still gives 0, while an overall value, not in the list above, gives 1.
    mode.freeEntry = uint8_t(enabled && !timeSignal);
    return mode;
}

AveragesMode ParamsConditions::GetAveragesConditions(const DataCellTypeParam& cell) const {
    AveragesMode mode;
    // Without limits no duration function is set. With them, the limits are copied into the
    // function while the cell is only pointed to: later changes of the cell count, later changes
    // of the limits do not.
    if (averagingLimits) {
        mode.duration = [cell = &cell, limits = *averagingLimits] { return cell->GetTotalDuration(limits); };
    }
    mode.countOnly = zeroIsNumber ? 1 : 0;
    return mode;
}

// Missing limits are treated like mode 0, so the overlap can be edited. The cell has no influence
// on the answer.
bool ParamsConditions::GetOverlapEditable(const DataCellTypeParam&) const {
    // Until the trigger settings exist beyond their mode: a triggered
    // measurement fixes the overlap.
    return !averagingLimits || averagingLimits->mode == 0;
}

std::function<double()> ParamsConditions::GetOrderConditions(const DataCellTypeParam& cell) const {
    return [cell = &cell] { return cell->GetRoundedOrder(); };
}

LowpassOrdSpecConditions ParamsConditions::GetLowpassOrdSpecConditions(const DataCellTypeParam& cell) const {
    using D = DataType;
    LowpassOrdSpecConditions o;
    // Tested first, so with type choice 0 a cell with several AC channels gets list 0 whatever its
    // type. An order spectrum with one channel, or with another type choice, gets list 2, and all
    // remaining types get list 1.
    if (typeChoice == 0 && cell.GetAcChannels().size() > 1)
        o.listKey = 0;
    else if (one_of(cell.GetEffectiveType(), {D::OrderSpectrum, D::OrderTime, D::OrderAnalyzer}))
        o.listKey = 2;
    else
        o.listKey = 1;
    // The board the cell measures on; one outside the list counts as the first.
    double boardRate = 0.0;
    // Without any board rates boardRate stays 0, which lowest_speed takes as no limit from the
    // board.
    if (!boardFs.empty()) {
        // The index is signed and may be negative. It is checked for that before the conversion to
        // size_t, which would turn -1 into a huge number.
        const int16_t index = cell.GetBoardIndex();
        const size_t board = index >= 0 && size_t(index) < boardFs.size() ? size_t(index) : 0;
        // The divisor reduces the board rate for order sampling: 102400 with a divisor of 4 gives
        // 25600. A divisor of 0 counts as 1 and leaves the rate unchanged.
        boardRate = double(boardFs[board]) / double(orderDivisor == 0 ? 1 : orderDivisor);
    }
    // The number of samples and the board rate are fixed when the list is built; the revolutions
    // and the rate of the cell are read on each call. Moving the cell to another board therefore
    // takes effect with the next list.
    o.lowSpeed = [cell = &cell, samples = maxSamples, boardRate] { return lowest_speed(*cell, samples, boardRate); };
    return o;
}

UnitScaling ParamsConditions::GetFrequencyScaling() const {
    // The result points to the text inside these conditions and is valid only as long as they
    // exist. The same holds for the speed scaling below.
    return UnitScaling{float(frequencyUnit.factor), 0, &frequencyUnit.text, 0};
}

SpeedUnit ParamsConditions::GetSpeedScaling() const { return SpeedUnit{speedUnit.factor, &speedUnit.text}; }

// ---- the list ----

ParamList DataCellTypeParam::BuildParamList(std::shared_ptr<ParamsConditions> conditions, bool mainType) {
    // The builder dereferences the conditions in its constructor, so a null pointer has to be
    // caught here. It gives an empty list.
    if (!conditions) return {};
    // The builder lives only for this statement. What remains are the rows, bound to the fields of
    // this cell.
    return CellListBuilder(*this, std::move(conditions), mainType).Build();
}

// no program calls this: one of the cell's channel lists
std::vector<std::string> DataCellTypeParam::GetUsedChannelNames(const ParamsConditions& conditions) const {
    std::vector<std::string> names;
    // Channel numbers beyond the input list are skipped, so the result can be shorter than the
    // number of channels. Names that occur twice are kept twice.
    auto add = [&](const std::vector<uint8_t>& channels, const std::vector<InputDescription>& inputs) {
        for (uint8_t channel : channels)
            if (channel < inputs.size()) names.push_back(inputs[channel].name);
    };
    // The names come in a fixed order: AC, then DC, then tacho inputs, each looked up in its own
    // list.
    add(GetAcChannels(), conditions.acInputs);
    add(GetDcChannels(), conditions.dcInputs);
    add(GetSpeedChannels(), conditions.tachoInputs);
    return names;
}

RecordParamsConditions DataCellTypeParam::MakeRecorderConditions(const ParamsConditions& conditions) {
    RecordParamsConditions r;
    r.acInputs = conditions.acInputs;
    r.numberFormat = conditions.numberFormat;
    // The scaling points to the unit text in the conditions passed in, so these must outlive what
    // is built from the result.
    r.frequencyUnit = conditions.GetFrequencyScaling();
    // Groups are counted from 0: 4 groups give 3 as the last. Without groups it stays 0 instead of
    // going below zero.
    r.lastGroup = conditions.groupCount == 0 ? 0 : conditions.groupCount - 1;
    r.acPerGroup = conditions.acPerGroup;
    r.dcPerGroup = conditions.dcPerGroup;
    r.tachoPerGroup = conditions.tachoPerGroup;
    r.recordLengthCheck = conditions.recordLengthCheck;
    return r;
}

} // namespace k2200
