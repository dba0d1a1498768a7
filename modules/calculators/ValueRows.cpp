/*
 * Checks numbers against fixed limits or against other rows, and carries values with their units
 * from row to row. The comparators read the referenced rows anew at each check, put the outcome
 * into an owned limit checker and let that one accept or throw. The row conversions take an
 * exception as the sign of unreadable input and answer by clearing rows, so that no outdated
 * number stays beside a new one. The readers that may open an editor pass their last failure on to
 * the caller.
 */
#include "modules/calculators/ValueRows.h"

#include <exception>
#include <optional>

#include "core/texts/MessagesSection.h"
#include "core/units/UnitConversion.h"
#include "ui/text/NumberFormat.h"

using k2200::texts::Messages;

template <typename T>
void ValueCheckerLimit<T>::Fail(const std::string& constraint) const {
    std::string what = message;
    // With no message the limit itself is named. Zero bypasses the number formatter, so a limit of
    // 0 gives the constraint text followed by a plain "0".
    if (what.empty()) {
        const double v = static_cast<double>(limit);
        what = v == 0 ? std::string("0") : ui::NumberToText(v, 3, true, true, false, false);
    }
    throw smart::ValueCheckerException(constraint + " " + what);
}

template <typename T>
void ValueCheckerLowLimitExcl<T>::Check(const T& value) const {
    // Written so that NaN fails.
    if (!(value > this->limit)) this->Fail(Messages.MustBeGreater);
}

template <typename T>
void ValueCheckerHighLimitExcl<T>::Check(const T& value) const {
    // Negated so that NaN fails here too. Equality fails as well: with a limit of 5, 4.9 passes
    // and 5 throws.
    if (!(value < this->limit)) this->Fail(Messages.MustBeLess);
}

// The member templates are defined in this source file only, so a checker type used elsewhere has
// to be instantiated here. The exclusive high limit is provided for double alone; its int form
// would not link.
template class ValueCheckerLimit<int>;
template class ValueCheckerLimit<double>;
template class ValueCheckerLowLimitExcl<int>;
template class ValueCheckerLowLimitExcl<double>;
template class ValueCheckerHighLimitExcl<double>;

namespace smart {

namespace {

// Row in the reference row's unit, unchecked; none when it cannot be read.
std::optional<double> ReadInto(ValueEntry<double>* row, ValueEntry<double>* reference) {
    // A null row and an unreadable one both count as missing. The row is read unchecked, so its
    // own checkers stay out of it; two rows guarding each other would otherwise call each other's
    // checks without end.
    if (!row) return std::nullopt;
    try {
        return row->ReadValue(reference->Unit(), false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

ValueEntryComparator::ValueEntryComparator(ValueEntry<double>* reference, ValueEntry<double>* a,
                                           std::unique_ptr<ValueCheckerLimit<double>> inner)
    : reference_(reference), a_(a), inner_(std::move(inner)) {}

void ValueEntryComparator::Check(const double& value) const {
    const auto a = ReadInto(a_, reference_);
    if (!a) return;
    // Allowed in a const method because const does not reach through inner_ to the object it
    // points to. The limit is overwritten at each check; the message is left as it was given, so
    // without one a failure names the current limit.
    inner_->limit = *a;
    inner_->Check(value);
}

ValueEntryComparatorAdd::ValueEntryComparatorAdd(ValueEntry<double>* reference, ValueEntry<double>* a,
                                                 ValueEntry<double>* b)
    : reference_(reference), a_(a), b_(b), inner_(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0)) {}

void ValueEntryComparatorAdd::Check(const double& value) const {
    const auto a = ReadInto(a_, reference_);
    const auto b = ReadInto(b_, reference_);
    if (!a && !b) return;
    inner_->message = "\"" + a_->name + " + " + b_->name + "\"";
    // With A = 20 and B = 5 the value must exceed 25; with B empty it must exceed 20.
    inner_->limit = a.value_or(0.0) + b.value_or(0.0);
    inner_->Check(value);
}

ValueEntryComparatorSub::ValueEntryComparatorSub(ValueEntry<double>* reference, ValueEntry<double>* a,
                                                 ValueEntry<double>* b)
    : reference_(reference), a_(a), b_(b), inner_(std::make_unique<ValueCheckerHighLimitExcl<double>>(0.0)) {}

void ValueEntryComparatorSub::Check(const double& value) const {
    const auto a = ReadInto(a_, reference_);
    // Without A there is no bound to form, whereas a missing B only drops the subtraction: A = 30
    // and B = 4 give the limit 26, and an empty B gives 30.
    if (!a) return;
    const auto b = ReadInto(b_, reference_);
    inner_->message = "\"" + a_->name + " - " + b_->name + "\"";
    inner_->limit = *a - b.value_or(0.0);
    inner_->Check(value);
}

} // namespace smart

void ConvertEntryToEntry(smart::ValueEntry<double>& from, smart::ValueEntry<double>& to) {
    double v = 0;
    try {
        // The default Unit asks for the number as typed. The conversion takes place in ShowValue
        // below, which is told from's unit.
        v = from.ReadValue(k2200::Unit(), true);
    } catch (const std::exception&) {
        from.Clear();
        to.Clear();
        return;
    }
    // Kept apart from the reading so that a failed conversion costs only the target; the typed
    // value stays in from.
    try {
        to.ShowValue(v, from.Unit());
    } catch (const std::exception&) {
        to.Clear();
    }
}

// no program calls this: the calculator screens convert one row at a time
void ConvertEntryToOthers(smart::ValueEntry<double>& from, smart::ValueEntry<double>* const* rows, int count) {
    // Null entries and from itself are skipped, so a caller can pass its whole row table.
    for (int i = 0; i < count; ++i)
        if (rows[i] && rows[i] != &from) ConvertEntryToEntry(from, *rows[i]);
}

void ConvertAmplitude(smart::ValueEntry<double>& from, smart::ValueEntry<double>& frequency,
                      smart::ValueEntry<double>& to) {
    double hz = 0;
    try {
        hz = frequency.ReadValue(k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix), true);
    } catch (const std::exception&) {
        // Without a usable frequency the plain unit conversion takes over, which serves only
        // targets of the same quantity and clears the others.
        ConvertEntryToEntry(from, to);
        return;
    }
    double v = 0;
    try {
        // Read as a bare number, since recalc_amplitude receives the source unit separately.
        v = smart::StreamTextToDouble(from.number.GetText());
    } catch (const std::exception&) {
        from.Clear();
        to.Clear();
        return;
    }
    try {
        const k2200::Unit source = from.Unit(), target = to.Unit();
        // The result is already in the target's unit, so ShowValue gets the default Unit and has
        // nothing left to convert.
        to.ShowValue(k2200::recalc_amplitude(v, hz, &source, &target), k2200::Unit());
    } catch (const std::exception&) {
        to.Clear();
    }
}

// no program calls this: the calculator screens convert one row at a time
void ConvertAmplitudeToOthers(smart::ValueEntry<double>& from, smart::ValueEntry<double>& frequency,
                              smart::ValueEntry<double>* const* rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[i] && rows[i] != &from) ConvertAmplitude(from, frequency, *rows[i]);
}

void PropagateUnitIfEmpty(const k2200::Unit& unit, smart::ValueEntry<double>& row) {
    // A filled row keeps its unit, because its number is meant in that unit.
    if (row.IsEmpty()) row.SelectUnit(unit);
}

void PropagateUnitToEmptyEntries(const k2200::Unit& unit, smart::ValueEntry<double>* const* rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[i]) PropagateUnitIfEmpty(unit, *rows[i]);
}

namespace {

template <typename T, typename Parse>
T ReadOrEdit(smart::Display& field, bool editAllowed, Parse parse) {
    if (!editAllowed) return parse(field.GetText());
    try {
        return parse(field.GetText());
    } catch (const std::exception&) {
        // The text is fetched again after the click, as the editor may have changed it. This
        // second parse runs inside the handler, so its exception goes straight to the caller and
        // the editor is not opened twice.
        field.Click();
        return parse(field.GetText());
    }
}

} // namespace

int ReadIntOrEdit(smart::Display& field, bool editAllowed) {
    return ReadOrEdit<int>(field, editAllowed, smart::StreamTextToInt);
}

double ReadDoubleOrEdit(smart::Display& field, bool editAllowed) {
    return ReadOrEdit<double>(field, editAllowed, smart::StreamTextToDouble);
}
