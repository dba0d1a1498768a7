#pragma once
// Choice lists built from arrays and ranges, and joins of allowed-value lists.
#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/params/Variable.h"

namespace k2200 {

// One VariableTemplate<T> per element of [first, last), in order, then one user
// entry when appendUser is set. T defaults to the element type; give it to make
// variables of another type from the elements (they are converted).
template <class T = void, class It>
ChoiceList MakeChoices(It first, It last, bool appendUser) {
    using V = std::conditional_t<std::is_void_v<T>, std::iter_value_t<It>, T>;
    ChoiceList list;
    for (; first != last; ++first)
        list.push_back(std::make_shared<const VariableTemplate<V>>(static_cast<V>(*first)));
    if (appendUser) list.push_back(std::make_shared<const VariableUser>());
    return list;
}

template <class T = void, class Container>
ChoiceList MakeChoices(const Container& values, bool appendUser) {
    return MakeChoices<T>(std::begin(values), std::end(values), appendUser);
}

// One variable for each integer from low to high, ascending; empty when high <
// low. The list ends with high, also when high is the largest value of T.
template <class T>
ChoiceList MakeRangeChoices(T low, T high) {
    static_assert(std::is_integral_v<T>);
    ChoiceList list;
    if (high < low) return list;
    for (T v = low;; ++v) {
        list.push_back(std::make_shared<const VariableTemplate<T>>(v));
        if (v == high) break;
    }
    return list;
}

// A copy of a, then every element of b that is not in a, in b's order. Elements
// of b are tested against a only: a value repeated in b but absent from a keeps
// all its repetitions.
template <class T>
std::vector<T> JoinLists(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out = a;
    for (const T& v : b)
        if (std::find(a.begin(), a.end(), v) == a.end()) out.push_back(v);
    return out;
}

// Three and more lists fold from the right: JoinLists(a, JoinLists(b, c, ...)).
template <class T, class... Rest>
std::vector<T> JoinLists(const std::vector<T>& a, const std::vector<T>& b,
                         const std::vector<T>& c, const Rest&... rest) {
    return JoinLists(a, JoinLists(b, c, rest...));
}

} // namespace k2200
