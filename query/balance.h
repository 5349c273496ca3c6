#pragma once
// How well sets of words are matched: for each set and each measure, the mean, the standard
// deviation (of a sample, n - 1) and the range, and the largest standardised difference
// between the set's mean and that of any other set: the difference of the two means over
// their pooled standard deviation, sqrt(((n1 - 1) s1^2 + (n2 - 1) s2^2) / (n1 + n2 - 2)).
#include "query/measures.h"

#include <string>
#include <vector>

namespace query {

struct set_balance {
    int set;   // the set's number as the rows show it
    measure m; //
    int n = 0; // words with a known value
    double mean = 0, sd = 0, min = 0, max = 0;
    double smd = 0; // the largest standardised difference from another set's mean
};

// sets[i] is numbered first_set + i; 0 word numbers are passed over.
std::vector<set_balance> balance_of(const std::vector<std::vector<int>>& sets, int first_set,
                                    const std::vector<measure>& on, measure_source& measures);

// The largest smd of m among rows.
double largest_smd(const std::vector<set_balance>& rows, measure m);

// The standardised difference of two sets' means (0 for two equal means with no spread,
// infinite for different ones).
double standardised_difference(const set_balance& a, const set_balance& b);

// The table as csv, a header line and a row a set and measure:
// set,variable,n,mean,sd,min,max,smd.
std::string balance_csv(const std::vector<set_balance>& rows);
// As text: the same table in columns under a "balance:" line, then the largest difference of
// each measure.
std::string balance_text(const std::vector<set_balance>& rows, const std::vector<measure>& on);
// As one JSON object on one line, {"balance": [...], "largest_smd": {...}}.
std::string balance_json(const std::vector<set_balance>& rows, const std::vector<measure>& on);

} // namespace query
