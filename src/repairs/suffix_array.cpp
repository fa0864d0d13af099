#include "repairs/suffix_array.h"

#include <algorithm>
#include <cstddef>

namespace tarvel {

namespace {

// Induced sorting over symbols 0..upper. A virtual sentinel below every
// symbol ends the text: a suffix of the last symbol is an L-type one.
template <class Symbol>
void InducedSort(const Symbol* s, int32_t n, int32_t upper, int32_t* sa)
{
    if (n == 0) return;
    if (n == 1) {
        sa[0] = 0;
        return;
    }
    if (n == 2) {
        sa[0] = s[0] < s[1] ? 0 : 1;
        sa[1] = 1 - sa[0];
        return;
    }
    const auto symbol = [&](int32_t i) { return static_cast<int32_t>(s[i]); };

    // sType[i]: suffix i sorts before suffix i + 1.
    std::vector<bool> sType(static_cast<size_t>(n));
    for (int32_t i = n - 2; i >= 0; --i)
        sType[i] = symbol(i) == symbol(i + 1) ? sType[i + 1] : symbol(i) < symbol(i + 1);

    // Bucket starts: of the L-type suffixes (the front of a symbol's bucket)
    // and of the S-type ones (behind the L-type ones).
    std::vector<int32_t> startL(static_cast<size_t>(upper) + 2), startS(static_cast<size_t>(upper) + 2);
    for (int32_t i = 0; i < n; ++i) {
        if (!sType[i]) ++startS[symbol(i)];
        else ++startL[symbol(i) + 1];
    }
    for (int32_t c = 0; c <= upper; ++c) {
        startS[c] += startL[c];
        if (c < upper) startL[c + 1] += startS[c];
    }

    std::vector<int32_t> next(static_cast<size_t>(upper) + 2);
    const auto induce = [&](const std::vector<int32_t>& lms) {
        std::fill(sa, sa + n, -1);
        std::copy(startS.begin(), startS.end(), next.begin());
        for (const int32_t d : lms) sa[next[symbol(d)]++] = d;
        std::copy(startL.begin(), startL.end(), next.begin());
        sa[next[symbol(n - 1)]++] = n - 1;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t v = sa[i];
            if (v >= 1 && !sType[v - 1]) sa[next[symbol(v - 1)]++] = v - 1;
        }
        std::copy(startL.begin(), startL.end(), next.begin());
        for (int32_t i = n - 1; i >= 0; --i) {
            const int32_t v = sa[i];
            if (v >= 1 && sType[v - 1]) sa[--next[symbol(v - 1) + 1]] = v - 1;
        }
    };

    // The leftmost S-type positions (LMS), numbered in text order.
    std::vector<int32_t> lmsNumber(static_cast<size_t>(n) + 1, -1);
    std::vector<int32_t> lms;
    for (int32_t i = 1; i < n; ++i)
        if (!sType[i - 1] && sType[i]) {
            lmsNumber[i] = static_cast<int32_t>(lms.size());
            lms.push_back(i);
        }
    const auto m = static_cast<int32_t>(lms.size());
    induce(lms);
    if (m == 0) return;

    // Name the LMS substrings in their sorted order; equal ones share a name.
    std::vector<int32_t> sortedLms;
    sortedLms.reserve(lms.size());
    for (int32_t i = 0; i < n; ++i)
        if (lmsNumber[sa[i]] != -1) sortedLms.push_back(sa[i]);
    std::vector<int32_t> reduced(lms.size());
    int32_t names = 0;
    reduced[lmsNumber[sortedLms[0]]] = 0;
    for (int32_t i = 1; i < m; ++i) {
        int32_t l = sortedLms[i - 1], r = sortedLms[i];
        const int32_t endL = lmsNumber[l] + 1 < m ? lms[lmsNumber[l] + 1] : n;
        const int32_t endR = lmsNumber[r] + 1 < m ? lms[lmsNumber[r] + 1] : n;
        bool same = endL - l == endR - r;
        if (same) {
            while (l < endL && symbol(l) == symbol(r)) {
                ++l;
                ++r;
            }
            if (l == n || r == n || symbol(l) != symbol(r)) same = false;
        }
        if (!same) ++names;
        reduced[lmsNumber[sortedLms[i]]] = names;
    }
    lmsNumber = {};

    // Sort the reduced text (recursively while names repeat), then induce the
    // whole order from the LMS suffixes in their true order.
    std::vector<int32_t> reducedSa(lms.size());
    InducedSort(reduced.data(), m, names, reducedSa.data());
    reduced = {};
    for (int32_t i = 0; i < m; ++i) sortedLms[i] = lms[reducedSa[i]];
    induce(sortedLms);
}

}  // namespace

std::vector<int32_t> BuildSuffixArray(std::string_view text)
{
    std::vector<int32_t> sa(text.size());
    InducedSort(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int32_t>(text.size()), 255,
                sa.data());
    return sa;
}

}  // namespace tarvel
