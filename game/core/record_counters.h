#pragma once
// The player record's counters (coins, tickets and the statistics) stay
// between 0 and their type's largest value: every change goes through
// AddToCounter, which stops at either end instead of wrapping, and a stored
// value outside that range is read back as the nearest end of it (with a
// warning, see SaveLoadData). A wrapped, negative ticket count is never saved.
#include <concepts>
#include <cstdint>
#include <limits>

namespace game {

// `counter` + `amount`, held within 0 and the largest value of T.
template <std::integral T, std::integral U>
constexpr T CounterSum(T counter, U amount) {
  T sum{};
  if (__builtin_add_overflow(counter, amount, &sum)) return amount > 0 ? std::numeric_limits<T>::max() : T{0};
  return sum < 0 ? T{0} : sum;
}

template <std::integral T, std::integral U>
constexpr void AddToCounter(T& counter, U amount) {
  counter = CounterSum(counter, amount);
}

}  // namespace game
