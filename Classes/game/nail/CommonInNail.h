#pragma once
// The nail scene's shared object for both editors (one per scene, made by the scene with its
// "common" layer before the other components, deleted with it).
//
// Flag: HadNewContent says the new/old goods map of the player changed: first gains set it,
// and the schedule manager's 10 s tick writes the new-item marker file while it is set and
// then clears it.
//
// Nail layers (CommonInNailRender.cpp): initNailShow builds the layer stack of a nail sprite
// (NailShow.h) and renderNailPolish fills a finger's polish texture with a polish goods. Both
// read the nail shape from the scene's design model and the Item table; the textures are the
// size of the scene's big-nail template. A picture that does not load leaves its layer
// transparent, with a warning. Main thread only.
#include <string>

class NailMainScene;
class ZQSprite;
struct NailShow;

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

class CommonInNail {
public:
    inline static bool HadNewContent = false;

    CommonInNail(NailMainScene* scene, engine::Node* commonLayer) : _scene(scene), _commonLayer(commonLayer) {}

    // ------------------------------------------------------------- nail layers
    // Adds the five layers to the nail and stores them in show: polish and pattern textures
    // (z 1, 3), a sticker clipping node with a stencil on the nail's texture (z 9), the top
    // layer (z 10: the highlight of the current shape, or a third render texture without
    // highlight) and a jewel clipping node (z 11).
    void initNailShow(ZQSprite* nail, NailShow& show, bool withHighlight);
    // Fills the texture with the polish of the goods id: an empty id leaves it as it is; an id
    // without an Item row clears it to transparent; types 10 (plain), 11 (gradient) and 12
    // (texture) draw their picture and flush; any other type leaves it as it is.
    void renderNailPolish(engine::RenderTexture* texture, const std::string& goodsId);
    // Plain: the picture scaled by 25 from the texture's origin, over a cleared texture.
    void renderPureNailPolish(engine::RenderTexture* texture, const std::string& picture);
    // Gradient: the picture at the nail form's centre kept only where the nail form is opaque.
    void renderFogNailPolish(engine::RenderTexture* texture, const std::string& picture);
    // Texture: the picture at the nail form's centre, blending off; transparent outside it.
    void renderTextureNailPolish(engine::RenderTexture* texture, const std::string& picture);

private:
    int nailShape() const;

    NailMainScene* _scene;
    engine::Node* _commonLayer;
};
