// A cell record against the instrument's conditions: the checks of every
// field of the effective type, the repairs of the sampling override and the
// fast-sampling queries.
#include <initializer_list>
#include <type_traits>

#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/ParamsConditions.h"

namespace k2200 {

namespace {

int32_t num(DataType t) { return static_cast<int32_t>(t); }

bool one_of(int32_t t, std::initializer_list<int32_t> types) {
    for (int32_t x : types)
        if (x == t) return true;
    return false;
}

void append_issue(ParamCheckContext& ctx, uint32_t kind, uint32_t id, uint32_t other = 0) {
    if (ctx.issues) ctx.issues->push_back(ParamIssue{kind, id, other, {}});
}

// Runs every check of one record and keeps whether all passed.
class Checks {
public:
    Checks(const ParamsConditions& conditions, ParamCheckContext& ctx) : c(conditions), ctx_(ctx) {}

    const ParamsConditions& c;
    bool ok = true;

    void operator()(bool result) { ok = result && ok; }
    ParamCheckContext& ctx() { return ctx_; }

    // The checks that take numbers for the enumerations of the record.
    template <class E, class Check>
    void Enum(E& field, E correction, Check check) {
        uint32_t value = static_cast<uint32_t>(field);
        const uint32_t fix = static_cast<uint32_t>(correction);
        (*this)(check(&value, &fix));
        field = static_cast<E>(value);
    }

    void Channel(int32_t type, uint8_t& channel, uint8_t correction) {
        (*this)(c.CheckChannels2(type, &channel, nullptr, ctx_, &correction, nullptr));
    }
    void ChannelPair(int32_t type, uint8_t& first, uint8_t& second, uint8_t correction1, uint8_t correction2) {
        (*this)(c.CheckChannels2(type, &first, &second, ctx_, &correction1, &correction2));
    }
    void Fmin(int32_t type, float& fmin, float correction) { (*this)(c.CheckFmin(type, &fmin, ctx_, &correction)); }
    void Fmax(int32_t type, float& fmax, float correction, bool orderAnalysis = false, const float* fs = nullptr) {
        (*this)(c.CheckFmax(type, &fmax, ctx_, &correction, orderAnalysis, fs));
    }
    // fmin below fmax, ids 11 and 15.
    void Band(float& fmin, float& fmax, float fminCorrection, float fmaxCorrection) {
        (*this)(c.CheckLessThan(kCellParamFmin, kCellParamFmax, &fmin, &fmax, ctx_, &fminCorrection,
                                &fmaxCorrection));
    }
    void Fs(int32_t type, float& fs, const float& fmax, float correction) {
        // An Fs beside an fmax is refused for the overall value only.
        (*this)(c.CheckSamplingFreq(type == 1 ? 1 : 0, &fs, &fmax, ctx_, &correction));
    }
    void Samples(int32_t type, int32_t& samples, bool byRevolutions, int32_t correction) {
        (*this)(c.CheckSamples(type, &samples, byRevolutions, ctx_, &correction));
    }
    void Lines(int32_t type, int32_t& lines, int32_t correction) {
        (*this)(c.CheckLines(type, &lines, ctx_, &correction));
    }
    void Overlap(int32_t type, uint8_t& overlap, uint8_t correction) {
        (*this)(c.CheckOverlap(type, &overlap, ctx_, &correction));
    }
    void Unit_(int32_t type, Unit& unit) { (*this)(c.CheckUnit(type, &unit, ctx_)); }
    void Window(SpecWindowSettings& window, const DataCellTypeParam& p) {
        int32_t samples = 0;
        p.GetRecordSamples(samples);
        (*this)(c.CheckWindow(ctx_, &window, samples > 0 ? uint32_t(samples) : 0, float(p.GetFs())));
    }
    void Window2(SpecWindowSettings& window, const DataCellTypeParam& p) {
        int32_t samples = 0;
        p.GetRecordSamples(samples);
        (*this)(c.CheckWindow2(ctx_, &window, samples > 0 ? uint32_t(samples) : 0, float(p.GetFs())));
    }
    void Detect(DetectTypes& detect, DetectTypes correction) {
        Enum(detect, correction, [this](uint32_t* v, const uint32_t* fix) { return c.CheckDetectType(v, ctx_, fix); });
    }
    void Resolution(uint32_t& resolution, uint32_t correction) {
        (*this)(c.CheckResolution(&resolution, ctx_, &correction));
    }
    void Frequency(double& frequency, double correction) {
        (*this)(c.CheckFrequency(&frequency, ctx_, &correction));
    }
    void Order(float& order, float correction) { (*this)(c.CheckOrder(&order, ctx_, &correction)); }
    void Averages() { (*this)(ParamsConditions::CheckNothing()); }
    void DemodBand(int32_t type, float& low, float& high, float lowCorrection, float highCorrection) {
        (*this)(c.CheckDemodFmin(type, &low, ctx_, &lowCorrection));
        (*this)(c.CheckDemodFmax(type, &high, ctx_, &highCorrection));
        (*this)(c.CheckLessThan(kCellParamDemodFmin, kCellParamDemodFmax, &low, &high, ctx_, &lowCorrection,
                                &highCorrection));
    }

private:
    ParamCheckContext& ctx_;
};

template <class M>
void check_member(M&, DataType, Checks&, DataCellTypeParam&) {}

void check_member(WidebandParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const WidebandParams d;
    k.Detect(m.detect, d.detect);
    k.Fmin(1, m.fmin, d.fmin);
    k.Fmax(1, m.fmax, d.fmax, false, &m.fs);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.Fs(1, m.fs, m.fmax, d.fs);
    k.Channel(1, m.channel, d.channel);
    k.Samples(1, m.samples, m.trigcontrol, d.samples);
    k.Averages();
    k.Unit_(1, m.unit);
}

void check_member(TimeParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const TimeParams d;
    k.Fmin(2, m.fmin, d.fmin);
    k.Fmax(2, m.fmax, d.fmax, false, &m.fs);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.Fs(2, m.fs, m.fmax, d.fs);
    k.Channel(2, m.channel, d.channel);
    k.Samples(2, m.samples, m.trigcontrol, d.samples);
    k.Averages();
    k.Unit_(2, m.unit);
}

void check_member(OrbitParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const OrbitParams d;
    k.Fmin(3, m.fmin, d.fmin);
    k.Fmax(3, m.fmax, d.fmax);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.Fs(3, m.fs, m.fmax, d.fs);
    k.ChannelPair(3, m.channel, m.channel2, d.channel, d.channel2);
    k.Samples(3, m.samples, m.trigcontrol, d.samples);
    k.Averages();
    k.Unit_(3, m.unit);
}

void check_member(SpecParams& m, DataType type, Checks& k, DataCellTypeParam& p) {
    static const SpecParams d;
    const int32_t t = num(type);
    k.Channel(t, m.channel, d.channel);
    k.Lines(t, m.lines, d.lines);
    k.Averages();
    k.Overlap(t, m.overlap, d.overlap);
    k.Unit_(t, m.unit);
    k.Window(m.window, p);
    if (m.full) k.Window2(m.window2, p);
    if (m.truezoom && !m.full) {
        const float fcenter = d.fcenter;
        const float fmax = d.fmax;
        k(k.c.CheckCenterFreq(&m.fcenter, k.ctx(), &fcenter));
        k(k.c.CheckFmaxInList12800(&m.fmax, k.ctx(), &fmax));
    } else {
        k.Fmin(t, m.fmin, d.fmin);
        k.Fmax(t, m.fmax, d.fmax);
        k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    }
}

void check_member(Spec2Params& m, DataType, Checks& k, DataCellTypeParam& p) {
    static const Spec2Params d;
    k.Fmin(5, m.fmin, d.fmin);
    k.Fmax(5, m.fmax, d.fmax);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.ChannelPair(5, m.channel, m.channel2, d.channel, d.channel2);
    k.Lines(5, m.lines, d.lines);
    k.Averages();
    k.Overlap(5, m.overlap, d.overlap);
    k.Unit_(5, m.unit);
    k.Window(m.window, p);
}

void check_member(SpeedParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const SpeedParams d;
    k.Channel(6, m.channel, d.channel);
    k.Averages();
    k.Unit_(6, m.unit);
}

void check_member(TolmTimeParams& m, DataType type, Checks& k, DataCellTypeParam&) {
    if (type != DataType::TolmTime) return;  // 47 has no checks
    static const TolmTimeParams d;
    const float fmin = d.fmin;
    const float tolmfs = d.tolmfs;
    k(k.c.CheckTolmFmin(7, &m.fmin, k.ctx(), &fmin));
    k(k.c.CheckTolmSampling(7, &m.tolmfs, k.ctx(), &tolmfs));
    k.Channel(7, m.channel, d.channel);
    k.Samples(7, m.samples, false, d.samples);
    k.Unit_(7, m.unit);
}

void check_member(Tolm2Params& m, DataType, Checks& k, DataCellTypeParam&) {
    static const Tolm2Params d;
    const float fmin = d.fmin;
    const float tolmfs = d.tolmfs;
    k(k.c.CheckTolmFmin(8, &m.fmin, k.ctx(), &fmin));
    k(k.c.CheckTolmSampling(8, &m.tolmfs, k.ctx(), &tolmfs));
    k.ChannelPair(8, m.channel, m.channel2, d.channel, d.channel2);
    k.Samples(8, m.samples, false, d.samples);
    k.Unit_(8, m.unit);
}

void check_member(OrdersCellParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const OrdersCellParams d;
    k.Fmax(9, m.fmax, d.fmax, true);
    k.Channel(9, m.channel, d.channel);
    k.Averages();
    k.Unit_(9, m.unit);
    k.Resolution(m.resolution, d.resolution);
}

void check_member(ApsParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const ApsParams d;
    k.Fmax(10, m.fmax, d.fmax, true);
    k.Channel(10, m.channel, d.channel);
    k.Averages();
    k.Unit_(10, m.unit);
    k.Order(m.order, d.order);
    k.Resolution(m.resolution, d.resolution);
    k.Frequency(m.frequency, d.frequency);
}

void check_member(FrespParams& m, DataType, Checks& k, DataCellTypeParam& p) {
    static const FrespParams d;
    k.Fmax(11, m.fmax, d.fmax);
    k.ChannelPair(11, m.channel, m.channel2, d.channel, d.channel2);
    k.Lines(11, m.lines, d.lines);
    k.Averages();
    k.Overlap(11, m.overlap, d.overlap);
    k.Enum(m.result, d.result,
           [&k](uint32_t* v, const uint32_t* fix) { return k.c.CheckFrespResult(v, k.ctx(), fix); });
    k.Window(m.window, p);
    k.Window2(m.window2, p);
}

void check_member(DemodWidebandParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const DemodWidebandParams d;
    k.Detect(m.detect, d.detect);
    k.DemodBand(12, m.demodfmin, m.demodfmax, d.demodfmin, d.demodfmax);
    k.Channel(12, m.channel, d.channel);
    k.Samples(12, m.samples, false, d.samples);
    k.Unit_(12, m.unit);
    k.Averages();
}

void check_member(DemodSpecParams& m, DataType, Checks& k, DataCellTypeParam& p) {
    static const DemodSpecParams d;
    k.DemodBand(13, m.demodfmin, m.demodfmax, d.demodfmin, d.demodfmax);
    // The envelope spectrum's band, ids 14 and 17.
    const float fmin = d.fmin;
    const float fmax = d.fmax;
    k(k.c.CheckDemodLow(13, &m.fmin, k.ctx(), &fmin));
    k(k.c.CheckDemodRange(13, &m.fmax, k.ctx(), &fmax));
    k(k.c.CheckLessThan(kCellParamDemodLow, kCellParamRange, &m.fmin, &m.fmax, k.ctx(), &fmin, &fmax));
    // The envelope spectrum lies within the demodulation band.
    if (m.demodfmax < m.fmax) {
        if (k.ctx().autoCorrect) {
            m.demodfmax = d.demodfmax;
            m.fmax = d.fmax;
        } else {
            append_issue(k.ctx(), kIssueMustBeGreaterOrEqOther, kCellParamType, kCellParamRange);
            k(false);
        }
    }
    k.Channel(13, m.channel, d.channel);
    k.Lines(13, m.lines, d.lines);
    k.Unit_(13, m.unit);
    k.Window(m.window, p);
    k.Averages();
    k.Overlap(13, m.overlap, d.overlap);
}

void check_member(DemodTimeParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const DemodTimeParams d;
    k.DemodBand(14, m.demodfmin, m.demodfmax, d.demodfmin, d.demodfmax);
    k.Channel(14, m.channel, d.channel);
    k.Samples(14, m.samples, false, d.samples);
    k.Unit_(14, m.unit);
}

void check_member(DcParams& m, DataType, Checks& k, DataCellTypeParam&) {
    k.Channel(15, m.channel, DcParams{}.channel);
    k.Unit_(15, m.unit);
}

void check_member(CenterLineParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const CenterLineParams d;
    k.ChannelPair(16, m.channel, m.channel2, d.channel, d.channel2);
    k.Unit_(16, m.unit);
}

template <class Avg>
void check_member(SmaxParamsT<Avg>& m, DataType type, Checks& k, DataCellTypeParam&) {
    static const SmaxParamsT<Avg> d;
    const int32_t t = num(type);
    k.Fmin(t, m.fmin, d.fmin);
    k.Fmax(t, m.fmax, d.fmax);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.Fs(t, m.fs, m.fmax, d.fs);
    k.ChannelPair(t, m.channel, m.channel2, d.channel, d.channel2);
    k.Samples(t, m.samples, m.trigcontrol, d.samples);
    k.Averages();
    k.Unit_(t, m.unit);
}

void check_member(BinaryInputParams& m, DataType, Checks& k, DataCellTypeParam&) {
    k.Channel(18, m.channel, BinaryInputParams{}.channel);
}

template <class M>
    requires std::is_base_of_v<OctaveFields, M>
void check_member(M& m, DataType type, Checks& k, DataCellTypeParam&) {
    k.Channel(num(type), m.channel, 0);
    k.Unit_(num(type), m.unit);
}

void check_member(EqSoundLevelParams& m, DataType, Checks& k, DataCellTypeParam&) {
    k.Channel(21, m.channel, 0);
    k.Unit_(21, m.unit);
}

void check_member(CepstrumParams& m, DataType, Checks& k, DataCellTypeParam& p) {
    static const CepstrumParams d;
    k.Fmin(22, m.fmin, d.fmin);
    k.Fmax(22, m.fmax, d.fmax);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.Channel(22, m.channel, d.channel);
    k.Lines(22, m.lines, d.lines);
    k.Averages();
    k.Overlap(22, m.overlap, d.overlap);
    k.Unit_(22, m.unit);
    k.Window(m.window, p);
}

void check_member(KorimParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const KorimParams d;
    k.Channel(23, m.channel, d.channel);
    k(k.c.CheckVelFmin(&m.velfmin, k.ctx(), &d.velfmin));
    k(k.c.CheckVelLimitsMultiplier(&m.vellimitsmultiplier, k.ctx(), &d.vellimitsmultiplier));
    k(k.c.CheckAccFmin(&m.accfmin, k.ctx(), &d.accfmin));
    k(k.c.CheckAccLimitsMultiplier(&m.acclimitsmultiplier, k.ctx(), &d.acclimitsmultiplier));
}

void check_member(PhaseShiftParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const PhaseShiftParams d;
    k.Fmax(24, m.fmax, d.fmax, true);
    k.ChannelPair(24, m.channel, m.channel2, d.channel, d.channel2);
    k.Averages();
    k.Frequency(m.frequency, d.frequency);
    k.Order(m.order, d.order);
    k.Resolution(m.resolution, d.resolution);
}

void check_member(RecordParams& m, DataType, Checks& k, DataCellTypeParam&) {
    k(m.source.CheckFs(k.ctx()));
    k(m.recording.Check(k.ctx(), RecordSettings::kPretriggerLimit));
}

void check_member(FilteredOrbitParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const FilteredOrbitParams d;
    k.Fmax(28, m.fmax, d.fmax);
    // Two single channels: the orbit may use one channel twice.
    k.Channel(28, m.channel, d.channel);
    k.Channel(28, m.channel2, d.channel2);
    k.Averages();
    k.Unit_(28, m.unit);
    k.Resolution(m.resolution, d.resolution);
}

void check_member(OrderSpectrumParams& m, DataType, Checks& k, DataCellTypeParam& p) {
    static const OrderSpectrumParams d;
    k.Fmax(29, m.fmax, d.fmax);
    k.Channel(29, m.channel, d.channel);
    k.Averages();
    k.Unit_(29, m.unit);
    k.Lines(29, m.lines, d.lines);
    k(k.c.CheckOrders(&m.maxorder, k.ctx(), &d.maxorder));
    // At least four lines per order.
    k(k.c.CheckAtLeastFourTimes(kCellParamLines, kCellParamOrders, &m.lines, &m.maxorder, k.ctx(), &d.lines,
                                &d.maxorder));
    k.Window(m.window, p);
}

void check_member(McsaParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const McsaParams d;
    if (m.threephase)
        k(k.c.CheckChannels3(32, &m.channel, &m.channel2, &m.channel3, k.ctx()));
    else
        k.Channel(32, m.channel, d.channel);
    k(k.c.CheckPoles(&m.poles, k.ctx(), &d.poles));
    k(k.c.CheckRotorBars(&m.rotorBars, k.ctx(), &d.rotorBars));
    k(k.c.CheckLineFreq(&m.lineFreq, k.ctx(), &d.lineFreq));
    k(k.c.CheckSpeedFreq(&m.speedFreq, k.ctx(), &d.speedFreq));
}

// The bearing overall value is checked by the overall value's rules.
void check_member(VfdBearingParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const VfdBearingParams d;
    k.Fmin(1, m.fmin, d.fmin);
    k.Fmax(1, m.fmax, d.fmax);
    k.Band(m.fmin, m.fmax, d.fmin, d.fmax);
    k.Channel(1, m.channel, d.channel);
    k.Averages();
    k.Unit_(1, m.unit);
}

void check_member(OrderTimeParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const OrderTimeParams d;
    k.Fmax(55, m.fmax, d.fmax);
    k.Channel(55, m.channel, d.channel);
    k.Unit_(55, m.unit);
    k.Resolution(m.resolution, d.resolution);
    k.Frequency(m.frequency, d.frequency);
}

void check_member(OrderAnalyzerParams& m, DataType, Checks& k, DataCellTypeParam&) {
    static const OrderAnalyzerParams d;
    k.Fmax(56, m.fmax, d.fmax);
    k.Channel(56, m.channel, d.channel);
    k.Resolution(m.resolution, d.resolution);
    k.Frequency(m.frequency, d.frequency);
}

} // namespace

bool DataCellTypeParam::Validate(ParamCheckContext* context, ParamsConditions* conditions) {
    if (IsManualEntry()) return true;
    if (!context) return false;
    if (!conditions) {
        append_issue(*context, kIssueNoConditions, kCellParamNone);
        return false;
    }
    ParamCheckContext& ctx = *context;
    Checks checks(*conditions, ctx);

    if (type == DataType::Density || type == DataType::MinMax) {
        if (!IsAllowedSourceType(sourcetype)) {
            if (ctx.autoCorrect)
                SetType(type == DataType::Density ? DataType::Wideband : DataType::Spec, ctx.unitSystem, false);
            else
                append_issue(ctx, kIssueInvalidValue, kCellParamSourceType);
            checks(false);
        }
        const uint32_t defaultDuration = 3600;
        if (type == DataType::Density) {
            const uint32_t defaultBands = 5;
            checks(conditions->CheckBandsPerInterval(&bandsperinterval, ctx, &defaultBands));
        }
        checks(conditions->CheckDuration(kCellParamDuration, &duration, ctx, &defaultDuration));
    }

    const DataType effective = GetEffectiveType();
    if (!is_known_effective_type(effective)) {
        if (ctx.autoCorrect) {
            *this = Default();
            return true;
        }
        append_issue(ctx, kIssueInvalidValue, kCellParamType);
        return false;
    }
    // A record whose member is not its type's (an older block that ended
    // before the member) has nothing to check field by field.
    if (params.index() != default_member(effective).index()) {
        if (ctx.autoCorrect) {
            params = default_member(effective);
        } else {
            append_issue(ctx, kIssueInvalidValue, kCellParamType);
            checks(false);
        }
        return checks.ok;
    }
    std::visit([&](auto& member) { check_member(member, effective, checks, *this); }, params);
    return checks.ok;
}

// no program calls this: one of the cell's single checks and repairs beside the full validation
bool DataCellTypeParam::ValidateUnit(ParamCheckContext* context, ParamsConditions* conditions) {
    Unit* unit = GetUnit();
    if (!unit) return true;
    if (!context) return false;
    if (!conditions) {
        append_issue(*context, kIssueNoConditions, kCellParamNone);
        return false;
    }
    return conditions->CheckUnit(num(GetEffectiveType()), unit, *context);
}

// no program calls this: one of the cell's single checks and repairs beside the full validation
void DataCellTypeParam::NormalizeFs(int32_t defaultFs) {
    float* fs = GetFsField();
    if (!fs) return;
    const float* fmax = GetFmax();
    if (*fs == 0.0f) {
        if (!fmax || *fmax == 0.0f) *fs = float(defaultFs);
        return;
    }
    if (!fmax || *fmax == 0.0f) return;
    if (GetEffectiveType() == DataType::Wideband || double(*fs) < double(fs_for_fmax(*fmax))) *fs = 0.0f;
}

void DataCellTypeParam::LimitFmaxToFs() {
    const float* fs = GetFsField();
    float* fmax = GetFmax();
    if (!fs || !fmax || *fs == 0.0f || *fmax == 0.0f) return;
    for (const FsRow& row : kFsTable) {
        if (double(row.fs) >= double(*fs)) {
            if (*fmax > row.fmax) *fmax = row.fmax;
            return;
        }
    }
}

void DataCellTypeParam::ReconcileFsWithFmax(int32_t previousFs) {
    float* fs = GetFsField();
    const float* fmax = GetFmax();
    if (!fs || !fmax) return;
    if (*fmax != 0.0f) {
        if (*fs != 0.0f && double(*fs) < double(fs_for_fmax(*fmax))) *fs = 0.0f;
        return;
    }
    const auto rates = params_conditions().fsList;
    if (*fs != 0.0f || previousFs <= 0 || rates.empty()) return;
    // The list runs from the highest rate down: the last one not below wins,
    // and a rate above them all gets the highest.
    *fs = rates.front();
    for (float rate : rates)
        if (double(rate) >= double(previousFs)) *fs = rate;
}

bool DataCellTypeParam::UsesFastSampling() const {
    if (IsManualEntry()) return true;
    const int32_t t = num(GetEffectiveType());
    const float* fmax = GetFmax();
    const bool high = fmax && *fmax > 25600.0f;
    if (one_of(t, {1, 2, 3, 11, 17, 33})) return high;
    if (t == 4 || t == 54) return !IsZoom() && high;
    if (one_of(t, {6, 7, 8, 15, 16, 18, 27})) return true;
    if (t == 25) {
        const RecordParams* r = Member<RecordParams>();
        return r && r->source.fs == 196608;
    }
    return false;
}

bool DataCellTypeParam::UsesFastSampling(uint8_t channel, bool anyChannel) const {
    if (IsManualEntry()) return true;
    const int32_t t = num(GetEffectiveType());
    const float* fmax = GetFmax();
    const bool high = fmax && *fmax > 25600.0f;
    const uint8_t* first = GetChannel1();
    const bool ownChannel = anyChannel || (first && *first == channel);
    if (one_of(t, {3, 11, 17, 33})) return high && anyChannel;
    if (one_of(t, {1, 2})) return high && ownChannel;
    if (t == 4 || t == 54) return !IsZoom() && high && ownChannel;
    if (t == 14) {
        const float* demodfmax = GetDemodFmax();
        return demodfmax && *demodfmax > 25600.0f && ownChannel;
    }
    if (one_of(t, {6, 7, 8, 15, 16, 18, 27, 47, 48, 49, 50, 51})) return true;
    if (t == 25) {
        const RecordParams* r = Member<RecordParams>();
        if (!r || r->source.fs != 196608) return false;
        if (anyChannel) return true;
        const int64_t local = int64_t{channel} - int64_t{r->source.group} * 4;
        if (local < 0 || local >= 4) return false;
        if (r->recording.triggerMode == QR7_RecorderTrigger::Amplitude &&
            r->recording.triggerChannel == local)
            return true;
        return r->source.acEnabled[static_cast<size_t>(local)] != 0;
    }
    return false;
}

} // namespace k2200
