/*
 * Describes a measurement cell as one line of text, built from the parameters that would edit it.
 * The public functions differ only in the flags they pass to describe, which builds the parameter
 * list over private copies and hands it to ParamDescriptionBuilder. The builder finds parameters
 * by their hint, formats each group and joins the parts that are not empty in a fixed order. For
 * file names, unsafe characters are replaced in the finished text, after the steps that need to
 * see them.
 */
#include "core/cells/CellDescription.h"

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamBase.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/params/catalogue/ParamDstFrequencies.h"

namespace k2200 {

namespace {

// Replaces one byte by one byte, so the length stays the same and different texts can become
// equal: "a/b" and "a:b" both give "a_b".
void replace_unsafe(std::string& text) {
    for (char& c : text)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            c = '_';
}

// Skipping empty parts keeps joiners from doubling or leading: "a", "" and "b" with ";" give
// "a;b".
void append_part(std::string& out, const std::string& part, const std::string& joiner) {
    if (part.empty()) return;
    if (!out.empty()) out += joiner;
    out += part;
}

} // namespace

// A ":" would be turned into "_" by replace_unsafe, so file names use "=", which survives it.
ParamDescriptionBuilder::ParamDescriptionBuilder(std::vector<std::shared_ptr<Param>> params, bool fileSafe)
    : params_(std::move(params)), fileSafe_(fileSafe), separator_(fileSafe ? "=" : ":") {}

// Hidden parameters and those without a hint are never found, not even with an empty key. The
// pointer belongs to params_ and is valid only as long as the list is held.
const Param* ParamDescriptionBuilder::FindParam(const std::string& key) const {
    for (const auto& param : params_)
        if (param && param->IsVisible() && !param->GetHint().empty() && param->GetHint() == key) return param.get();
    return nullptr;
}

std::vector<const Param*> ParamDescriptionBuilder::FindParams(const std::string& key) const {
    std::vector<const Param*> out;
    for (const auto& param : params_)
        if (param && param->IsVisible() && !param->GetHint().empty() && param->GetHint() == key)
            out.push_back(param.get());
    return out;
}

// Values 1 and 2 under the key "ch" give "ch:1,2". When nothing is found the result is empty,
// without the key, so that append_part drops the group.
std::string ParamDescriptionBuilder::FormatGroup(const std::string& key, bool withKey, bool withUnit,
                                                 const std::string& separator) const {
    const std::vector<const Param*> found = FindParams(key);
    if (found.empty()) return {};
    std::string out = withKey ? key + separator_ : std::string();
    for (size_t i = 0; i < found.size(); ++i) {
        if (i > 0) out += separator;
        out += found[i]->GetValueText();
    }
    // The unit follows once, taken from the last parameter, so the group reads properly only if
    // its members share a unit.
    if (withUnit) out += found.back()->GetUnitText();
    return out;
}

// A limit of 0 counts as not set. Limits shown as 10 and 400 give "B:10-400" and the upper limit's
// unit; 10 and 0 give "Bmin:10" and the lower limit's unit; 0 and 400 give "Bmax:400" and its
// unit.
std::string ParamDescriptionBuilder::BandText() const {
    const ParamDstFmin* low = nullptr;
    const ParamDstFmax* high = nullptr;
    for (const Param* p : FindParams("Bmin"))
        if (!low) low = dynamic_cast<const ParamDstFmin*>(p);
    for (const Param* p : FindParams("Bmax"))
        if (!high) high = dynamic_cast<const ParamDstFmax*>(p);
    const bool lowSet = low && low->Value() != 0.0f;
    const bool highSet = high && high->Value() != 0.0f;
    if (lowSet && highSet)
        return "B" + separator_ + low->GetValueText() + "-" + high->GetValueText() + high->GetUnitText();
    if (lowSet) return "Bmin" + separator_ + low->GetValueText() + low->GetUnitText();
    if (highSet) return "Bmax" + separator_ + high->GetValueText() + high->GetUnitText();
    // Reached when neither limit is set: the bare key shows that the cell has a band, while a cell
    // lacking either parameter gets no band part.
    if (low && high) return "B" + separator_;
    return {};
}

// An order shown as 2 gives the prefix "2x ". The detector text follows the type directly, as both
// form one part.
std::string ParamDescriptionBuilder::ValueTypeText() const {
    std::string out;
    if (const Param* order = FindParam("order")) out = order->GetValueText() + "x ";
    out += FormatGroup("type", false, false, "-");
    out += FormatGroup("detect", false, false, ",");
    return out;
}

std::string ParamDescriptionBuilder::SamplingText() const {
    return FormatGroup("NS", true, false, ",") + FormatGroup("T", true, false, ",") + FormatGroup("L", true, false, ",");
}

std::string ParamDescriptionBuilder::UnitText() const {
    std::string out = FormatGroup("eu", true, false, ",");
    // Has to happen before Build calls replace_unsafe, which would leave only "_" for the slash:
    // "mm/s" becomes "mm_per_s" here instead of "mm_s".
    if (fileSafe_) {
        std::string safe;
        for (char c : out) safe += c == '/' ? std::string("_per_") : std::string(1, c);
        out = safe;
    }
    return out;
}

std::string ParamDescriptionBuilder::Build(const std::string& joiner, bool sampling, bool unit) const {
    std::string out;
    append_part(out, ValueTypeText(), joiner);
    append_part(out, FormatGroup("component", false, false, ","), joiner);
    append_part(out, FormatGroup("ch", true, false, ","), joiner);
    append_part(out, FormatGroup("TOLM FS", true, true, ","), joiner);
    append_part(out, BandText(), joiner);
    append_part(out, FormatGroup("R", true, true, ","), joiner);
    append_part(out, FormatGroup("FS", true, true, ","), joiner);
    append_part(out, FormatGroup("f", true, true, ","), joiner);
    if (sampling) append_part(out, SamplingText(), joiner);
    if (unit) append_part(out, UnitText(), joiner);
    // Runs over the joined text, joiners included, so a joiner for file names must not contain a
    // replaced character; ";" is kept.
    if (fileSafe_) replace_unsafe(out);
    return out;
}

namespace {

std::string describe(const DataCellTypeParam& cell, const ParamsConditions& conditions, const std::string& joiner,
                     bool fileSafe, bool unit, bool unitOverride) {
    // Returns the label alone, without building parameters, and replaces unsafe characters in it
    // whatever fileSafe says.
    if (cell.IsManualEntry()) {
        std::string label = catalogue_texts().ManualEntry.Get();
        replace_unsafe(label);
        return label;
    }
    // A copy, so that the override of the frequency unit does not reach the caller's conditions.
    // With the override the text does not change with the frequency unit chosen for display.
    auto own = std::make_shared<ParamsConditions>(conditions);
    if (unitOverride) own->frequencyUnit = FreqUnit{1.0, "Hz"};
    // The list binds to the record: built over a copy.
    DataCellTypeParam copy(cell);
    // The parameters point into copy, which is declared before the builder and therefore outlives
    // it.
    ParamDescriptionBuilder builder(copy.BuildParamList(own), fileSafe);
    return builder.Build(joiner, true, unit);
}

} // namespace

std::string describe_cell_for_file(const DataCellTypeParam& cell, const ParamsConditions& conditions) {
    return describe(cell, conditions, ";", true, true, true);
}

// Keeps the frequency unit of the conditions and leaves out the unit part; the sampling part is
// still included.
std::string describe_cell_short(const DataCellTypeParam& cell, const ParamsConditions& conditions) {
    return describe(cell, conditions, " ", false, false, false);
}

// Has the same parts as the file form, but with ":" after the keys and the characters left as they
// are, so the result is not fit for a file name.
std::string describe_cell(const DataCellTypeParam& cell, const ParamsConditions& conditions) {
    return describe(cell, conditions, ";", false, true, true);
}

// no program calls this: one of the cell's description forms, asked for with no caller named (its Part is used by
// nothing)
std::string DataCellTypeParam::DescribeForFile(const ParamsConditions& conditions) const {
    return describe_cell_for_file(*this, conditions);
}

// no program calls this: one of the cell's description forms, asked for with no caller named (its Part is used by
// nothing)
std::string DataCellTypeParam::DescribeShort(const ParamsConditions& conditions) const {
    return describe_cell_short(*this, conditions);
}

std::string DataCellTypeParam::Describe(const ParamsConditions& conditions) const {
    return describe_cell(*this, conditions);
}

} // namespace k2200
