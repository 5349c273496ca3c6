/*
 * Sums up how alike sets of words are on each measure and prints the result as csv, text or JSON.
 * balance_of makes one row for each set and measure, then goes over the rows again for each one's
 * largest difference from another set; the printing functions only read the finished rows. An
 * infinite difference, from sets with unequal means and no spread, shows as inf in csv and text
 * and as null in JSON.
 */
#include "query/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace query {

namespace {

std::string number(double v) {
    if (std::isinf(v)) return "inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// JSON has no infinity: a difference that is one is null.
std::string json_number(double v) {
    return std::isinf(v) ? "null" : number(v);
}

// Numbers of 0 or less and words whose measure is unknown are left out, so n can be smaller than
// the set.
set_balance summary(const std::vector<int>& words, int set, measure m, measure_source& measures) {
    set_balance b{set, m};
    std::vector<double> values;
    for (int n : words)
        if (n > 0)
            if (const auto v = measures.value(n, m)) values.push_back(*v);
    b.n = static_cast<int>(values.size());
    // Must come before the division by n and before lo and hi are read.
    if (values.empty()) return b;
    double sum = 0;
    for (double v : values) sum += v;
    b.mean = sum / b.n;
    double squares = 0;
    for (double v : values) squares += (v - b.mean) * (v - b.mean);
    // Divides by n - 1: the values 2, 4 and 6 have mean 4, squares 8 and sd 2. A single value
    // would divide by zero, hence the 0.
    b.sd = b.n > 1 ? std::sqrt(squares / (b.n - 1)) : 0;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    b.min = *lo;
    b.max = *hi;
    return b;
}

} // namespace

// The distance of the means in units of the pooled deviation: means 4 and 5, with n 3 and sd 2 on
// both sides, give df 4, pooled 2 and the result 0.5.
double standardised_difference(const set_balance& a, const set_balance& b) {
    const double diff = std::fabs(a.mean - b.mean);
    const int df = a.n + b.n - 2;
    const double pooled =
        df > 0 ? std::sqrt(((a.n - 1) * a.sd * a.sd + (b.n - 1) * b.sd * b.sd) / df) : 0;
    // Means printed at 3 decimals that agree are equal.
    if (diff < 1e-12) return 0;
    // Tested after the means, so two sets without spread give 0 when they agree and infinity only
    // when they differ.
    if (pooled < 1e-12) return std::numeric_limits<double>::infinity();
    return diff / pooled;
}

std::vector<set_balance> balance_of(const std::vector<std::vector<int>>& sets, int first_set,
                                    const std::vector<measure>& on, measure_source& measures) {
    std::vector<set_balance> rows;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (measure m : on)
            rows.push_back(summary(sets[s], first_set + static_cast<int>(s), m, measures));
    // Needs all rows in place, as each is compared with the other sets' rows of its measure.
    // Updating smd on the way changes no later result, since the difference is made from n, mean
    // and sd.
    for (set_balance& a : rows)
        for (const set_balance& b : rows)
            if (a.m == b.m && a.set != b.set)
                a.smd = std::max(a.smd, standardised_difference(a, b));
    return rows;
}

// A pair's difference counts in both its rows, so the largest row value is the largest over all
// pairs; 0 when no row has the measure.
double largest_smd(const std::vector<set_balance>& rows, measure m) {
    double most = 0;
    for (const set_balance& r : rows)
        if (r.m == m) most = std::max(most, r.smd);
    return most;
}

std::string balance_csv(const std::vector<set_balance>& rows) {
    std::string out = "set,variable,n,mean,sd,min,max,smd\n";
    for (const set_balance& r : rows)
        out += std::to_string(r.set) + ',' + measure_name(r.m) + ',' + std::to_string(r.n) + ',' +
               number(r.mean) + ',' + number(r.sd) + ',' + number(r.min) + ',' + number(r.max) +
               ',' + number(r.smd) + '\n';
    return out;
}

std::string balance_text(const std::vector<set_balance>& rows, const std::vector<measure>& on) {
    char line[160];
    std::string out = "balance:\n";
    // These widths must match those of the rows below, or the headings leave their columns.
    std::snprintf(line, sizeof line, "%-4s %-9s %4s %9s %9s %9s %9s %9s\n", "set", "variable", "n",
                  "mean", "sd", "min", "max", "smd");
    out += line;
    for (const set_balance& r : rows) {
        std::snprintf(line, sizeof line, "%-4d %-9s %4d %9s %9s %9s %9s %9s\n", r.set,
                      measure_name(r.m), r.n, number(r.mean).c_str(), number(r.sd).c_str(),
                      number(r.min).c_str(), number(r.max).c_str(), number(r.smd).c_str());
        out += line;
    }
    out += "largest standardised mean difference:";
    for (std::size_t i = 0; i < on.size(); ++i)
        out += std::string(i ? ", " : " ") + measure_name(on[i]) + ' ' +
               number(largest_smd(rows, on[i]));
    return out + '\n';
}

// Gives one object without a line end, which add_record supplies where the format needs it.
std::string balance_json(const std::vector<set_balance>& rows, const std::vector<measure>& on) {
    std::string out = "{\"balance\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const set_balance& r = rows[i];
        out += i ? ", " : "";
        out += "{\"set\": " + std::to_string(r.set) + ", \"variable\": \"" + measure_name(r.m) +
               "\", \"n\": " + std::to_string(r.n) + ", \"mean\": " + number(r.mean) +
               ", \"sd\": " + number(r.sd) + ", \"min\": " + number(r.min) +
               ", \"max\": " + number(r.max) + ", \"smd\": " + json_number(r.smd) + "}";
    }
    out += "], \"largest_smd\": {";
    for (std::size_t i = 0; i < on.size(); ++i)
        out += std::string(i ? ", \"" : "\"") + measure_name(on[i]) +
               "\": " + json_number(largest_smd(rows, on[i]));
    return out + "}}";
}

} // namespace query
