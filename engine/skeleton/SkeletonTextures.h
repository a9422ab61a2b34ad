#pragma once
// Textures of skeleton atlases.
//
// Named-texture registry: textures that exist only in memory can stand in for atlas page
// files. The registry holds a reference to each texture while it is registered; adding
// keeps an existing name's texture. It is guarded by a lock: atlas loads on worker threads
// read it, and a reader gets the texture retained under the lock, so a removal on the main
// thread cannot free it under the reader.
//
// TexturePageLoader gives each atlas page its texture: the registered texture of the page's
// path, else the texture cache's. On the main thread a missing texture is loaded through
// the cache; on a worker the picture is only decoded (no GL there) and kept on the page
// until resolvePageTexture() makes its texture on the main thread, which skeleton nodes do
// before they first draw the page. The page's pixel size is the texture's (or picture's).
// As for every worker lookup in the texture cache, the cache must have been made on the main
// thread before a worker loads.
#include "engine/base/RefPtr.h"
#include "engine/skeleton/Atlas.h"

#include <string>

namespace engine {

class Attachment;
class Image;
class Texture2D;

// False (and the registered texture stays) when the name is taken or the texture is null.
bool _addSlotAttachmentTexture(const char* name, Texture2D* texture);
// The texture registered under the name, retained for the caller; null when none.
RefPtr<Texture2D> _getSlotAttachmentTexture(const char* name);
void _removeSlotAttachmentTexture(const char* name);
void _clearSlotAttachmentTexture();

class TexturePageLoader : public AtlasPageLoader {
public:
    // premultiply: how pictures decoded on a worker treat alpha (the main thread's image
    // switch is read on the main thread only).
    explicit TexturePageLoader(bool premultiply = true) : _premultiply(premultiply) {}
    void load(AtlasPage& page) override;

private:
    bool _premultiply;
};

// Gives a page whose picture was decoded on a worker its texture: the texture cache's one of
// that file when there is one by now, else a new one stored in the cache under the file's
// full path (as the cache's own loads of the file). Main thread only; true when the page has
// a texture afterwards.
bool resolvePageTexture(AtlasPage& page);

// Overwrites the pixels of the attachment's rectangle in its page texture (the region's page
// rectangle: a rotated region's as stored) with the image, or with transparent pixels when
// image is null. False, with nothing written, unless the page texture exists and is RGBA
// 8888, the rectangle lies inside it, and the image is RGBA 8888 of exactly the
// rectangle's size. Every skeleton on the atlas shows the change. Main thread only.
bool overwriteAttachmentPixels(const Attachment& attachment, const Image* image);

}  // namespace engine
