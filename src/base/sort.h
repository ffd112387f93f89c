#pragma once
// In-place sort of an array of records by a signed 32-bit key.
//
//   SortArrayValues(std::span<int32_t>(values), kSortDescending);
//   SortArrayValues(std::span<HighscoreEntry>(rows), kSortDescending, &HighscoreEntry::score);
//
// The method is a fixed quicksort (median-of-three pivot, Hoare partition) and is not stable:
// the order it leaves among equal keys is part of its result, since stored highscore tables
// depend on it. Descending order reverses every comparison. Elements are moved whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

inline constexpr uint32_t kSortDescending = 1;  // flag bit 0

namespace sort_detail {

template <typename T, typename KeyOf>
struct Sorter {
  std::span<T> a;
  KeyOf keyOf;
  bool descending;

  // Sign of the comparison of two keys in the sort's direction.
  int Compare(int32_t x, int32_t y) const {
    int c = x < y ? -1 : (x > y ? 1 : 0);
    return descending ? -c : c;
  }
  int32_t Key(ptrdiff_t i) const { return keyOf(a[static_cast<size_t>(i)]); }

  ptrdiff_t Partition(ptrdiff_t lo, ptrdiff_t hi) {
    ptrdiff_t m = (lo + hi) / 2;
    ptrdiff_t pivot;
    if (Compare(Key(lo), Key(hi)) > 0) {
      pivot = m;
    } else if (Compare(Key(m), Key(lo)) <= 0) {
      pivot = lo;
    } else if (Compare(Key(m), Key(hi)) < 0) {
      pivot = m;
    } else {
      pivot = hi;
    }
    if (pivot != lo) std::swap(a[static_cast<size_t>(lo)], a[static_cast<size_t>(pivot)]);
    int32_t k = Key(lo);
    ptrdiff_t i = lo - 1;
    ptrdiff_t j = hi + 1;
    for (;;) {
      do --j; while (Compare(Key(j), k) > 0);
      do ++i; while (Compare(Key(i), k) < 0);
      if (i >= j) return j;
      std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
    }
  }

  void Sort(ptrdiff_t lo, ptrdiff_t hi) {
    while (hi - lo > 0) {
      ptrdiff_t p = Partition(lo, hi);
      Sort(lo, p);
      lo = p + 1;
    }
  }
};

}  // namespace sort_detail

// Sorts by keyOf(element) -> int32_t; flags bit 0 = descending.
template <typename T, typename KeyOf>
void SortArrayValuesBy(std::span<T> array, uint32_t flags, KeyOf keyOf) {
  if (array.size() < 2) return;
  sort_detail::Sorter<T, KeyOf> sorter{array, keyOf, (flags & kSortDescending) != 0};
  sorter.Sort(0, static_cast<ptrdiff_t>(array.size()) - 1);
}

// Records sorted by one of their signed 32-bit fields.
template <typename T>
void SortArrayValues(std::span<T> array, uint32_t flags, int32_t T::*key) {
  SortArrayValuesBy(array, flags, [key](const T& element) { return element.*key; });
}

// Plain signed 32-bit values (key offset 0).
inline void SortArrayValues(std::span<int32_t> array, uint32_t flags) {
  SortArrayValuesBy(array, flags, [](int32_t value) { return value; });
}
