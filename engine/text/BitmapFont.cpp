/*
 * Turns the text of a .fnt file into lookup tables for text layout. Each line is split into a tag
 * and its key=value fields, and the tag decides which table the line fills: line metrics, pages by
 * id, chars by code point or kerning by pair. Input is checked while it is read, so the later
 * queries are plain map lookups that change nothing. The order of lines matters, since a char is
 * checked against the common and page lines read before it.
 */
#include "engine/text/BitmapFont.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {

using Fields = std::map<std::string, std::string>;

// "tag key=value key="quoted value" ..." into the tag and its fields.
std::string splitLine(const std::string& line, Fields& fields) {
    size_t i = 0;
    // A '\r' counts as blank because getline leaves it at the end of a CRLF line.
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    const size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    std::string tag = line.substr(tagStart, i - tagStart);
    // Each turn uses up at least one character, a key's or a stray '=', so the loop ends on
    // malformed lines too. A key without '=' is kept with an empty value, and a repeated key keeps
    // its last value.
    while (true) {
        skipBlanks();
        if (i >= line.size()) break;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                const size_t close = line.find('"', i + 1);
                // Without a closing quote the value runs to the end of the line. Blanks between
                // the quotes stay in the value, which file names may need.
                const size_t end = close == std::string::npos ? line.size() : close;
                value = line.substr(i + 1, end - i - 1);
                i = close == std::string::npos ? line.size() : close + 1;
            } else {
                const size_t valueStart = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        if (!key.empty()) fields[key] = value;
    }
    return tag;
}

// The integer field, or fallback when absent or not a number in the int range.
long long intField(const Fields& fields, const char* key, long long fallback = 0) {
    auto found = fields.find(key);
    if (found == fields.end()) return fallback;
    // strtoll reports overflow through errno, which it does not reset on success, so it is cleared
    // first. Leading digits are enough: 12abc gives 12, while an empty value leaves end at the
    // start and gives the fallback. The int limits let callers cast the result to int without
    // loss.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(found->second.c_str(), &end, 10);
    if (end == found->second.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return fallback;
    return value;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

BitmapFont* BitmapFont::create(const std::string& fntFile) {
    const Data data = FileUtils::getInstance()->getDataFromFile(fntFile);
    if (data.isNull()) {
        log::error("bitmap font %s: missing or empty", fntFile.c_str());
        return nullptr;
    }
    BitmapFont* font = createWithText(data.toString(), folderOf(fntFile), fntFile);
    // Set only here, so a font made directly from text has an empty file name.
    if (font) font->_file = fntFile;
    return font;
}

BitmapFont* BitmapFont::createWithText(const std::string& text, const std::string& folder, const std::string& source) {
    auto* font = new BitmapFont();
    if (font->parse(text, folder, source)) {
        font->autorelease();
        return font;
    }
    delete font;
    return nullptr;
}

bool BitmapFont::parse(const std::string& text, const std::string& folder, const std::string& source) {
    std::istringstream lines(text);
    std::string line;
    bool haveCommon = false;
    while (std::getline(lines, line)) {
        Fields fields;
        const std::string tag = splitLine(line, fields);
        if (tag == "common") {
            haveCommon = true;
            _lineHeight = static_cast<float>(intField(fields, "lineHeight"));
            _base = static_cast<float>(intField(fields, "base"));
            _pageWidth = static_cast<int>(intField(fields, "scaleW"));
            _pageHeight = static_cast<int>(intField(fields, "scaleH"));
        } else if (tag == "page") {
            auto file = fields.find("file");
            if (file != fields.end() && !file->second.empty()) {
                // A page line without an id is stored as page 0, the same page a char without a
                // page field asks for. A repeated id replaces the earlier path.
                _pages[static_cast<int>(intField(fields, "id"))] = folder + file->second;
            }
        } else if (tag == "char") {
            addChar(fields, source);
        } else if (tag == "kerning") {
            // The fallback of -1 marks a missing code, so a pair lacking either side is skipped
            // instead of being stored under code point 0.
            const long long first = intField(fields, "first", -1), second = intField(fields, "second", -1);
            if (first >= 0 && second >= 0) {
                _kerning[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] =
                    static_cast<float>(intField(fields, "amount"));
            }
        }
    }
    // An absent or unreadable lineHeight was read as 0, so it fails here too. Tables filled by
    // then go away with the font, which createWithText deletes.
    if (!haveCommon || _pages.empty() || _lineHeight <= 0) {
        log::error("bitmap font %s: no common line, no page or no line height", source.c_str());
        return false;
    }
    return true;
}

void BitmapFont::addChar(const Fields& fields, const std::string& source) {
    const long long id = intField(fields, "id", -1);
    const long long x = intField(fields, "x"), y = intField(fields, "y");
    const long long width = intField(fields, "width"), height = intField(fields, "height");
    const int page = static_cast<int>(intField(fields, "page"));
    // The sums are made in long long, where two values of int range cannot overflow. On a page 256
    // wide, x 250 with width 6 just fits and width 7 does not. An empty rectangle inside the page
    // passes, so a blank that only advances the pen is kept.
    const bool outsidePage = x < 0 || y < 0 || width < 0 || height < 0 || (_pageWidth > 0 && x + width > _pageWidth) ||
                             (_pageHeight > 0 && y + height > _pageHeight);
    // Pages are declared before the chars in every file this reads; a char of an unknown
    // page could not be drawn.
    if (id < 0 || id > 0x10FFFF || outsidePage || _pages.count(page) == 0) {
        log::error("bitmap font %s: char %lld dropped (outside its page or unknown page)", source.c_str(), id);
        return;
    }
    Char entry;
    entry.rect =
        Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
    entry.xOffset = static_cast<float>(intField(fields, "xoffset"));
    entry.yOffset = static_cast<float>(intField(fields, "yoffset"));
    entry.xAdvance = static_cast<float>(intField(fields, "xadvance"));
    entry.page = page;
    _chars[static_cast<char32_t>(id)] = entry;
}

const BitmapFont::Char* BitmapFont::getChar(char32_t code) const {
    auto found = _chars.find(code);
    return found == _chars.end() ? nullptr : &found->second;
}

bool BitmapFont::getGlyphMetrics(char32_t code, GlyphMetrics* out) {
    const Char* entry = getChar(code);
    if (!entry) return false;
    // The box is relative to the baseline with y up, so the downward yOffset is subtracted from
    // _base. Base 26, yOffset 12 and height 20 give a bottom of -6: the picture reaches 6 pixels
    // below the baseline.
    out->advance = entry->xAdvance;
    // yOffset is from the line's top down to the picture's top.
    out->box = Rect(entry->xOffset, _base - entry->yOffset - entry->rect.size.height, entry->rect.size.width,
                    entry->rect.size.height);
    return true;
}

// The pair is ordered: an entry for A then V does not answer V then A.
float BitmapFont::getKerning(char32_t left, char32_t right) {
    auto found = _kerning.find({left, right});
    return found == _kerning.end() ? 0.0f : found->second;
}

}  // namespace engine
