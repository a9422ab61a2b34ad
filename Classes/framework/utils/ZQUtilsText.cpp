// Numbered file names, dates, text search and the small text formats of the data files.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

using zq_detail::text;

namespace {

// The printf format "%%%02dd" made of a digit count: "%0<n>d" (zeros) for 0 to 9, "%<n>d"
// (spaces) from 10 on, "%-<n>d" (trailing spaces) for negative counts.
std::string padded(int number, int digits) {
    std::string out = std::to_string(number);
    const size_t width = static_cast<size_t>(std::labs(static_cast<long>(digits)));
    // A number longer than the width is kept whole: 1234 with 3 digits stays "1234".
    if (out.size() >= width) return out;
    const size_t fill = width - out.size();
    if (digits < 0) return out.append(fill, ' ');
    // The inner "%02d" writes 3 as "03", which carries the zero flag, but 12 as "12", which does
    // not; hence zeros below 10 and spaces from there on.
    if (digits >= 10) return out.insert(0, fill, ' ');
    // Zeros go after the minus sign: -7 with 3 digits becomes "-07".
    return out.insert(number < 0 ? 1 : 0, fill, '0');
}

std::string localTime(const char* format) {
    const time_t seconds = static_cast<time_t>(engine::Clock::instance().wallClockSeconds());
    struct tm parts;
    localtime_r(&seconds, &parts);
    char buffer[64];
    // strftime returns 0 when the result does not fit, which would give an empty string; the two
    // formats used here need at most 14 characters in ordinary years.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &parts);
    return std::string(buffer, n);
}

}  // namespace

// Numbers run upwards from first: count 3 and first 5 with 2 digits give 05, 06 and 07. A count of
// 0 or less gives an empty list.
std::vector<std::string> ZQUtils::createFileList(const char* prefix, int count, int first, int digits) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(createFileName(prefix, first + i, digits));
    return names;
}

std::string ZQUtils::createFileName(const char* prefix, int number, int digits, const char* extension) {
    // A null extension means ".png", while an empty one adds nothing.
    return text(prefix) + padded(number, digits) + (extension ? extension : ".png");
}

std::string ZQUtils::createFileNameSuffix(const char* prefix, int a, int b, int digits) {
    return text(prefix) + padded(a, digits) + "-" + padded(b, digits) + ".png";
}

void ZQUtils::stringAddInt(std::string& text, int number, int digits) { text += padded(number, digits); }

std::string ZQUtils::stringAddInt(const char* text, int number, int digits) {
    // The parameter named text hides the imported helper, so the helper needs its full name here.
    std::string out = zq_detail::text(text);
    stringAddInt(out, number, digits);
    return out;
}

std::string ZQUtils::getSystemYMDHMS() { return localTime("%Y%m%d%H%M%S"); }

std::string ZQUtils::getSystemYMD() { return localTime("%Y%m%d"); }

bool ZQUtils::equals(const std::string& a, const char* b) { return a == text(b); }

// One side becomes a std::string so that the characters are compared and not the pointers.
bool ZQUtils::equals(const char* a, const char* b) { return std::string(text(a)) == text(b); }

bool ZQUtils::startWith(const std::string& text, const char* prefix) {
    const std::string start = zq_detail::text(prefix);
    // A text shorter than the prefix compares as different, and an empty prefix matches.
    return text.compare(0, start.size(), start) == 0;
}

bool ZQUtils::startWith(const char* text, const char* prefix) { return startWith(std::string(zq_detail::text(text)), prefix); }

bool ZQUtils::endWith(const std::string& text, const char* suffix) {
    const std::string end = zq_detail::text(suffix);
    // The size check comes first, because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return end.size() <= text.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool ZQUtils::endWith(const char* text, const char* suffix) { return endWith(std::string(zq_detail::text(text)), suffix); }

bool ZQUtils::replace(std::string& text, const char* from, const char* to) {
    const std::string what = zq_detail::text(from);
    // Replaces the first occurrence alone. An empty search text would match at position 0, so it
    // is treated as not found.
    const size_t at = what.empty() ? std::string::npos : text.find(what);
    if (at == std::string::npos) return false;
    text.replace(at, what.size(), zq_detail::text(to));
    return true;
}

std::string ZQUtils::replace(const char* text, const char* from, const char* to) {
    std::string out = zq_detail::text(text);
    replace(out, from, to);
    return out;
}

bool ZQUtils::replaceAll(std::string& text, const char* from, const char* to) {
    const std::string what = zq_detail::text(from);
    const std::string with = zq_detail::text(to);
    // An empty search text would be found again at each step and the loop would not end.
    if (what.empty()) return true;
    // The search goes on behind the inserted text, so replacing "a" with "aa" does not work on its
    // own output.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return true;
}

std::string ZQUtils::replaceAll(const char* text, const char* from, const char* to) {
    std::string out = zq_detail::text(text);
    replaceAll(out, from, to);
    return out;
}

// Appends to out without clearing it. A run of separators counts as one, a leading one yields an
// empty first piece and a trailing one yields nothing: ",a,,b," split at "," gives "", "a" and
// "b".
void ZQUtils::split(const std::string& text, const char* separators, std::vector<std::string>& out) {
    const char* set = zq_detail::text(separators);
    size_t pos = 0;
    while (true) {
        const size_t at = text.find_first_of(set, pos);
        if (at == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, at - pos));
        pos = text.find_first_not_of(set, at);
        if (pos == std::string::npos) return;
    }
}

void ZQUtils::split(const char* text, const char* separators, std::vector<std::string>& out) {
    split(std::string(zq_detail::text(text)), separators, out);
}

void ZQUtils::parsePositionCString(const char* text, float& x, float& y) {
    parsePositionString(zq_detail::text(text), x, y);
}

void ZQUtils::parsePositionString(const std::string& text, float& x, float& y) {
    const size_t comma = text.find(',');
    // Without a comma, x and y keep the values the caller gave them.
    if (comma == std::string::npos) return;
    const size_t yEnd = text.size() - 1;  // the closing character is dropped
    // The first and last characters are taken as brackets and dropped: "{12,34}" has its comma at
    // 3, so x is "12" and y is "34". An empty part reads as 0.
    const std::string xText = comma > 1 ? text.substr(1, comma - 1) : std::string();
    const std::string yText = yEnd > comma + 1 ? text.substr(comma + 1, yEnd - comma - 1) : std::string();
    x = static_cast<float>(std::atof(xText.c_str()));
    y = static_cast<float>(std::atof(yText.c_str()));
}

engine::Color3B ZQUtils::parseColorString(const std::string& text) {
    const size_t first = text.find('|');
    const size_t second = first == std::string::npos ? first : text.find('|', first + 1);
    // Fewer than two bars give black; "255|128|0" gives 255, 128 and 0.
    if (second == std::string::npos) return engine::Color3B::BLACK;
    auto part = [&](size_t from, size_t to) {
        // The cast keeps the low eight bits, so 300 would become 44; values should lie between 0
        // and 255.
        return static_cast<uint8_t>(zq_detail::leadingInt(text.substr(from, to - from)));
    };
    return {part(0, first), part(first + 1, second), part(second + 1, text.size())};
}

void ZQUtils::parseIntString(const char* text, std::vector<int>& out) {
    const std::string list = zq_detail::text(text);
    if (list.empty()) return;
    size_t start = 0;
    size_t end = list.find(',', 1);
    while (true) {
        // For "10,20" the first piece ends at 2 and gives 10; then no comma is left, and npos as
        // the length takes the rest, 20. Numbers are appended to out.
        out.push_back(zq_detail::leadingInt(list.substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos) return;
        start = end + 1;
        end = list.find(',', end + 2);
    }
}

void ZQUtils::randomize() {
    // The seed has a resolution of one second, so two calls within the same second start the same
    // sequence.
    engine::random::seed(static_cast<uint32_t>(engine::Clock::instance().wallClockSeconds()));
}

// Zero is caught first, because a remainder by 0 is undefined.
int ZQUtils::randomInt(int n) { return n == 0 ? 0 : engine::random::rand() % n; }
