/*
 * Reads atlas text line by line into pages and regions, then derives the regions' texture
 * coordinates. AtlasParser writes straight into the atlas's vectors, and its state is the page
 * last added, the region being read and whether a page name is due. Once the whole text is
 * accepted, each page goes through the optional loader and then updatePageUVs(), in that order,
 * because the loader may change the page size the coordinates are divided by. Malformed text makes
 * the creating call drop the half-filled atlas and return null.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/platform/FileUtils.h"
#include "engine/skeleton/TextParsing.h"

#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

using skeleton_detail::isSane;

// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view trim(std::string_view s) {
    size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

// "key: value" gives the trimmed key and value; false for a line without a colon.
bool splitKey(std::string_view line, std::string_view* key, std::string_view* value) {
    // Splits at the first colon, so later ones stay in the value. A region name containing a colon
    // would therefore be read as a key.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    *key = trim(line.substr(0, colon));
    *value = trim(line.substr(colon + 1));
    return true;
}

// Reads exactly `count` comma-separated numbers.
bool parseNumbers(std::string_view text, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        size_t comma = text.find(',');
        bool last = i == count - 1;
        // A comma must follow each number but the last. For a count of 2, "64" fails on the first
        // number and "1, 2, 3" on the second.
        if (last != (comma == std::string_view::npos)) return false;
        // Copied into a string because strtod needs a terminating zero, which a view does not
        // have.
        std::string item(trim(text.substr(0, comma)));
        if (item.empty()) return false;
        char* end = nullptr;
        double value = std::strtod(item.c_str(), &end);
        // The whole item must be consumed, so "12px" is refused. strtod also accepts "inf" and
        // "nan", which leaves the range to isSane. On failure, out may be partly written.
        if (end != item.c_str() + item.size() || !isSane(value)) return false;
        out[i] = static_cast<float>(value);
        if (!last) text = text.substr(comma + 1);
    }
    return true;
}

class AtlasParser {
public:
    AtlasParser(std::vector<std::shared_ptr<AtlasPage>>& pages, std::vector<AtlasRegion>& regions, const std::string& dir)
        : _pages(pages), _regions(regions), _dir(dir) {}

    bool parse(std::string_view text, std::string* error) {
        // Starting with true makes the first non-empty line a page, so _pages has an entry before
        // readLine() asks for the last one.
        bool expectPage = true;  // at the start and after an empty line
        while (true) {
            size_t newline = text.find('\n');
            std::string_view line = text.substr(0, newline);
            text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
            ++_lineNumber;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            std::string_view trimmed = trim(line);
            if (trimmed.empty()) {
                expectPage = true;
            } else if (expectPage) {
                beginPage(trimmed);
                expectPage = false;
            } else if (!readLine(trimmed)) {
                if (error) *error = "atlas line " + std::to_string(_lineNumber) + ": malformed \"" +
                                    std::string(trimmed.substr(0, 64)) + "\"";
                return false;
            }
            // Tested after the line is handled, so a last line without a line feed still counts.
            // Empty text passes and gives an atlas without pages.
            if (newline == std::string_view::npos) break;
        }
        // The last region has no following line to close it, so its defaults are filled in here.
        finishRegion();
        return true;
    }

private:
    void beginPage(std::string_view name) {
        finishRegion();
        auto page = std::make_shared<AtlasPage>();
        page->name = std::string(name);
        page->path = _dir + page->name;
        _pages.push_back(std::move(page));
        _region = nullptr;
    }

    bool readLine(std::string_view line) {
        std::string_view key, value;
        if (!splitKey(line, &key, &value)) {
            // Must come before the push_back below, which may move the vector's storage and leave
            // _region pointing to the old place.
            finishRegion();
            AtlasRegion region;
            region.name = std::string(line);
            region.page = _pages.back();
            _regions.push_back(std::move(region));
            _region = &_regions.back();
            _hasOrig = false;
            return true;
        }
        // Keys belong to the page until its first region line, then to the latest region until
        // another page begins.
        return _region ? readRegionKey(key, value) : readPageKey(key, value);
    }

    bool readPageKey(std::string_view key, std::string_view value) {
        AtlasPage& page = *_pages.back();
        if (key == "size") {
            float size[2];
            if (!parseNumbers(value, size, 2) || size[0] < 0 || size[1] < 0) return false;
            // Fractions are cut off, so 64.9 becomes 64.
            page.width = static_cast<int>(size[0]);
            page.height = static_cast<int>(size[1]);
        } else if (key == "format") {
            page.format = std::string(value);
        } else if (key == "filter") {
            page.filter = std::string(value);
        } else if (key == "repeat") {
            page.repeat = std::string(value);
        }
        return true;
    }

    bool readRegionKey(std::string_view key, std::string_view value) {
        AtlasRegion& r = *_region;
        float pair[2];
        if (key == "rotate") {
            // Other values, "270" included, leave the region unrotated.
            r.rotate = value == "true" || value == "90";
            return true;
        }
        if (key == "index") {
            if (!parseNumbers(value, pair, 1)) return false;
            r.index = static_cast<int>(pair[0]);
            return true;
        }
        // Each target is the first of two floats declared next to each other in AtlasRegion, and
        // target[1] writes the second: y after x, height after width. Reordering those members
        // would break this.
        float* target = nullptr;
        if (key == "xy") {
            target = &r.x;
        } else if (key == "size") {
            target = &r.width;
        } else if (key == "orig") {
            target = &r.originalWidth;
            _hasOrig = true;
        } else if (key == "offset") {
            target = &r.offsetX;
        } else {
            return true;  // unknown keys (split, pad, ...) are ignored
        }
        if (!parseNumbers(value, pair, 2)) return false;
        target[0] = pair[0];
        target[1] = pair[1];
        return true;
    }

    void finishRegion() {
        // The default waits until the region is complete because the keys may come in any order,
        // with size possibly the last.
        if (_region && !_hasOrig) {
            _region->originalWidth = _region->width;
            _region->originalHeight = _region->height;
        }
        _region = nullptr;
    }

    std::vector<std::shared_ptr<AtlasPage>>& _pages;
    std::vector<AtlasRegion>& _regions;
    const std::string& _dir;
    AtlasRegion* _region = nullptr;  // the region whose keys are being read
    bool _hasOrig = false;
    int _lineNumber = 0;
};

}  // namespace

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& file, std::string* error, AtlasPageLoader* loader) {
    Data data = FileUtils::getInstance()->getDataFromFile(file);
    if (data.isNull()) {
        if (error) *error = "cannot read atlas file " + file;
        return nullptr;
    }
    return createFromText(data.toString(), skeleton_detail::folderOf(file), error, loader);
}

std::unique_ptr<Atlas> Atlas::createFromText(const std::string& text, const std::string& dir, std::string* error,
                                             AtlasPageLoader* loader) {
    std::unique_ptr<Atlas> atlas(new Atlas());
    std::string folder = dir;
    // The parser joins folder and page name as plain strings, so the slash has to be there
    // already. An empty folder stays empty, as adding one would turn the names into absolute
    // paths.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!atlas->parse(text, folder, error)) return nullptr;
    for (const std::shared_ptr<AtlasPage>& page : atlas->_pages) {
        if (loader) loader->load(*page);
        atlas->updatePageUVs(*page);
    }
    return atlas;
}

Atlas::~Atlas() = default;

bool Atlas::parse(const std::string& text, const std::string& dir, std::string* error) {
    // The parser keeps a reference to dir and to both vectors, so it is used only within this
    // call.
    AtlasParser parser(_pages, _regions, dir);
    return parser.parse(text, error);
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    // A linear search in file order, which is why the first of several equal names wins. The
    // pointer refers to an element of _regions and lives no longer than the atlas.
    for (const AtlasRegion& region : _regions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

void Atlas::updatePageUVs(const AtlasPage& page) {
    float w = page.width > 0 ? static_cast<float>(page.width) : 0.0f;
    float h = page.height > 0 ? static_cast<float>(page.height) : 0.0f;
    for (AtlasRegion& r : _regions) {
        // Pages are matched by identity, not name, so two pages with the same name keep their
        // regions apart.
        if (r.page.get() != &page) continue;
        // A page without a known size gives zero coordinates instead of a division by zero.
        if (w <= 0 || h <= 0) {
            r.u = r.v = r.u2 = r.v2 = 0;
            continue;
        }
        r.u = r.x / w;
        r.v = r.y / h;
        // The packed size accounts for rotation. On a 64 x 32 page, a rotated 16 x 8 region at 8,
        // 0 covers 8 x 16 pixels, so u runs from 0.125 to 0.25 and v from 0 to 0.5.
        r.u2 = (r.x + r.packedWidth()) / w;
        r.v2 = (r.y + r.packedHeight()) / h;
    }
}

}  // namespace engine
