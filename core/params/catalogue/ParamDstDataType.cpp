/*
 * Decides which data types a parameter offers, accepts and starts with, and which words name them.
 * The selection mode is the key into three maps that are built together on first use, with the
 * accepted lists derived from the offered ones. The names come from two tables indexed by type
 * number, one long and one short, which hold pointers to TrText objects rather than strings. A
 * change of language therefore reaches the names without rebuilding a table, but the objects
 * pointed to must stay where they are.
 */
#include "core/params/catalogue/ParamDstDataType.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

namespace {

const CatalogueTexts& t() { return catalogue_texts(); }

// Type numbers index the name tables directly, so the valid range is 0 to 56. A type numbered 57
// or more needs this count raised first, or table_of writes past the end.
constexpr size_t kDataTypeCount = 57;

// Long texts that no section carries, and every short text but "undef".
struct DataTypeWords {
    // The long names up to OrderAnalyzer complete those in CatalogueTexts; data_type_long_texts()
    // draws on both places.
    TrText IrTemperature{"ir temperature"};
    TrText TolmSpec{"TOLM spectrum"};
    TrText TolmOverall{"TOLM overall"};
    TrText TolmDemodOverall{"TOLM g-demod overall"};
    TrText VfdBearingSpec{"vfd bearing spectrum"};
    TrText OrderTime{"order time"};
    TrText OrderAnalyzer{"order analyzer"};

    TrText ShortWideband{""};
    TrText ShortTime{"time"};
    TrText ShortOrbit{"orbit"};
    TrText ShortSpec{"spec"};
    TrText ShortSpeed{"speed"};
    TrText ShortTolmTime{"tolm time"};
    TrText ShortOrders{"orders"};
    TrText ShortAps{"amp+phase"};
    TrText ShortFresp{"frf"};
    // The blank at the end belongs to the text, as it does in ShortTolmOverall and
    // ShortTolmDemodOverall. Trimming it would change the name handed out.
    TrText ShortDemodWideband{"g-demod "};
    TrText ShortDemodSpec{"g-demod spec"};
    TrText ShortDemodTime{"g-demod time"};
    TrText ShortDc{"dc"};
    TrText ShortCenterLine{"center line"};
    TrText ShortSmax{"smax"};
    TrText ShortBinaryInput{"bin"};
    TrText ShortOctaveSpectrum{"oct spec"};
    TrText ShortSoundLevel{"sound level"};
    TrText ShortEqSoundLevel{"eq sound level"};
    TrText ShortCepstrum{"ceps"};
    TrText ShortKorim{"korim"};
    TrText ShortPhaseShift{"phase shift"};
    TrText ShortRecord{"record"};
    TrText ShortIrTemperature{"ir temperature"};
    TrText ShortUltrasound{"ultrasound"};
    TrText ShortFilteredOrbit{"forbit"};
    TrText ShortOrderSpectrum{"ord spec"};
    TrText ShortIRCamera{"ir camera"};
    TrText ShortImage{"image"};
    TrText ShortMcsa{"mcsa"};
    TrText ShortComplexSmax{"complex smax"};
    TrText ShortDensity{"density"};
    TrText ShortMinMax{"min/max"};
    TrText ShortTolmDemodTime{"tolm g-demod time"};
    TrText ShortTolmSpec{"tolm spec"};
    TrText ShortTolmDemodSpec{"tolm g-demod spec"};
    TrText ShortTolmOverall{"tolm "};
    TrText ShortTolmDemodOverall{"tolm g-demod "};
    TrText ShortVexelPoint{"Vexel point"};
    TrText ShortVfdBearing{"vfd bearing"};
    TrText ShortVfdBearingSpec{"vfd bearing spec"};
    TrText ShortOrderTime{"ord time"};
    TrText ShortOrderAnalyzer{"order analyzer"};
};

DataTypeWords& words() {
    // Created on the first call and then kept until the program ends, so the addresses stored in
    // the name tables stay valid while parameters use them.
    static DataTypeWords w;
    return w;
}

// A 57-entry table: "undef" except for the entries given.
std::vector<const TrText*> table_of(std::initializer_list<std::pair<DataType, const TrText*>> entries) {
    // Starting with "undef" everywhere means that a number without an entry still has a text to
    // show and no reader meets a null pointer.
    std::vector<const TrText*> table(kDataTypeCount, &core_texts().Undef);
    // The index is not checked, so an entry must lie within the count above. If a type is given
    // twice, the later text wins.
    for (const auto& [type, text] : entries) table[size_t(type)] = text;
    return table;
}

using List = std::vector<DataType>;

// Turns plain numbers into data types without checking that the enum has a name for them.
List list_of(std::initializer_list<int32_t> values) {
    List list;
    for (int32_t v : values) list.push_back(static_cast<DataType>(v));
    return list;
}

// The first list, then the values of the second that it lacks.
List joined(const List& first, const List& more) {
    // Keeps the order of the first list and appends the rest in their own order: 1, 4 joined with
    // 4, 9 gives 1, 4, 9.
    List out = first;
    for (DataType v : more)
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    return out;
}

// All three maps are keyed by the selection mode. The accepted map is filled by walking through
// the offered one, so these two have the same modes.
struct Tables {
    std::map<int32_t, DataType> defaults;
    std::map<int32_t, List> offered;
    std::map<int32_t, List> accepted;
};

const Tables& tables() {
    // The lambda runs once, on the first call, and its result is constant afterwards. Its local t
    // hides the function t() inside the lambda, so catalogue texts cannot be reached by that name
    // there.
    static const Tables tables = [] {
        Tables t;
        // The order of the last two entries matters: mode 2 below is this list without its end, so
        // a type appended here changes what mode 2 leaves out.
        const List all1 = list_of({23, 1, 4, 2, 13, 14, 12, 53, 10, 3, 28, 6, 7, 47, 49, 9,
                                   29, 24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25, 30, 31});
        t.offered[0] = list_of({23, 1, 4, 2, 13, 14, 12, 53, 10, 3, 6, 7, 9, 24, 15, 26, 16, 17, 27, 25});
        t.offered[1] = all1;
        // Drops the last two types, 30 and 31, and offers everything else that mode 1 does.
        t.offered[2] = List(all1.begin(), all1.end() - 2);
        t.offered[3] = list_of({19, 20, 21});
        t.offered[4] = list_of({23, 1, 4, 2, 13, 14, 12, 53, 10, 3, 28, 6, 7, 47, 49, 9,
                                29, 24, 15, 11, 19, 16, 17, 33, 22, 27, 25, 34, 35, 18});
        t.offered[5] = list_of({1, 12, 53, 6, 15, 17});
        t.offered[6] = list_of({4, 13, 49, 9, 29});
        t.offered[7] = list_of({23, 1, 4, 2, 13, 14, 12, 53, 54, 55, 56, 10, 3, 28, 6, 50, 7, 48, 49, 47, 51,
                                9, 29, 24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25, 30, 31, 34, 35, 18, 52});
        // Types a cell may already have in that context without being offered.
        const List existing12 = list_of({52, 48, 50, 51, 34, 35, 18, 32, 54, 55, 56});
        // Modes 0, 3, 5 and 6 have no extras and accept exactly what they offer. Mode 7 already
        // offers nearly all listed types and adds only 32.
        const std::map<int32_t, List> more = {
            {1, existing12}, {2, existing12}, {4, list_of({54, 55, 56, 52, 48, 50, 51, 20, 21})}, {7, list_of({32})}};
        // Accepted types are the offered ones plus the extras, so a type added to an offered list
        // is accepted without a second edit. In mode 1, for example, 31 offered types and 11
        // extras give 42 accepted ones.
        for (const auto& [mode, list] : t.offered) {
            const auto it = more.find(mode);
            t.accepted[mode] = it == more.end() ? list : joined(list, it->second);
        }
        t.defaults = {{0, DataType::Wideband}, {1, DataType::Wideband}, {2, DataType::Wideband},
                      {3, DataType::OctaveSpectrum}, {4, DataType::Wideband}, {5, DataType::Wideband},
                      {6, DataType::Spec}};
        return t;
    }();
    return tables;
}

} // namespace

const std::vector<const TrText*>& data_type_long_texts() {
    using D = DataType;
    // Built on the first call, which also creates the catalogue texts and the words above if they
    // do not exist yet. The position in the table is the type number, not the order of the entries
    // here.
    static const std::vector<const TrText*> table = table_of({
        {D::Wideband, &t().DataTypeWideband},       {D::Time, &t().DataTypeTime},
        {D::Orbit, &t().DataTypeOrbit},             {D::Spec, &t().DataTypeSpec},
        {D::Speed, &t().DataTypeSpeed},             {D::TolmTime, &t().DataTypeTolmTime},
        {D::Orders, &t().DataTypeOrders},           {D::Aps, &t().DataTypeAps},
        {D::Fresp, &t().DataTypeFresp},             {D::DemodWideband, &t().DataTypeDemodWideband},
        {D::DemodSpec, &t().DataTypeDemodSpec},     {D::DemodTime, &t().DataTypeDemodTime},
        {D::Dc, &t().DataTypeDc},                   {D::CenterLine, &t().DataTypeCenterLine},
        {D::Smax, &t().DataTypeSmax},               {D::BinaryInput, &t().DataTypeBinaryInput},
        {D::OctaveSpectrum, &t().DataTypeOctaveSpectrum}, {D::SoundLevel, &t().DataTypeSoundLevel},
        {D::EqSoundLevel, &t().DataTypeEqSoundLevel}, {D::Cepstrum, &t().DataTypeCepstrum},
        {D::Korim, &t().DataTypeKorim},             {D::PhaseShift, &t().DataTypePhaseShift},
        {D::Record, &t().DataTypeRecord},           {D::IrTemperature, &words().IrTemperature},
        {D::Ultrasound, &t().DataTypeUltrasound},   {D::FilteredOrbit, &t().DataTypeFilteredOrbit},
        {D::OrderSpectrum, &t().DataTypeOrderSpectrum}, {D::IRCamera, &t().DataTypeIRCamera},
        {D::Image, &t().DataTypeImage},             {D::Mcsa, &t().DataTypeMcsa},
        {D::ComplexSmax, &t().DataTypeComplexSmax}, {D::Density, &t().DataTypeDensity},
        {D::MinMax, &t().DataTypeMinMax},           {D::TolmDemodTime, &t().DataTypeTolmDemodTime},
        {D::TolmSpec, &words().TolmSpec},           {D::TolmDemodSpec, &t().DataTypeTolmDemodSpec},
        {D::TolmOverall, &words().TolmOverall},     {D::TolmDemodOverall, &words().TolmDemodOverall},
        {D::VexelPoint, &t().DataTypeVexelPoint},   {D::VfdBearing, &t().DataTypeVfdBearing},
        {D::VfdBearingSpec, &words().VfdBearingSpec}, {D::OrderTime, &words().OrderTime},
        {D::OrderAnalyzer, &words().OrderAnalyzer},
    });
    return table;
}

const std::vector<const TrText*>& data_type_short_texts() {
    using D = DataType;
    const DataTypeWords& w = words();
    // Names the same types as the long table. A new type needs an entry in both, since a type left
    // out of one reads "undef" in that form only.
    static const std::vector<const TrText*> table = table_of({
        {D::Wideband, &w.ShortWideband},         {D::Time, &w.ShortTime},
        {D::Orbit, &w.ShortOrbit},               {D::Spec, &w.ShortSpec},
        {D::Speed, &w.ShortSpeed},               {D::TolmTime, &w.ShortTolmTime},
        {D::Orders, &w.ShortOrders},             {D::Aps, &w.ShortAps},
        {D::Fresp, &w.ShortFresp},               {D::DemodWideband, &w.ShortDemodWideband},
        {D::DemodSpec, &w.ShortDemodSpec},       {D::DemodTime, &w.ShortDemodTime},
        {D::Dc, &w.ShortDc},                     {D::CenterLine, &w.ShortCenterLine},
        {D::Smax, &w.ShortSmax},                 {D::BinaryInput, &w.ShortBinaryInput},
        {D::OctaveSpectrum, &w.ShortOctaveSpectrum}, {D::SoundLevel, &w.ShortSoundLevel},
        {D::EqSoundLevel, &w.ShortEqSoundLevel}, {D::Cepstrum, &w.ShortCepstrum},
        {D::Korim, &w.ShortKorim},               {D::PhaseShift, &w.ShortPhaseShift},
        {D::Record, &w.ShortRecord},             {D::IrTemperature, &w.ShortIrTemperature},
        {D::Ultrasound, &w.ShortUltrasound},     {D::FilteredOrbit, &w.ShortFilteredOrbit},
        {D::OrderSpectrum, &w.ShortOrderSpectrum}, {D::IRCamera, &w.ShortIRCamera},
        {D::Image, &w.ShortImage},               {D::Mcsa, &w.ShortMcsa},
        {D::ComplexSmax, &w.ShortComplexSmax},   {D::Density, &w.ShortDensity},
        {D::MinMax, &w.ShortMinMax},             {D::TolmDemodTime, &w.ShortTolmDemodTime},
        {D::TolmSpec, &w.ShortTolmSpec},         {D::TolmDemodSpec, &w.ShortTolmDemodSpec},
        {D::TolmOverall, &w.ShortTolmOverall},   {D::TolmDemodOverall, &w.ShortTolmDemodOverall},
        {D::VexelPoint, &w.ShortVexelPoint},     {D::VfdBearing, &w.ShortVfdBearing},
        {D::VfdBearingSpec, &w.ShortVfdBearingSpec}, {D::OrderTime, &w.ShortOrderTime},
        {D::OrderAnalyzer, &w.ShortOrderAnalyzer},
    });
    return table;
}

ParamDstDataType::ParamDstDataType(DataType* bound, DataTypeSelection selection, Validator validator)
    : ParamDstEnum(bound), selection_(std::move(selection)) {
    // The validator is optional; an empty one is not added, so that it cannot be called later.
    if (validator) AddValidator(std::move(validator));
}

std::string ParamDstDataType::GetCaption() const {
    // In modes 5 and 6 the parameter is labelled as a subtype, in the others as the type itself.
    return (selection_.mode == 5 || selection_.mode == 6) ? t().DataSubtype.Get() : t().DataType.Get();
}
DataType ParamDstDataType::GetDefault() const { return LookupByMode(tables().defaults, selection_.mode); }
std::vector<DataType> ParamDstDataType::GetAllowed() const {
    // Wider than the offered list in some modes: in mode 1, type 52 is allowed as a stored value
    // but does not appear among the choices.
    return LookupByMode(tables().accepted, selection_.mode);
}
std::vector<DataType> ParamDstDataType::GetOffered() const {
    return LookupByMode(tables().offered, selection_.mode);
}
std::vector<const TrText*> ParamDstDataType::GetTexts() const {
    // Any nonzero shortTexts selects the short names. The returned vector is a copy of the
    // pointers, so the caller may change it without touching the shared table, while the texts
    // themselves stay shared.
    return selection_.shortTexts != 0 ? data_type_short_texts() : data_type_long_texts();
}

} // namespace k2200
