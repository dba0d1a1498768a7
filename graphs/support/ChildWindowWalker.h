#pragma once
// Visits every descendant of a window depth first: a child, then its own
// descendants, then the next child. Children come in plat's order (bottom to
// top). The tree must not change while a walk is under way.
#include <memory>

namespace plat {
class Window;
}

namespace k2200 {

class ChildWindowWalker {
public:
    explicit ChildWindowWalker(plat::Window* root) : current_(root) {}
    ~ChildWindowWalker();
    ChildWindowWalker(const ChildWindowWalker&) = delete;
    ChildWindowWalker& operator=(const ChildWindowWalker&) = delete;

    // The next descendant; null at the end (and for a window without children).
    plat::Window* Next();

private:
    // The sibling after current_ under its parent, or null.
    plat::Window* NextSibling() const;

    bool first_ = true;
    plat::Window* current_ = nullptr;
    std::unique_ptr<ChildWindowWalker> nested_;
};

} // namespace k2200
