/*
 * Converts table cell texts to int, float and bool. toInt and toBool share one digit scanner,
 * which records what it saw and leaves the verdict to its caller, while toFloat relies on strtod.
 * A failed conversion gives 0 and is written to the optional problem pointer; success does not
 * write it, so callers start it at None.
 */
#include "config/CellValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace cell_value {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct LeadingInteger {
    bool hasDigits = false;
    bool overflow = false;
    bool nonZero = false;
    int64_t value = 0;
};

// The integer at the start of the text as atoi finds it, without its undefined overflow.
LeadingInteger readLeadingInteger(const char* p) {
    LeadingInteger out;
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    // One above the int maximum, 2147483648, so that the digits of "-2147483648" pass before the
    // sign is applied; the range test after the loop catches the positive case.
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; isDigit(*p); ++p) {
        out.hasDigits = true;
        out.nonZero = out.nonZero || *p != '0';
        // Accumulation stops after the first excess, so the 64-bit value cannot overflow however
        // many digits follow.
        if (!out.overflow) {
            out.value = out.value * 10 + (*p - '0');
            out.overflow = out.value > limit;
        }
    }
    if (negative) out.value = -out.value;
    if (out.value > std::numeric_limits<int32_t>::max() || out.value < std::numeric_limits<int32_t>::min()) {
        out.overflow = true;
    }
    return out;
}

void report(Problem* problem, Problem found) {
    if (problem) *problem = found;
}

}  // namespace

int toInt(const char* text, Problem* problem) {
    if (!text || !*text) return 0;
    LeadingInteger n = readLeadingInteger(text);
    if (!n.hasDigits) {
        report(problem, Problem::NotANumber);
        return 0;
    }
    if (n.overflow) {
        report(problem, Problem::OutOfRange);
        return 0;
    }
    return static_cast<int>(n.value);
}

float toFloat(const char* text, Problem* problem) {
    if (!text || !*text) return 0.0f;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text) {
        report(problem, Problem::NotANumber);
        return 0.0f;
    }
    // Tested before narrowing, because converting a double beyond the float range is undefined.
    // "inf", "nan" and "1e999" end here too.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        report(problem, Problem::OutOfRange);
        return 0.0f;
    }
    return static_cast<float>(value);
}

bool toBool(const char* text) {
    if (!text || !*text) return false;
    if (std::strcmp(text, "true") == 0) return true;
    // Uses the digits seen and not the value: "99999999999" is true although toInt gives 0, and
    // "0.5" stops at the point and is false.
    return readLeadingInteger(text).nonZero;
}

const char* describe(Problem problem) {
    switch (problem) {
        case Problem::NotANumber:
            return "is not a number";
        case Problem::OutOfRange:
            return "is out of range";
        case Problem::None:
            break;
    }
    return "is sound";
}

}  // namespace cell_value
