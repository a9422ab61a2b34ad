// The last screenshot: captured from a node or taken from a file, shown again as a texture,
// saved to a file or into the device's photo album.
#include "framework/paint/ZQGraphics.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <string>

using engine::Image;
using engine::Node;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;
using zq_detail::text;

namespace {

// All captured images share this one cache key, so the old texture has to be removed before the
// next capture is added.
constexpr const char* kScreenShotKey = "_K_ZQ_SC";

// At most one of the two is in use.
struct LastScreenShot {
    RefPtr<Image> image;
    std::string file;
};

LastScreenShot& lastShot() {
    static LastScreenShot shot;
    return shot;
}

// Lets nodes ask about a capture while they are being drawn. Only capturing is reset afterwards;
// the other two keep the values of the last capture.
struct CaptureState {
    bool capturing = false;
    bool frameSize = false;
    Vec2 nodePosition;
};

CaptureState& captureState() {
    static CaptureState state;
    return state;
}

// What a capture changes on the node, put back afterwards.
struct Placement {
    explicit Placement(const Node* node)
        : scaleX(node->getScaleX()),
          scaleY(node->getScaleY()),
          position(node->getPosition()),
          anchor(node->getAnchorPoint()) {}

    void restore(Node* node) const {
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
    }

    float scaleX;
    float scaleY;
    Vec2 position;
    Vec2 anchor;
};

// Makes the image (adopted) the last screenshot; its cached texture. Without an image the
// last screenshot is released all the same.
Texture2D* keepImage(const char* function, Image* image) {
    // Must come before the new image is stored: it clears both the kept image and the texture
    // under the shared key, which would otherwise still show the old picture.
    ZQUtils::releaseLastScreenShot();
    if (!image) {
        game_log::error(function, "nothing was rendered");
        return nullptr;
    }
    // Takes over the caller's reference, so the caller must not release the image.
    lastShot().image = RefPtr<Image>::adopt(image);
    return TextureCache::getInstance()->addImage(image, kScreenShotKey);
}

// Draws the node into a new render texture of the size; the image read back, upright (owned
// by the caller), or null.
Image* renderNode(Node* node, int width, int height) {
    RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(
        width, height, Texture2D::PixelFormat::RGBA8888, engine::RenderTexture::kDepth24Stencil8);
    if (!target) return nullptr;
    target->beginWithClear(0, 0, 0, 0);
    // The node draws in its own space, whatever its parent does.
    node->visit(engine::Renderer::current(), engine::Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    target->end();
    // Visiting the node only queues draw commands. They have to be executed here, before newImage
    // reads the pixels back.
    engine::Renderer::current()->render();
    return target->newImage(true);
}

// Copies the file's bytes to a temporary file beside to, then renames it over to.
bool copyWhole(const std::string& from, const std::string& to) {
    // The temporary file lies in the target's folder, so the rename stays on one file system. A
    // failed copy leaves an existing target as it was.
    const std::string partial = to + ".part";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (ZQUtils::copyFile(from.c_str(), partial.c_str()) && files->renameFile(partial, to)) return true;
    // Reached when either the copy or the rename failed, so no partial file is left behind.
    files->removeFile(partial);
    return false;
}

bool saveImage(Image* image, const std::string& path, bool jpg, bool unpremultiply) {
    if (!unpremultiply) return image->saveToFile(path, jpg);
    // The kept image stays premultiplied, so that every save starts from the capture.
    auto straight = RefPtr<Image>::adopt(new Image());
    if (!straight->initWithRawData(image->getData(), image->getDataLen(), image->getWidth(), image->getHeight()))
        return false;
    ZQGraphics::unblendAlpha(straight.get());
    return straight->saveToFile(path, jpg);
}

bool saveFile(const std::string& file, const std::string& path, bool jpg) {
    const std::string source = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (source.empty()) return false;
    // Only a .png wanted as a JPG is decoded and encoded again; otherwise the bytes are copied
    // unchanged.
    if (jpg && ZQUtils::endWith(file, ".png")) {
        Image image;
        return image.initWithImageFile(source) && image.saveToFile(path, true);
    }
    return copyWhole(source, path);
}

}  // namespace

// The empty rect has width 0, which the other overload takes as the whole visible area.
Texture2D* ZQUtils::captureScreen(Node* node, bool frameSize) { return captureScreen(node, engine::Rect(), frameSize); }

Texture2D* ZQUtils::captureScreen(Node* node, const engine::Rect& area, bool frameSize) {
    if (!node) {
        game_log::error(__func__, "no node to capture");
        return nullptr;
    }
    engine::Director* director = engine::Director::getInstance();
    // Only the width decides: an area of width 0 is replaced by the visible rect, whatever its
    // origin and height.
    engine::Rect rect = area.size.width == 0 ? director->getVisibleRect() : area;
    Vec2 scale(1, 1);
    const engine::View* view = director->getOpenGLView();
    // With frameSize the picture is enlarged by the view's scale. At scale 2 an area at (100, 50)
    // of 200 x 100 gives a 400 x 200 texture, with the node moved to (-200, -100). Without a view
    // the scale stays 1.
    if (frameSize && view) scale = Vec2(view->getScaleX(), view->getScaleY());

    // Has to be read before the lines below change the node.
    const Placement placement(node);
    rect.size.width *= scale.x;
    rect.size.height *= scale.y;
    node->setScaleX(placement.scaleX * scale.x);
    node->setScaleY(placement.scaleY * scale.y);
    // With the anchor at the corner, scaling starts from the node's origin, and the position below
    // brings the area's corner to the corner of the texture.
    node->setAnchorPoint(Vec2::ZERO);
    node->setPosition(Vec2(-rect.origin.x * scale.x, -rect.origin.y * scale.y));

    CaptureState& state = captureState();
    // Set before drawing, so that nodes visited by renderNode see the capture and the moved
    // position.
    state = CaptureState{true, frameSize, node->getPosition()};
    // Gives parallax nodes the opposite of the capture's shift while they are visited; it is set
    // back to zero below.
    engine::ParallaxNode::setVisitOffset(-node->getPosition());
    // The casts cut off fractions: a width of 100.7 gives 100 pixels.
    Image* image = renderNode(node, static_cast<int>(rect.size.width), static_cast<int>(rect.size.height));
    // Nothing returns between the change and this line, so the node is put back even when
    // rendering gave no image.
    placement.restore(node);
    state.capturing = false;
    engine::ParallaxNode::setVisitOffset(Vec2::ZERO);
    return keepImage(__func__, image);
}

Texture2D* ZQUtils::captureScreenFromRender(engine::RenderTexture* target) {
    // A null target counts as a failed capture: keepImage still releases the last screenshot, logs
    // and returns null.
    return keepImage(__func__, target ? target->newImage(true) : nullptr);
}

Texture2D* ZQUtils::captureScreenFromFile(const char* file) {
    // Released before loading, so after a failed load there is no last screenshot at all. The file
    // name is remembered only once its texture exists.
    releaseLastScreenShot();
    Texture2D* texture = TextureCache::getInstance()->addImage(text(file));
    if (!texture) {
        game_log::error(__func__, std::string("cannot load ") + text(file));
        return nullptr;
    }
    lastShot().file = text(file);
    return texture;
}

Texture2D* ZQUtils::getLastScreenShotTexture() {
    const LastScreenShot& shot = lastShot();
    TextureCache* cache = TextureCache::getInstance();
    if (shot.image) {
        // A purge of unused textures may have dropped it: the kept image makes it again.
        Texture2D* texture = cache->getTextureForKey(kScreenShotKey);
        return texture ? texture : cache->addImage(shot.image.get(), kScreenShotKey);
    }
    // For a screenshot from a file the cache is asked by name again, which reloads the file if its
    // texture was purged.
    return shot.file.empty() ? nullptr : cache->addImage(shot.file);
}

// Null when the last screenshot came from a file. The pointer is borrowed: the next capture or
// release may free the image.
Image* ZQUtils::getLastScreenShotImage() { return lastShot().image.get(); }

void ZQUtils::releaseLastScreenShot() {
    LastScreenShot& shot = lastShot();
    TextureCache* cache = TextureCache::getInstance();
    shot.image = nullptr;
    cache->removeTextureForKey(kScreenShotKey);
    if (shot.file.empty()) return;
    // The cache keeps file textures under their full path, so the short name is resolved first.
    // With the texture removed, a file rewritten under the same name is read anew next time.
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(shot.file);
    if (!fullPath.empty()) cache->removeTextureForKey(fullPath);
    shot.file.clear();
}

bool ZQUtils::saveLastScreenShot(const char* path, bool jpg, bool unpremultiply) {
    const LastScreenShot& shot = lastShot();
    bool saved = false;
    if (shot.image) saved = saveImage(shot.image.get(), text(path), jpg, unpremultiply);
    else if (!shot.file.empty()) saved = saveFile(shot.file, text(path), jpg);
    else return false;
    // Only a failed save is logged; having no screenshot returns false above without a message.
    if (!saved) game_log::error(__func__, std::string("cannot save the screenshot to ") + text(path));
    return saved;
}

// The name is fixed, so each save overwrites the earlier one of the same format. Returns the path,
// or "" on failure.
std::string ZQUtils::saveLastScreenShot(bool jpg, bool unpremultiply) {
    std::string folder = getTemporaryFolderPath();
    if (folder.empty()) {
        game_log::error(__func__, "the shell gave no temporary folder");
        return "";
    }
    if (folder.back() != '/') folder += '/';
    const std::string path = folder + "screenshot" + (jpg ? ".jpg" : ".png");
    return saveLastScreenShot(path.c_str(), jpg, unpremultiply) ? path : "";
}

bool ZQUtils::saveLastScreenShotToSystemAlbum(const char* name, bool jpg, bool unpremultiply) {
    std::string path = callaction_retstr(5, name);
    if (path.empty()) {
        game_log::error(__func__, "the shell gave no album folder");
        return false;
    }
    if (path.back() != '/') path += '/';
    std::string fileName = text(name);
    // Slashes are taken out so that the name cannot add a folder level: "a/b" becomes "ab".
    fileName.erase(std::remove(fileName.begin(), fileName.end(), '/'), fileName.end());
    path += fileName + getSystemYMDHMS() + (jpg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path.c_str(), jpg, unpremultiply)) return false;
    // The shell is told only after the file has been written completely; a failed save returns
    // before this.
    callaction_void(17, path.c_str());
    callaction_void(34, "");
    return true;
}

bool ZQUtils::isCapturingScreen() { return captureState().capturing; }

bool ZQUtils::isCaptureFrameSize() { return captureState().frameSize; }

Vec2 ZQUtils::getCaptureNodePosition() { return captureState().nodePosition; }
