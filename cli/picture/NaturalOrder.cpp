#include "cli/picture/NaturalOrder.h"

namespace quorlan::cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits from `at`.
size_t DigitsEnd(const std::string& text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// The first significant digit of the run [at, end); its last when all are zeros.
size_t SignificantStart(const std::string& text, size_t at, size_t end) {
    while (at + 1 < end && text[at] == '0') ++at;
    return at;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const size_t aEnd = DigitsEnd(a, i), bEnd = DigitsEnd(b, j);
            const size_t aStart = SignificantStart(a, i, aEnd), bStart = SignificantStart(b, j, bEnd);
            // Without leading zeros, a longer number is a larger one.
            if (aEnd - aStart != bEnd - bStart) return aEnd - aStart < bEnd - bStart;
            const int order = a.compare(aStart, aEnd - aStart, b, bStart, bEnd - bStart);
            if (order != 0) return order < 0;
            i = aEnd;
            j = bEnd;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    return a < b;
}

}  // namespace quorlan::cli
