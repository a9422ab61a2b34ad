/*
 * Converts a nail design between its record and a one-line text. The text has eight groups joined
 * by "|", the per-finger groups end each entry with ";", and a decoration entry is itself a list
 * of "@"-ended items with "_" between their parts. Writing refuses values that hold a separator of
 * an outer level, since one such byte would shift everything after it. Reading is lenient: missing
 * entries become empty, unreadable numbers become 0, and a text with too few groups gives a
 * default record.
 */
#include "game/nail/ChapterSaveObj.h"

#include "engine/platform/FileUtils.h"
#include "framework/utils/GameLog.h"
#include "utils/StringUtils4Me.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace morvaxen_Nail {

namespace {

// Skin and nail shape take one group each, and the other six hold one entry per finger.
constexpr int kGroupCount = 8;
// Separators that an id entry must not hold (it is split on all four somewhere).
constexpr const char* kIdSeparators = "|;_@";
// Separators that a decoration list entry must not hold (its own "_" and "@" are its items).
constexpr const char* kListSeparators = "|;";

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The longest value, -2147483648, takes 11 characters, so the buffer cannot run short and the
// result needs no error check.
void appendInt(std::string& out, int32_t value) {
    char buffer[16];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

// Whether text holds one of the bytes of set: the set as one 256-bit mask, then one test a
// byte (find_first_of searches the whole set for every byte of the text).
bool holdsAnyOf(const std::string& text, const char* set) {
    uint64_t mask[4] = {0, 0, 0, 0};
    for (const char* s = set; *s; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        // The upper two bits of the byte pick the word and the lower six the bit: "|" is 124, so
        // it sets bit 60 of word 1. The unsigned cast matters, as a negative char would index
        // outside the mask.
        mask[c >> 6] |= uint64_t(1) << (c & 63);
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((mask[c >> 6] >> (c & 63)) & 1) return true;
    }
    return false;
}

// Returns a reference, either to the caller's value or to the static empty string, which is static
// so that the reference stays valid after the return.
const std::string& checkedEntry(const std::string& value, const char* forbidden, const char* group, int finger) {
    static const std::string kEmpty;
    if (!holdsAnyOf(value, forbidden)) return value;
    game_log::error("getStringFromChapterSaveObj",
                    std::string("entry holds a separator, written empty: ") + group + " of finger " +
                        std::to_string(finger));
    return kEmpty;
}

void appendIdGroup(std::string& out, const std::string (&values)[kFingerCount], const char* forbidden,
                   const char* group) {
    // The ";" follows every entry, also an empty one, so an entry's position alone tells its
    // finger.
    for (int finger = 0; finger < kFingerCount; ++finger) {
        out += checkedEntry(values[finger], forbidden, group, finger);
        out += ';';
    }
}

}  // namespace

std::string formatDesignNumber(double value) {
    if (!std::isfinite(value)) {
        game_log::error("formatDesignNumber", "number is not finite, written as 0");
        return "0";
    }
    char buffer[32];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// Reads as far as the digits go, without failing: "12ab" gives 12, and "abc" or an empty text
// gives 0.
int32_t readDesignInt(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && isCSpace(text[at])) ++at;
    bool negative = false;
    // One sign is consumed, whichever it is; a second one is no digit, so "+-5" reads as 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Clamping after every digit keeps the 64-bit value from overflowing on long input. The
        // limit is one above INT_MAX so that "-2147483648" still reads exactly, while "2147483648"
        // is cut to 2147483647 below.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int32_t>(value);
}

// Spaces and the sign are handled by hand because std::from_chars skips no whitespace and accepts
// no leading "+".
float readDesignFloat(const std::string& text) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end && isCSpace(*at)) ++at;
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    double value = 0.0;
    std::from_chars_result result{at, std::errc()};
    // The prefix is stepped over since from_chars expects bare hex digits: "0x1A" reads as 26.
    if (end - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        // atof reads hexadecimal too; "0x" without hex digits reads as the "0" before it.
        result = std::from_chars(at + 2, end, value, std::chars_format::hex);
    } else if (at < end && ((*at >= '0' && *at <= '9') || *at == '.')) {
        result = std::from_chars(at, end, value, std::chars_format::general);
    } else {
        return 0.0f;  // no number (also "inf" and "nan", which would not be finite)
    }
    if (result.ec != std::errc()) return 0.0f;  // no digits, or out of the double range
    // A number can fit a double and still be too large for a float: "1e40" turns infinite here and
    // is returned as 0.
    const float narrowed = static_cast<float>(negative ? -value : value);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

// The order of the groups is the format, and getChapterSaveObjByStr() reads them by index, so both
// must change together. No "|" follows the last group.
std::string getStringFromChapterSaveObj(const ChapterSaveObj& record) {
    std::string out;
    out.reserve(96);
    appendInt(out, record.skin);
    out += '|';
    appendInt(out, record.nailShape);
    out += '|';
    appendIdGroup(out, record.nailPolish, kIdSeparators, "polish");
    out += '|';
    appendIdGroup(out, record.patternId, kIdSeparators, "pattern");
    out += '|';
    appendIdGroup(out, record.patternColorId, kIdSeparators, "pattern colour");
    out += '|';
    for (float scale : record.patternScale) {
        out += formatDesignNumber(static_cast<double>(scale));
        out += ';';
    }
    out += '|';
    // Decoration lists may hold "_" and "@", which are their own inner separators; only the two
    // outer ones are refused.
    appendIdGroup(out, record.stickers, kListSeparators, "stickers");
    out += '|';
    appendIdGroup(out, record.jewelrys, kListSeparators, "jewels");
    return out;
}

std::string getStringFromChapterSaveObj(ChapterSaveObj&& record) {
    // The cast to a const reference selects the other overload; passing the record as an rvalue
    // would call this one again without end.
    return getStringFromChapterSaveObj(static_cast<const ChapterSaveObj&>(record));
}

ChapterSaveObj getChapterSaveObjByStr(const std::string& text) {
    ChapterSaveObj record;
    if (text.empty()) return record;
    const std::vector<std::string> groups = StringUtils4Me::split(text, '|');
    // Groups beyond the eighth are ignored.
    if (groups.size() < kGroupCount) {
        game_log::warn("getChapterSaveObjByStr", "design text lacks groups, read as no design");
        return record;
    }
    record.skin = readDesignInt(groups[0]);
    record.nailShape = readDesignInt(groups[1]);
    // Indexed by group number less two. The null in fourth place marks the pattern scales, which
    // are parsed as numbers and not stored as text.
    std::string* const stringGroups[] = {record.nailPolish, record.patternId, record.patternColorId,
                                         nullptr,           record.stickers,  record.jewelrys};
    for (int group = 0; group < kGroupCount - 2; ++group) {
        std::vector<std::string> entries = StringUtils4Me::split(groups[group + 2], ';');
        // Grows a short list but never cuts a long one; the loop stops at the finger count, so
        // surplus entries, such as an empty one after the final ";", are left alone.
        entries.resize(std::max<size_t>(entries.size(), kFingerCount));  // a missing entry reads as empty
        for (int finger = 0; finger < kFingerCount; ++finger) {
            if (stringGroups[group] != nullptr) {
                stringGroups[group][finger] = std::move(entries[finger]);
            } else {
                record.patternScale[finger] = readDesignFloat(entries[finger]);
            }
        }
    }
    return record;
}

ChapterSaveObj createChapterSaveObjByFile(const std::string& folder, const std::string& file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A folder that cannot be made is only logged, and the file is still tried, since its path is
    // passed separately.
    if (!folder.empty() && !files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        game_log::warn("createChapterSaveObjByFile", "cannot make the design folder " + folder);
    }
    if (file.empty() || !files->isFileExist(file)) return ChapterSaveObj();
    std::string line = files->getStringFromFile(file);
    const size_t end = line.find('\n');
    // Only the first line is the design.
    if (end != std::string::npos) line.resize(end);
    return getChapterSaveObjByStr(line);
}

std::vector<DecorationItem> readDecorationList(const std::string& list) {
    std::vector<DecorationItem> items;
    for (const std::string& text : StringUtils4Me::split(list, '@')) {
        const std::vector<std::string> parts = StringUtils4Me::split(text, '_');
        // Parts after the fifth are ignored. A part that is no number does not drop the item; it
        // reads as 0.
        if (parts.size() < 5) {
            game_log::warn("readDecorationList", "decoration item of fewer than five parts skipped: " + text);
            continue;
        }
        DecorationItem item;
        item.goodsId = parts[0];
        item.scale = readDesignFloat(parts[1]);
        item.rotation = readDesignFloat(parts[2]);
        item.x = readDesignFloat(parts[3]);
        item.y = readDesignFloat(parts[4]);
        items.push_back(std::move(item));
    }
    return items;
}

// Writes the parts in the order readDecorationList() takes them, scale before rotation: goods "77"
// with scale 0.5, rotation 90 and position (10, 20) appends "77_0.5_90_10_20@".
bool appendDecorationItem(std::string& list, const std::string& goodsId, float scale, float rotation, float x,
                          float y) {
    // Tested before anything is appended, so on false the list is unchanged.
    if (holdsAnyOf(goodsId, kIdSeparators)) {
        game_log::error("appendDecorationItem", "decoration goods id holds a separator, left out: " + goodsId);
        return false;
    }
    list += goodsId;
    for (float value : {scale, rotation, x, y}) {
        list += '_';
        list += formatDesignNumber(static_cast<double>(value));
    }
    list += '@';
    return true;
}

}  // namespace morvaxen_Nail
