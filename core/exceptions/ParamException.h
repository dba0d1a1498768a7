#pragma once
// Rejections of a value by a parameter. The message names the parameter by its
// caption and is built on each GetText() call, so it follows the active
// language. The exception refers to the parameter that threw it and must not
// outlive it: catch sites build the message inside the handler.
#include <string>
#include <utility>

#include "core/exceptions/Exception.h"

namespace k2200 {
class Param;
}

namespace k2200::Exceptions {

class ParamException : public Exception {
public:
    const Param* GetParam() const { return param_; }

protected:
    explicit ParamException(const Param* param) : param_(param) {}
    // "<caption>: <words>"; the words alone when no parameter is known.
    std::string WithCaption(const std::string& words) const;

private:
    const Param* param_;
};

// Another value type than the parameter's.
class IncompatibleValue : public ParamException {
public:
    explicit IncompatibleValue(const Param* param) : ParamException(param) {}
    std::string GetText() const override;
};

// A text that names none of the parameter's values or cannot be read as one.
class InvalidText : public ParamException {
public:
    explicit InvalidText(const Param* param) : ParamException(param) {}
    std::string GetText() const override;
};

// A value outside the parameter's allowed values.
class InvalidValue : public ParamException {
public:
    explicit InvalidValue(const Param* param) : ParamException(param) {}
    std::string GetText() const override;
};

// The parameter's mode is missing from its table of allowed values.
class UnknownConstrain : public ParamException {
public:
    explicit UnknownConstrain(const Param* param) : ParamException(param) {}
    std::string GetText() const override;
};

// A value beyond a bound. The bound is the text the thrower formatted (the
// bound value, or the caption of the parameter that sets it).
class LimitExcess : public ParamException {
public:
    const std::string& GetBound() const { return bound_; }

protected:
    LimitExcess(const Param* param, std::string bound);
    // "<caption>: <relation> <bound>".
    std::string WithBound(const std::string& relation) const;

private:
    std::string bound_;
};

class MustBeGreater : public LimitExcess {
public:
    MustBeGreater(const Param* param, std::string bound) : LimitExcess(param, std::move(bound)) {}
    std::string GetText() const override;
};

class MustBeGreaterOrEq : public LimitExcess {
public:
    MustBeGreaterOrEq(const Param* param, std::string bound)
        : LimitExcess(param, std::move(bound)) {}
    std::string GetText() const override;
};

class MustBeLess : public LimitExcess {
public:
    MustBeLess(const Param* param, std::string bound) : LimitExcess(param, std::move(bound)) {}
    std::string GetText() const override;
};

class MustBeLessOrEq : public LimitExcess {
public:
    MustBeLessOrEq(const Param* param, std::string bound) : LimitExcess(param, std::move(bound)) {}
    std::string GetText() const override;
};

} // namespace k2200::Exceptions
