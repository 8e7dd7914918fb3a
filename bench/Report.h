#ifndef REPORT_H
#define REPORT_H

#include "Measure.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

// results.md: the tables of medians with their spread and their ratios to
// each table's first program, how each program's figures split between it
// and its toolkit's floor, what each variant's start saves, the machine they were measured on, and
// the kept tables of a newer Debian release and of the changes tried.
class Report
{
public:
    // A program and the floor of its toolkit, by their names.
    using Split = std::pair<std::string, std::string>;

    // Notes the machine's load as the benchmark starts, and whether the
    // shader caches were off.
    Report(const std::vector<Split> &splits, bool coldStarts);

    void addTable(const Samples &samples, const std::string &note = std::string());
    // Writes results.md in dir; false when it cannot.
    bool write(const std::string &dir, int runs) const;

private:
    void writeSplits(const Samples &samples);
    void writeVariants(const Samples &samples);

    std::vector<Split> splits;
    std::ostringstream tables;
    std::vector<std::string> bases;
    int failedRuns = 0;
    std::string loadAtStart;
    bool coldStarts;
};

#endif
