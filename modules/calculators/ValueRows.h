#pragma once
// The value rows of the machinery calculators: the limit checkers that guard
// a number field, the checkers that compare a row with another row or with
// the sum or difference of two rows (read in the guarded row's unit at check
// time, so they follow later unit changes and relax while a referenced row
// is empty), and the operations that copy a value from row to row.
#include <memory>
#include <string>

#include "graphs/entry/SmartEntry.h"

// A limit with an optional message: without one the failure names the limit.
template <typename T>
class ValueCheckerLimit : public smart::ValueChecker<T> {
public:
    explicit ValueCheckerLimit(T limitValue, std::string text = {}) : limit(limitValue), message(std::move(text)) {}
    T limit;
    std::string message;

protected:
    // "<constraint> <message or limit>".
    [[noreturn]] void Fail(const std::string& constraint) const;
};

// Accepts value > limit.
template <typename T>
class ValueCheckerLowLimitExcl : public ValueCheckerLimit<T> {
public:
    using ValueCheckerLimit<T>::ValueCheckerLimit;
    void Check(const T& value) const override;
};

// Accepts value < limit.
template <typename T>
class ValueCheckerHighLimitExcl : public ValueCheckerLimit<T> {
public:
    using ValueCheckerLimit<T>::ValueCheckerLimit;
    void Check(const T& value) const override;
};

namespace smart {

// value against row A through the owned limit checker (value < A or > A).
class ValueEntryComparator : public ValueChecker<double> {
public:
    ValueEntryComparator(ValueEntry<double>* reference, ValueEntry<double>* a,
                         std::unique_ptr<ValueCheckerLimit<double>> inner);
    void Check(const double& value) const override;
    ValueCheckerLimit<double>& Inner() const { return *inner_; }

private:
    ValueEntry<double>* reference_;
    ValueEntry<double>* a_;
    std::unique_ptr<ValueCheckerLimit<double>> inner_;
};

// value > A + B; a missing A counts as 0, a missing B as nothing; both missing
// accepts.
class ValueEntryComparatorAdd : public ValueChecker<double> {
public:
    ValueEntryComparatorAdd(ValueEntry<double>* reference, ValueEntry<double>* a, ValueEntry<double>* b);
    void Check(const double& value) const override;

private:
    ValueEntry<double>* reference_;
    ValueEntry<double>* a_;
    ValueEntry<double>* b_;
    std::unique_ptr<ValueCheckerLowLimitExcl<double>> inner_;
};

// value < A - B; a missing A accepts, a missing B leaves the limit at A.
class ValueEntryComparatorSub : public ValueChecker<double> {
public:
    ValueEntryComparatorSub(ValueEntry<double>* reference, ValueEntry<double>* a, ValueEntry<double>* b);
    void Check(const double& value) const override;

private:
    ValueEntry<double>* reference_;
    ValueEntry<double>* a_;
    ValueEntry<double>* b_;
    std::unique_ptr<ValueCheckerHighLimitExcl<double>> inner_;
};

} // namespace smart

// ---- row operations ----
// from (checked, as typed) shown in to, converted from from's unit; an
// unreadable from clears both, a failed conversion clears to.
void ConvertEntryToEntry(smart::ValueEntry<double>& from, smart::ValueEntry<double>& to);
void ConvertEntryToOthers(smart::ValueEntry<double>& from, smart::ValueEntry<double>* const* rows, int count);
// As a sine at the frequency row's value (checked, in Hz): across acceleration,
// velocity and displacement. Without a frequency only the same quantity
// converts; an unreadable from clears from and to.
void ConvertAmplitude(smart::ValueEntry<double>& from, smart::ValueEntry<double>& frequency,
                      smart::ValueEntry<double>& to);
void ConvertAmplitudeToOthers(smart::ValueEntry<double>& from, smart::ValueEntry<double>& frequency,
                              smart::ValueEntry<double>* const* rows, int count);
void PropagateUnitIfEmpty(const k2200::Unit& unit, smart::ValueEntry<double>& row);
void PropagateUnitToEmptyEntries(const k2200::Unit& unit, smart::ValueEntry<double>* const* rows, int count);
// A bare number field; with edit allowed an unreadable text opens its editor
// once and is read again (further failures throw).
int ReadIntOrEdit(smart::Display& field, bool editAllowed);
double ReadDoubleOrEdit(smart::Display& field, bool editAllowed);
