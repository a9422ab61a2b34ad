/*
 * Builds a row of page marks from child sprites and moves a highlight along it. Setting the images
 * or the count rebuilds the children from the stored fields, and the row stays empty until both
 * are known. A rebuild leaves the highlight hidden until the next selection, so setCount's own
 * selection works only if the images were set before it. Marks are found again by their child tag,
 * which is their index.
 */
#include "framework/widgets/ZQTrackBar.h"

#include "framework/utils/GameLog.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/base/Ref.h"

using engine::Vec2;

namespace {
constexpr int kHighlightTag = -1;
}

ZQTrackBar* ZQTrackBar::create() { return engine::createWith<ZQTrackBar>(); }

bool ZQTrackBar::init() {
    if (!ZQLayer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void ZQTrackBar::setSpriteFile(const char* normal, const char* selected, float scale, float gap) {
    _normalFile = zq_detail::text(normal);
    _selectedFile = zq_detail::text(selected);
    _scale = scale;
    _gap = gap;
    recreateSprites();
}

void ZQTrackBar::setCount(int n) {
    if (n <= 0) return;
    _count = n;
    recreateSprites();
    setSelectIndex(1);
}

void ZQTrackBar::recreateSprites() {
    removeAllChildrenWithCleanup(true);
    // The highlight was one of the removed children; a pointer left set would let setSelectIndex
    // use a released sprite.
    _highlight = nullptr;
    if (_count < 1 || _normalFile.empty()) return;
    _highlight = ZQSprite::create(_selectedFile.c_str(), true);
    if (!_highlight) {
        game_log::error(__func__, "cannot load the highlight " + _selectedFile);
        return;
    }
    _highlight->setScale(_scale);
    _highlight->setAnchorPoint(Vec2::ZERO);
    _highlight->setVisible(false);
    addChild(_highlight, 1, kHighlightTag);

    // Measured after scaling. Five marks 20 wide with gap 10 make 5 x 20 + 4 x 10 = 140, and mark
    // 2 stands at x = 60.
    const engine::Size mark = _highlight->getBoundingBox().size;
    setContentSize(engine::Size(_count * mark.width + (_count - 1) * _gap, mark.height));
    for (int i = 0; i < _count; ++i) {
        ZQSprite* sprite = ZQSprite::create(_normalFile.c_str(), true);
        if (!sprite) {
            game_log::error(__func__, "cannot load the mark " + _normalFile);
            // The place stays empty; later marks keep theirs, since x comes from i.
            continue;
        }
        sprite->setScale(_scale);
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(i * (mark.width + _gap), 0);
        addChild(sprite, 0, i);
    }
}

void ZQTrackBar::setSelectIndex(int i) {
    if (i < 0 || i >= _count || !_highlight) return;
    // Showing the old mark before hiding the new one keeps a repeated selection of the same mark
    // right: it ends hidden.
    if (_selectedIndex >= 0) {
        if (engine::Node* previous = getChildByTag(_selectedIndex)) previous->setVisible(true);
    }
    const engine::Size mark = _highlight->getBoundingBox().size;
    engine::Node* selected = getChildByTag(i);
    _highlight->setVisible(true);
    _highlight->setPosition(i * (mark.width + _gap), 0);
    _selectedIndex = i;
    if (selected) selected->setVisible(false);
}

ZQBase* ZQTrackBar::clone(bool, bool) {
    ZQTrackBar* copy = create();
    if (!copy) return nullptr;
    copyProperties(this, copy, true);
    copy->_normalFile = _normalFile;
    copy->_selectedFile = _selectedFile;
    copy->_scale = _scale;
    copy->_gap = _gap;
    copy->_count = _count;
    copy->recreateSprites();
    // An index of -1 is ignored, so an unselected bar gives an unselected copy.
    copy->setSelectIndex(_selectedIndex);
    return copy;
}
