#pragma once
// The nail scene's shared object for both editors (whole hand and single finger). The scene
// makes one with the layout's "common" layer before its other parts and deletes it with
// itself.
//
// Nail layers (CommonInNailRender.cpp): initNailShow builds the layer stack of a nail sprite
// (NailShow.h) and renderNailPolish fills a finger's polish texture with a polish goods. Both
// read the nail shape from the scene's design model and the Item table; the textures are the
// size of the scene's big-nail template. A picture that does not load leaves its layer
// transparent, with a warning.
//
// Goods cells (CommonInNailGoods.cpp): a menu hands its goods scroller and a list of goods ids
// to refreshMenu2Scroller, which shows one cell per id, in order. Cells are sprites of the
// scene's goods-icon pool (ObjManager<ZQSprite>): a list that grows takes free cells first and
// inserts them at the front, a list that shrinks gives its last cells back; every cell is then
// refreshed in place: the goods' icon, the goods id as its user string, scale 0.7, and its
// marks by game kind:
//   contest         lock (not owned, unless a whole-hand design, Item type 14); unworn (owned
//                   and not yet used in a contest entry); never the new mark
//   theme chapter   the theme badge (a copy of the theme panel's tag badge) when the goods'
//                   Property tags equal the stage's; then as below
//   other kinds     lock (not owned, unless type 14); new (the player's new-goods flag)
// The no-pattern entry "204010000" gets no marks and no long press.
//
// Touch on a cell: the begin plays "Common:04" and starts the 0.3 s long-press timer
// "LongClickedTest" on the cell; a long press shows the goods tip (counted in the model) and
// consumes the new mark; its release hides the tip and runs nothing else. A click (a touch
// within the click distance) runs the menu's action, then in a contest the unworn pop-up,
// otherwise the new-mark consumption (refreshRedPointNew): the "icon_new" child removed, the
// player's new-goods entry cleared, HadNewContent set, the kind's red-point count lowered (never
// below 0) and "RefreshRedPointMenuOne" dispatched.
//
// The unworn pop-up (showBuyUnwron, contests only, for a goods already used in an entry): the
// scene's "unwrom_item" at the cell's top centre for 0.5 s in, 2 s, 0.5 s out; its button sends
// "comresetunworn" for the goods, and the answer's success gives the cell its unworn mark back
// and hides the pop-up.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NailGoodsTip;
class NailMainScene;
struct NailShow;
class ZQHScrollLayer;
class ZQLayer;
class ZQSprite;
class ZQTouchEvent;

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class CommonInNail {
public:
    // Set whenever a new goods is looked at and when goods are first gained; the schedule
    // manager's 10 s tick writes the new-item marker file while it is set and then clears it.
    inline static bool HadNewContent = false;

    // The menu's action for a clicked cell.
    using CellClicked = std::function<void(engine::Node*, ZQTouchEvent*)>;

    // Goods ids and marks with a meaning here.
    static constexpr const char* kNoPatternId = "204010000";
    static constexpr const char* kLockMark = "icon_lock";
    static constexpr const char* kNewMark = "icon_new";
    static constexpr const char* kUnwornMark = "bg_unworm";
    static constexpr const char* kLongPressKey = "LongClickedTest";
    static constexpr float kLongPressSeconds = 0.3f;

    // Keeps both (neither owned; the layer is the layout's "common"), binds the "item_icon"
    // template and makes the goods tip. The scene's model is taken on first use.
    CommonInNail(NailMainScene* scene, engine::Node* commonLayer);
    ~CommonInNail();
    CommonInNail(const CommonInNail&) = delete;
    CommonInNail& operator=(const CommonInNail&) = delete;

    void init();
    void bindNode();
    // A new tip for the scene; an older one is deleted.
    void initNailGoodsTip();
    void hideNailGoodsTip();

    // One cell per goods id, in order, with marks and touch handlers; onClick is the menu's
    // action for a clicked cell. Nothing without a scroller; a cell the pool cannot give
    // (no factory) is left out, logged.
    void refreshMenu2Scroller(ZQHScrollLayer* scroller, const std::vector<std::string>& goodsIds,
                              const CellClicked& onClick);

    // The cell's touch callbacks: the begin always accepts, the will-move always refuses (the
    // touch goes on to the scroller), the end runs the click.
    bool itemTouchBegin(engine::Node* cell, ZQTouchEvent* touch);
    bool itemTouching(engine::Node* cell, ZQTouchEvent* touch);
    void itemTouchEnded(const CellClicked& onClick, engine::Node* cell, ZQTouchEvent* touch);
    // The long-press timer's action (the tutorial also calls it on a cell).
    void longClickedTest(engine::Node* cell, float elapsed = 0);
    // Consumes the new mark of the cell's goods (the tutorial also calls it).
    void refreshRedPointNew(engine::Node* cell);
    // The unworn pop-up for a cell in a contest.
    void showBuyUnwron(engine::Node* cell);

    bool isLongPressed() const { return _longPressed; }
    NailGoodsTip* getGoodsTip() const { return _goodsTip; }
    engine::Node* getCommonLayer() const { return _commonLayer; }
    ZQSprite* getItemTemplate() const { return _itemTemplate; }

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

    // ------------------------------------------------------------- goods cells
    // The red-point slot of an Item type (10 -> 0 ... 40 -> 5, 14 -> 6), -1 for other types.
    static int redPointKey(int itemType);

private:
    int nailShape() const;
    morvaxen_Nail::NailSceneModel* model();
    void refreshCell(ZQSprite* cell, const std::string& goodsId);
    void addThemeMark(ZQSprite* cell);

    NailMainScene* _scene;
    engine::Node* _commonLayer;
    ZQSprite* _itemTemplate = nullptr;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    NailGoodsTip* _goodsTip = nullptr;
    bool _longPressed = false;
};
