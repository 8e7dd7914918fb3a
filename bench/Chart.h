#ifndef CHART_H
#define CHART_H

#include "Measure.h"

#include <string>

// ratios.png in dir: each program's median over the first program's, figure
// by figure, drawn by gnuplot with ratios.gnuplot; false when it fails.
bool plotRatios(const Samples &samples, const std::string &dir);

#endif
