// Times the kernel's list under Wine, for list_bench.py. Each row compares a long list with a short one.
#include "wrapzo/list.h"

#include "runners/benchmark.h"

#include <cmath>
#include <random>

namespace {

constexpr int few = 20'000;
constexpr int many = 16 * few;
constexpr int rounds = 3;
constexpr double nanoseconds = 1e9;

HBVLIST random_words(int count, int growth_step)
{
    HBVLIST list = nullptr;
    BvList_CreateExZ(&list, 0, 0, growth_step, 0, 0, 0, 0);
    std::minstd_rand random;
    while (list->count < count) {
        const unsigned word = random();
        BvList_InsertList(list, -1, &word, 1);
    }
    return list;
}

double append_cost(int count, int growth_step)
{
    return nanoseconds * benchmark::best_seconds([=] { BvList_Destroy(random_words(count, growth_step)); }, rounds) /
           count;
}

// What the growth rule costs whoever follows it: one reallocation for each step.
double growth_cost(int count, int growth_step)
{
    const auto reallocate = [=] {
        HGLOBAL array = GlobalAlloc(GHND, growth_step * sizeof(DWORD));
        for (int capacity = growth_step; capacity < count; capacity += growth_step)
            array = GlobalReAlloc(array, (capacity + growth_step) * sizeof(DWORD), GHND);
        GlobalFree(array);
    };
    return nanoseconds * benchmark::best_seconds(reallocate, rounds) / count;
}

void report_appending(const char* what, int growth_step)
{
    const double allowed = append_cost(few, growth_step) + growth_cost(many, growth_step);
    benchmark::report(what, append_cost(many, growth_step), allowed, "ns", 1.5);
}

int WINAPI compare_words(void* comparisons, const void* a, const void* b)
{
    ++*static_cast<long*>(comparisons);
    return (a > b) - (a < b);
}

// Per n log n.
double sort_cost(int count, long& comparisons)
{
    double best = INFINITY;
    for (int round = 0; round < rounds; ++round) {
        const HBVLIST list = random_words(count, count);
        comparisons = 0;
        best = std::min(best, benchmark::best_seconds([&] { BvList_HeapSort(list, &comparisons, compare_words); }, 1));
        BvList_Destroy(list);
    }
    return nanoseconds * best / (count * std::log2(count));
}

} // namespace

int main()
{
    report_appending("wrapzo: append, step 16 / short list + reallocations", 16);
    report_appending("wrapzo: append, step 4096 / short list + reallocations", 4096);

    long comparisons = 0;
    const double short_list = sort_cost(few, comparisons);
    benchmark::report("wrapzo: heap sort per n log n, 320,000 / 20,000 items", sort_cost(many, comparisons), short_list,
                      "ns", 2);
    benchmark::report_count("wrapzo: heap sort comparisons, limit 2 n log n", comparisons,
                            std::lround(2 * many * std::log2(many)));
}
