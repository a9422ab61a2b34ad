#include "engine/text/FontCache.h"

#include "engine/base/Data.h"
#include "engine/base/Macros.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

const char* const kDebianSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Cache {
    std::string systemFontFile = "fonts/DejaVuSans.ttf";
    std::map<std::string, std::shared_ptr<Data>> files;  // by full path
    std::map<std::tuple<std::string, int, int>, RefPtr<FontFreeType>> faces;
    std::map<std::string, RefPtr<BitmapFont>> bitmapFonts;  // by full path

    // The faces getTTF answered by the name asked for (sizes within the limits), so that a
    // label's font costs one lookup instead of the file lookup and the faces' map. Valid
    // while the file lookups keep their generation; emptied whenever a face leaves.
    struct Asked {
        int size;
        int outlineSize;
        FontFreeType* face;
    };
    std::unordered_map<std::string, std::vector<Asked>> askedFaces;
    uint64_t askedGeneration = 0;
    // The file the system font loads from under that generation ("" until looked up).
    std::string systemFontChoice;

    // Empties the names when the file lookups changed since they were taken.
    void checkGeneration() {
        const uint64_t generation = FileUtils::getInstance()->getLookupGeneration();
        if (generation == askedGeneration) return;
        forgetAsked();
        askedGeneration = generation;
    }
    void forgetAsked() {
        askedFaces.clear();
        systemFontChoice.clear();
    }
};

Cache& cache() {
    ENGINE_ASSERT_MAIN_THREAD();
    static Cache* instance = [] {
        auto* made = new Cache();  // lives as long as the process
        Director::getInstance()->addPurgeHook(made, [] { FontCache::removeUnused(); });
        return made;
    }();
    return *instance;
}

// The bytes of the file found at fullPath, read by the name the caller gave (a relative
// resource root makes found paths relative too).
std::shared_ptr<Data> fileBytes(const std::string& fullPath, const std::string& name) {
    auto& files = cache().files;
    auto found = files.find(fullPath);
    if (found != files.end()) return found->second;
    auto bytes = std::make_shared<Data>(FileUtils::getInstance()->getDataFromFile(name));
    if (bytes->isNull()) return nullptr;
    files.emplace(fullPath, bytes);
    return bytes;
}

template <typename Map>
void dropUnused(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second->getReferenceCount() == 1)
            it = map.erase(it);
        else
            ++it;
    }
}

}  // namespace

FontFreeType* FontCache::getTTF(const std::string& fontFile, int size, int outlineSize) {
    Cache& c = cache();
    c.checkGeneration();
    const int outline = outlineSize > 0 ? outlineSize : 0;
    auto asked = c.askedFaces.find(fontFile);
    if (asked != c.askedFaces.end()) {
        for (const Cache::Asked& entry : asked->second)
            if (entry.size == size && entry.outlineSize == outline) return entry.face;
    }
    const uint64_t generation = c.askedGeneration;
    FontFreeType* face = findOrLoadTTF(fontFile, size, outlineSize);
    // Kept for sizes that needed no clamping (a clamped size logs on every ask) and only
    // while the lookups kept the generation the face was found under.
    if (face && size > 0 && size <= kMaxFontSize && outline <= kMaxOutlineSize &&
        FileUtils::getInstance()->getLookupGeneration() == generation)
        c.askedFaces[fontFile].push_back({size, outline, face});
    return face;
}

FontFreeType* FontCache::findOrLoadTTF(const std::string& fontFile, int size, int outlineSize) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (fullPath.empty()) {
        log::error("font %s: missing", fontFile.c_str());
        return nullptr;
    }
    if (size <= 0) {
        log::error("font %s: size %d is not above 0", fontFile.c_str(), size);
        return nullptr;
    }
    if (size > kMaxFontSize || outlineSize > kMaxOutlineSize) {
        log::warn("font %s: size %d / outline %d clamped to %d / %d", fontFile.c_str(), size, outlineSize,
                  kMaxFontSize, kMaxOutlineSize);
        size = std::min(size, kMaxFontSize);
        outlineSize = std::min(outlineSize, kMaxOutlineSize);
    }
    outlineSize = outlineSize > 0 ? outlineSize : 0;
    const auto key = std::make_tuple(fullPath, size, outlineSize);
    auto& faces = cache().faces;
    auto found = faces.find(key);
    if (found != faces.end()) return found->second.get();
    FontFreeType* font = FontFreeType::create(fullPath, fileBytes(fullPath, fontFile), size, outlineSize);
    if (font) faces.emplace(key, font);
    return font;
}

FontFreeType* FontCache::getSystemFont(int size, int outlineSize) {
    Cache& c = cache();
    c.checkGeneration();
    if (c.systemFontChoice.empty()) {
        const std::string& packed = c.systemFontFile;
        const bool inPack = !FileUtils::getInstance()->fullPathForFilename(packed).empty();
        const std::string choice = inPack ? packed : kDebianSystemFont;
        // A lookup that found nothing is not cached by the file utilities: neither here.
        if (inPack) c.systemFontChoice = choice;
        return getTTF(choice, size, outlineSize);
    }
    return getTTF(c.systemFontChoice, size, outlineSize);
}

BitmapFont* FontCache::getBitmapFont(const std::string& fntFile) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log::error("bitmap font %s: missing", fntFile.c_str());
        return nullptr;
    }
    auto& fonts = cache().bitmapFonts;
    auto found = fonts.find(fullPath);
    if (found != fonts.end()) return found->second.get();
    BitmapFont* font = BitmapFont::create(fntFile);
    if (font) fonts.emplace(fullPath, font);
    return font;
}

bool FontCache::isFontFile(const std::string& fontFile) {
    if (fontFile.empty() || !FileUtils::getInstance()->isFileExist(fontFile)) return false;
    return getTTF(fontFile, 12) != nullptr;
}

void FontCache::setSystemFontFile(const std::string& file) {
    cache().systemFontFile = file;
    cache().systemFontChoice.clear();
}

const std::string& FontCache::getSystemFontFile() { return cache().systemFontFile; }

std::string FontCache::getSystemFontPath() {
    const std::string packed = FileUtils::getInstance()->fullPathForFilename(cache().systemFontFile);
    if (!packed.empty()) return packed;
    return FileUtils::getInstance()->fullPathForFilename(kDebianSystemFont);
}

void FontCache::removeUnused() {
    Cache& c = cache();
    c.forgetAsked();
    dropUnused(c.faces);
    dropUnused(c.bitmapFonts);
    for (auto it = c.files.begin(); it != c.files.end();) {
        if (it->second.use_count() == 1)
            it = c.files.erase(it);
        else
            ++it;
    }
}

void FontCache::removeAll() {
    Cache& c = cache();
    c.forgetAsked();
    c.faces.clear();
    c.bitmapFonts.clear();
    c.files.clear();
}

size_t FontCache::getFontCount() { return cache().faces.size() + cache().bitmapFonts.size(); }

}  // namespace engine
