#pragma once
// The one quicksort behind every list sort of the program. It keeps the
// element order of the program's long-standing recursive quicksort (middle
// element as pivot, moved to the front, elements strictly before the pivot
// gathered behind it), so sorted lists come out exactly as before, but it
// works on a vector with an explicit stack of bounded depth, and a run of
// keys that all equal their pivot is finished in one linear pass instead of
// a quadratic one.
#include <cstddef>
#include <utility>
#include <vector>

namespace nv {

// Sorts v[lo..hi] (0-based, inclusive). before(a, b) is true when a sorts
// strictly before b. stopRequested() is asked once per partition (the abort
// request of a long operation; true stops the sort where it is, and the result
// is false); step() is called for every element moved in front of a pivot
// (progress stepping).
template <class T, class Before, class Stop, class Step>
bool PivotQuickSort(std::vector<T>& v, std::ptrdiff_t lo, std::ptrdiff_t hi, Before before, Stop stopRequested,
                    Step step) {
    if (v.empty()) return true;
    if (lo < 0) lo = 0;
    if (hi >= static_cast<std::ptrdiff_t>(v.size())) hi = static_cast<std::ptrdiff_t>(v.size()) - 1;
    using std::swap;
    struct Range {
        std::ptrdiff_t lo, hi;
        bool allEqual;  // every key of the range equals every other
    };
    std::vector<Range> stack;
    stack.push_back({lo, hi, false});
    while (!stack.empty()) {
        Range r = stack.back();
        stack.pop_back();
        if (stopRequested()) return false;
        if (r.lo >= r.hi) continue;
        if (r.allEqual) {
            // Each round of the partition only swaps the front with the
            // middle and moves on by one: replay that without comparing.
            for (std::ptrdiff_t l = r.lo; l < r.hi; ++l) {
                const std::ptrdiff_t mid = (l + r.hi) / 2;
                swap(v[l], v[mid]);
            }
            continue;
        }
        const std::ptrdiff_t mid = (r.lo + r.hi) / 2;
        swap(v[r.lo], v[mid]);
        std::ptrdiff_t last = r.lo;
        bool allEqual = true;
        for (std::ptrdiff_t k = r.lo + 1; k <= r.hi; ++k) {
            if (before(v[k], v[r.lo])) {
                allEqual = false;
                step();
                ++last;
                swap(v[last], v[k]);
            } else if (allEqual && before(v[r.lo], v[k])) {
                allEqual = false;
            }
        }
        swap(v[r.lo], v[last]);
        Range left{r.lo, last - 1, false};
        Range right{last + 1, r.hi, allEqual};
        // The smaller range goes on top, so the stack stays logarithmic.
        if (left.hi - left.lo < right.hi - right.lo) {
            stack.push_back(right);
            stack.push_back(left);
        } else {
            stack.push_back(left);
            stack.push_back(right);
        }
    }
    return true;
}

}  // namespace nv
