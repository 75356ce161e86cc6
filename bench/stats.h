// Summaries of a series of measurements.
#pragma once

#include <vector>

struct Summary {
    int count = 0;
    double median = 0;
    double min = 0;
    double max = 0;
};

Summary summarize(std::vector<double> values);
