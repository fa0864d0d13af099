#include "repairs/suffix_array.h"

#include <algorithm>
#include <cstddef>

namespace tarvel {

namespace {

// Induced sorting (SA-IS) of the suffixes of s[0, n) over the symbols
// 0..upper, with a virtual sentinel below every symbol after the last one.
// sa (n entries) is the result and the only large workspace: the reduced
// problem of each level is named and sorted inside it.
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
    const auto symbol = [&](int32_t i) { return static_cast<size_t>(s[i]); };

    // sType[i]: suffix i sorts before suffix i + 1 (the last one sorts after
    // the sentinel). An LMS position starts an S-type run after an L-type one.
    std::vector<uint8_t> sType(static_cast<size_t>(n));
    for (int32_t i = n - 2; i >= 0; --i)
        sType[i] = symbol(i) == symbol(i + 1) ? sType[i + 1] : symbol(i) < symbol(i + 1);
    const auto isLms = [&](int32_t i) { return i > 0 && sType[i] && !sType[i - 1]; };

    // Per symbol: where its bucket starts (its L-type suffixes come first)
    // and where its S-type suffixes start.
    const size_t symbols = static_cast<size_t>(upper) + 1;
    std::vector<int32_t> startL(symbols + 1), startS(symbols + 1), next(symbols + 1);
    for (int32_t i = 0; i < n; ++i) {
        if (!sType[i]) ++startS[symbol(i)];
        else ++startL[symbol(i) + 1];
    }
    for (size_t c = 0; c < symbols; ++c) {
        startS[c] += startL[c];
        startL[c + 1] += startS[c];
    }

    // From the LMS suffixes placed in their buckets: the L-type suffixes left
    // to right, then the S-type ones right to left.
    const auto induce = [&] {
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

    // 1. The LMS suffixes in text order: sorted by their LMS substrings.
    std::fill(sa, sa + n, -1);
    std::copy(startS.begin(), startS.end(), next.begin());
    int32_t m = 0;
    for (int32_t i = 1; i < n; ++i)
        if (isLms(i)) {
            sa[next[symbol(i)]++] = i;
            ++m;
        }
    induce();
    if (m == 0) return;

    // 2. Those in sorted order to the front; each gets a name, equal LMS
    // substrings the same one, kept at m + position / 2 (LMS positions are
    // at least 2 apart, so the slots differ and stay below n).
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i)
        if (isLms(sa[i])) sa[k++] = sa[i];
    std::fill(sa + m, sa + n, -1);
    const auto sameSubstring = [&](int32_t a, int32_t b) {
        for (int32_t d = 0;; ++d) {
            if (a + d == n || b + d == n) return false;  // only one substring meets the sentinel
            if (symbol(a + d) != symbol(b + d) || sType[a + d] != sType[b + d]) return false;
            const bool endA = d > 0 && isLms(a + d), endB = d > 0 && isLms(b + d);
            if (endA || endB) return endA && endB;
        }
    };
    int32_t name = 0;
    for (int32_t i = 0; i < m; ++i) {
        if (i > 0 && !sameSubstring(sa[i - 1], sa[i])) ++name;
        sa[m + sa[i] / 2] = name;
    }
    // The names in text order: the reduced text, at the back of sa.
    for (int32_t i = n - 1, j = n - 1; i >= m; --i)
        if (sa[i] >= 0) sa[j--] = sa[i];
    const int32_t* reduced = sa + n - m;

    // 3. Sort the reduced text into sa[0, m): by recursion while names
    // repeat, else each name is its own rank.
    if (name + 1 < m) {
        InducedSort(reduced, m, name, sa);
    } else {
        for (int32_t i = 0; i < m; ++i) sa[reduced[i]] = i;
    }

    // 4. From ranks in the reduced text back to LMS positions, then place
    // them in sorted order and induce the whole order.
    for (int32_t i = 1, j = n - m; i < n; ++i)
        if (isLms(i)) sa[j++] = i;
    for (int32_t i = 0; i < m; ++i) sa[i] = sa[n - m + sa[i]];
    std::fill(sa + m, sa + n, -1);
    std::copy(startS.begin(), startS.end(), next.begin());
    for (int32_t i = 0; i < m; ++i) ++next[symbol(sa[i])];
    for (int32_t i = m - 1; i >= 0; --i) {
        const int32_t p = sa[i];
        sa[i] = -1;
        sa[--next[symbol(p)]] = p;
    }
    induce();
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
