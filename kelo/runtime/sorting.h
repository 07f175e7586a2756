// Searching and sorting where the exact steps show: in what an abbreviation finds, and in the order of equal elements.
// A comparison answers a number or an ordering that is below, equal to or above 0. Nothing here yields.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace kelo {

// The first element that halving meets for which `compare(element, key)` is 0, or null.
template <class Range, class Key, class Compare>
auto bsearch_cmp(const Key& key, Range&& sorted, Compare compare) -> decltype(std::data(sorted))
{
    std::size_t low = 0;
    std::size_t high = std::size(sorted);
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const auto order = compare(sorted[middle], key);
        if (order == 0)
            return &sorted[middle];
        if (order > 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

// Sorts in place; quick on elements that are nearly in order.
template <class Range, class Compare>
void shellsort(Range&& elements, Compare compare)
{
    const std::size_t count = std::size(elements);
    for (std::size_t gap = count / 2; gap > 0; gap /= 2)
        for (std::size_t next = gap; next < count; ++next)
            for (std::size_t at = next; at >= gap && compare(elements[at - gap], elements[at]) > 0; at -= gap)
                std::swap(elements[at - gap], elements[at]);
}

// Quicksort in place around the middle element. No other process runs meanwhile, which is all the locking it needs.
template <class Range, class Compare>
void qsort_locked(Range&& elements, Compare compare)
{
    const auto qsort_part = [&](const auto& self, std::ptrdiff_t first, std::ptrdiff_t last) -> void {
        while (first < last) {
            const auto pivot = elements[(first + last) / 2];
            std::ptrdiff_t left = first;
            std::ptrdiff_t right = last;
            while (left <= right) {
                while (compare(elements[left], pivot) < 0)
                    ++left;
                while (compare(elements[right], pivot) > 0)
                    --right;
                if (left <= right)
                    std::swap(elements[left++], elements[right--]);
            }
            self(self, first, right);
            first = left;
        }
    };
    qsort_part(qsort_part, 0, std::ssize(elements) - 1);
}

} // namespace kelo
