#pragma once
// Texture atlases of skeletons: pages (one picture each) and named regions on them.
//
// Text format (one entry per line, a carriage return before the line feed is dropped, the
// last line needs no line feed):
//
//   <page file name>          first non-empty line of the text, or the first after an empty line
//   size: 64, 32              page keys: size, format, filter, repeat (others ignored)
//   <region name>             a line without "key:" names a region of the current page
//     rotate: false           region keys: rotate, xy, size, orig, offset, index
//     xy: 0, 0                (others ignored; values may be negative and have decimals)
//     size: 64, 32
//     orig: 64, 32            default: size
//     offset: 0, 0            default: 0, 0
//     index: -1
//
// A rotated region lies turned by 90 degrees in the page and covers size.height x size.width
// pixels there. Texture coordinates are the region's page rectangle over the page's pixel
// size; the page size is the one of its texture when the page loader found one, else the
// "size:" line.
//
// Files come from outside (hot updates replace them): a malformed number (not a number, not
// finite, beyond a million, a missing component) rejects the text with an error, never a
// crash.
//
// Loading keeps no global state, so atlases may be read on several threads at once. The
// page loader (AtlasPageLoader) gives each page its texture.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AtlasPage {
    std::string name;        // as written in the atlas
    std::string path;        // directory + name: what the page loader loads
    std::string format;      // "RGBA8888" and the like; informational
    std::string filter;      // "Linear,Linear"; informational
    std::string repeat;      // "none", "x", "y", "xy"; informational
    int width = 0;           // pixel size used for texture coordinates
    int height = 0;
    RefPtr<Texture2D> texture;   // null until found or made
    RefPtr<Image> pendingImage;  // decoded on a worker; its texture is made on the main thread
};

struct AtlasRegion {
    std::string name;
    std::shared_ptr<AtlasPage> page;     // shared with the attachments made on the region
    float x = 0, y = 0;                  // top-left corner in the page, pixels
    float width = 0, height = 0;         // unrotated size
    float originalWidth = 0, originalHeight = 0;
    float offsetX = 0, offsetY = 0;
    bool rotate = false;
    int index = -1;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // page rectangle in texture coordinates

    // The rectangle the region covers in its page: size, turned when rotated.
    float packedWidth() const { return rotate ? height : width; }
    float packedHeight() const { return rotate ? width : height; }
};

// Gives an atlas page its texture and pixel size (TexturePageLoader in SkeletonTextures.h is
// the program's).
class AtlasPageLoader {
public:
    virtual ~AtlasPageLoader() = default;
    // Called once per page while the atlas is read (on the reading thread). May set the
    // page's width and height.
    virtual void load(AtlasPage& page) = 0;
};

class Atlas {
public:
    // Reads the atlas file through FileUtils::getDataFromFile; page paths are taken relative
    // to the file's folder. Null (and the reason in *error) when the file is missing or
    // malformed. Without a loader the pages keep the size of their "size:" line.
    static std::unique_ptr<Atlas> createFromFile(const std::string& file, std::string* error = nullptr,
                                                 AtlasPageLoader* loader = nullptr);
    // Reads atlas text; page paths are dir + name (dir "" leaves the names as they are, a
    // dir without a closing "/" gets one).
    static std::unique_ptr<Atlas> createFromText(const std::string& text, const std::string& dir,
                                                 std::string* error = nullptr, AtlasPageLoader* loader = nullptr);

    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    const std::vector<std::shared_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    // The first region of that name; null when none.
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    Atlas() = default;
    bool parse(const std::string& text, const std::string& dir, std::string* error);
    void updatePageUVs(const AtlasPage& page);

    std::vector<std::shared_ptr<AtlasPage>> _pages;
    std::vector<AtlasRegion> _regions;
};

}  // namespace engine
