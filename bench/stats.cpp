/*
 * Reads the median and extremes off a sorted copy; no values give zeros.
 */
#include "bench/stats.h"

#include <algorithm>

Summary summarize(std::vector<double> values)
{
    Summary summary;
    if (values.empty()) {
        return summary;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    summary.count = static_cast<int>(n);
    // An even count averages the middle two: 1, 2, 4, 10 give 3.
    summary.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    summary.min = values.front();
    summary.max = values.back();
    return summary;
}
