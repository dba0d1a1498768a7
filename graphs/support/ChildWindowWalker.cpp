/*
 * Walks a window tree through a chain of nested walkers, one for each level below the root. Next
 * first steps down to the front child, then exhausts the walker nested on that child before it
 * moves to the sibling.
 */
#include "graphs/support/ChildWindowWalker.h"

#include <algorithm>

#include "platform/gui/Window.h"

namespace k2200 {

ChildWindowWalker::~ChildWindowWalker() = default;

// Looks current_ up in its parent's list again at each step, so a window that is no longer listed
// ends this level.
plat::Window* ChildWindowWalker::NextSibling() const {
    plat::Window* parent = current_->GetParent();
    if (!parent) return nullptr;
    const auto& siblings = parent->Children();
    auto it = std::find(siblings.begin(), siblings.end(), current_);
    if (it == siblings.end() || ++it == siblings.end()) return nullptr;
    return *it;
}

plat::Window* ChildWindowWalker::Next() {
    if (!current_) return nullptr;
    // Only the first call goes down from current_; later ones go sideways, so the root's own
    // siblings are not visited.
    if (first_) {
        first_ = false;
        const auto& children = current_->Children();
        current_ = children.empty() ? nullptr : children.front();
        nested_ = current_ ? std::make_unique<ChildWindowWalker>(current_) : nullptr;
        return current_;
    }
    if (nested_) {
        if (plat::Window* w = nested_->Next()) return w;
    }
    current_ = NextSibling();
    nested_ = current_ ? std::make_unique<ChildWindowWalker>(current_) : nullptr;
    return current_;
}

} // namespace k2200
