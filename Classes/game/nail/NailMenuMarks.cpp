/*
 * Reads new-goods counts, puts marks on menu buttons, times slides and moves a scroller to a
 * wanted cell. The functions keep no state of their own: a red point is recognised only by its
 * child name, so adding and removing must use the same one. Those that take a button or scroller
 * accept null and then do nothing.
 */
#include "game/nail/NailMenuMarks.h"

#include "framework/touch/ZQBase.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/login/LoginScreen.h"

#include "engine/nodes/Sprite.h"

#include <algorithm>

namespace nail_menu {

namespace {
constexpr const char* kRedPointFile = "game/ui/new_icon/icon_new.png";
constexpr int kRedPointZ = 1000;
}  // namespace

int redPointCount(int key) {
    const auto& counts = LoginScreen::FightingMenuOneRedPointShow;
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

void addRedPoint(engine::Node* button, const engine::Vec2& at) {
    if (!button || button->getChildByName(kRedPointName)) return;
    engine::Sprite* point = engine::Sprite::create(kRedPointFile);
    if (!point) return;
    point->setName(kRedPointName);
    point->setPosition(at);
    button->addChild(point, kRedPointZ);
}

void removeRedPoint(engine::Node* button) {
    if (!button) return;
    if (engine::Node* point = button->getChildByName(kRedPointName)) point->removeFromParent();
}

void setMark(engine::Node* button, const char* name, bool visible) {
    if (!button) return;
    if (engine::Node* mark = button->getChildByName(name)) mark->setVisible(visible);
}

// Only a move to a smaller height takes time: 300 to 100 gives 200 / 1000 = 0.2 seconds, while 100
// to 300 gives 0.
float slideSeconds(float from, float to) { return std::max(0.0f, from - to) / kSlideSpeed; }

ZQBase* scrollToCell(ZQHScrollLayer* scroller, const std::string& goodsId) {
    if (!scroller) return nullptr;
    for (int i = 0; i < scroller->getItemCount(); ++i) {
        ZQBase* cell = scroller->getItem(i)->getContentBase();
        if (!cell || cell->getUserString() != goodsId) continue;
        engine::Node* node = cell->nodeInstance();
        const float width = scroller->getScrollRect().size.width;
        // The test uses the cell's position, not its edge. A cell at x 900, 200 wide at scale 1,
        // in a scroller 700 wide moves it to -(900 - 700 + 100) = -300.
        if (node->getPositionX() > width) {
            const float half = node->getContentSize().width * node->getScaleX() / 2;
            scroller->setPosition(-(node->getPositionX() - width + half), scroller->getPositionY());
            scroller->updateScrollPosition(0, 0);
        }
        return cell;
    }
    return nullptr;
}

}  // namespace nail_menu
