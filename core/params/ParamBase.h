#pragma once
// The type-free parameter interface. A parameter is bound to one field of a
// settings record that it does not own; lists, dialogs, checks and the
// settings files work through this interface, with values carried as
// variables and texts. ParamDstTemplate<T> implements it for one value type.
//
// Every change of the field goes through the typed SetValue: check,
// validators in order, store, listeners in order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/exceptions/ParamException.h"
#include "core/params/Variable.h"
#include "core/texts/TrText.h"

namespace k2200 {

class Stream;
class Param;

using ParamPtr = std::shared_ptr<Param>;
using ParamList = std::vector<ParamPtr>;

// The input method an editing dialog offers for a parameter (GetEditKind).
enum ParamEditKind : int32_t {
    kEditChoice = 0,        // a choice from the list (bool, enumerations, records)
    kEditSignedReal = 1,
    kEditSignedInt = 2,
    kEditUnsignedReal = 3,  // no sign key
    kEditUnsignedInt = 4,
    kEditDuration = 5,      // hours, minutes and seconds
};

class Param {
public:
    virtual ~Param() = default;

    virtual bool IsVisible() const = 0;
    // Never throws: whether the variable could be set.
    virtual bool IsAcceptable(const Variable& variable) const = 0;
    virtual bool IsEditable() const = 0;
    virtual int32_t GetEditKind() const = 0;
    // The parameter's name in the active language.
    virtual std::string GetCaption() const = 0;
    // The caption as it reads with the given choice in force.
    virtual std::string GetCaptionFor(const Variable& context) const = 0;
    // A remark shown beside the value.
    virtual std::string GetNote() const = 0;
    virtual std::string GetValueText() const = 0;
    virtual std::string GetUnitText() const = 0;
    // Parameters shown beneath this one.
    virtual ParamList GetSubParams() const = 0;
    // Text typed while the given choice is selected.
    virtual void SetTextFor(const std::string& text, const Variable& context) = 0;
    virtual std::string GetHint() const = 0;
    virtual bool HasValue() const = 0;
    // Throws the parameter exception that setting the variable would raise.
    virtual void Check(const Variable& variable) const = 0;
    // Checks the field as it is.
    virtual void CheckCurrent() const = 0;
    // Makes the field valid when it is not; never throws.
    virtual void Fix() = 0;
    virtual void Set(const Variable& variable) = 0;
    virtual void SetDefault() = 0;
    // Never throws: whether the field holds the variable's value.
    virtual bool IsEqual(const Variable& variable) const = 0;
    virtual bool IsEqualTo(const Variable& variable) const = 0;
    // The text of a choice as the list shows it.
    virtual std::string FormatVariable(const Variable& variable) const = 0;
    virtual void SetText(const std::string& text) = 0;
    // The values offered for selection, in display order.
    virtual ChoiceList GetChoices() const = 0;
    // Storage in settings files: key and text.
    virtual std::string GetKey() const = 0;
    virtual std::string GetStoredText() const = 0;
    virtual void SetStoredText(const std::string& text) = 0;
    // Binary records: the field's raw bytes; the stream's result. Read neither
    // checks nor tells anyone.
    virtual bool Write(Stream& stream) const = 0;
    virtual bool Read(Stream& stream) = 0;

    // While set (the default), value texts are in the active language;
    // otherwise their English defaults. Captions always follow the language.
    bool IsTranslated() const { return translated_; }
    void SetTranslated(bool translated) { translated_ = translated; }

protected:
    Param() = default;
    Param(const Param&) = default;
    Param& operator=(const Param&) = default;

    // A value text as the translated-texts flag asks.
    const std::string& ValueWord(const TrText& text) const {
        return translated_ ? text.Get() : text.GetDefault();
    }

    // Returns when the list holds the value (exact equality), else throws
    // InvalidValue naming this parameter.
    template <class V>
    void FindInList(const V& value, const std::vector<V>& list) const {
        for (const V& v : list)
            if (v == value) return;
        throw Exceptions::InvalidValue(this);
    }

    // The table's entry for a mode (a data type, a channel kind); a mode missing
    // from the table throws UnknownConstrain naming this parameter. The table
    // is any map-like container with find().
    template <class Table, class Mode>
    const auto& LookupByMode(const Table& table, const Mode& mode) const {
        const auto it = table.find(mode);
        if (it == table.end()) throw Exceptions::UnknownConstrain(this);
        return it->second;
    }

private:
    bool translated_ = true;
};

// Runs CheckCurrent on each parameter in order. Without an error list the
// first failing parameter ends the run (false); with one, every failing
// parameter adds its message and the run goes on. Only the core exception
// family is collected; any other exception passes out.
bool check_params(const ParamList& params, std::vector<std::string>* errors);

} // namespace k2200
