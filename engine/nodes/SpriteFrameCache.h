#pragma once
// Sprite frames by name (main thread), most of them read from sprite sheets.
//
// A sheet is a property list with a "frames" dictionary, one entry per frame name:
//   "frame"       "{{x,y},{w,h}}"  the rectangle in the sheet's picture (pixels, from the
//                                  top-left); w and h as the frame shows, before rotation
//   "offset"      "{x,y}"          the trimmed picture's centre from the original's centre
//   "rotated"     true/false       stored turned 90 degrees clockwise
//   "sourceSize"  "{w,h}"          the original (untrimmed) size
// and a "metadata" dictionary whose "textureFileName" names the picture, relative to the
// sheet's folder; without it the sheet's name with ".png" in place of ".plist" is used.
// A frame without "frame" is skipped (logged); a missing "sourceSize" means the frame's size.
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/nodes/SpriteFrame.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds the sheet's frames (a frame name already present is replaced). False when the
    // sheet or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return _frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames nothing else holds.
    void removeUnusedSpriteFrames();

private:
    SpriteFrameCache() = default;
    bool addFrames(const std::string& plist, const ValueMap& sheet, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::set<std::string> _loadedSheets;
};

}  // namespace engine
