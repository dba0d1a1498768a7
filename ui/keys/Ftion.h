#pragma once
// A command bound to a soft button, an instrument key or a pad button: an object
// and one of its member functions. Commands are members of the screens and
// dialogs that bind them; key models only point at them.
#include <cstdint>

class Ftion {
public:
    explicit Ftion(bool repeatOn = true) : repeat(repeatOn ? 1 : 0) {}
    virtual ~Ftion() = default;
    virtual void Call() = 0;
    virtual bool CallBool() = 0;

    // The command may run again while its key is held.
    std::uint8_t repeat;
};

template <class T>
class FtionVoid : public Ftion {
public:
    FtionVoid(T* object, void (T::*member)(), bool repeatOn = true) : Ftion(repeatOn), object_(object), member_(member) {}
    void Call() override { (object_->*member_)(); }
    bool CallBool() override {
        Call();
        return true;
    }

private:
    T* object_;
    void (T::*member_)();
};

template <class T>
class FtionBool : public Ftion {
public:
    FtionBool(T* object, bool (T::*member)(), bool repeatOn = true) : Ftion(repeatOn), object_(object), member_(member) {}
    void Call() override { (void)CallBool(); }
    bool CallBool() override { return (object_->*member_)(); }

private:
    T* object_;
    bool (T::*member_)();
};
