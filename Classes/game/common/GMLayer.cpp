/*
 * Builds a scrolling grid from the goods table and turns a tap on a cell into a grant request to
 * the server. initView() copies the layout's template row until the table is used up and binds
 * each filled cell to its goods id and quantity. From the tap onwards everything is static:
 * sendGmRequest() picks the command, and onGmReply() applies the reward once the server has
 * agreed. Nothing on that path needs the panel itself.
 */
#include "game/common/GMLayer.h"

#include "PBase.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/AwardLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/TopAndBottomLayer.h"
#include "network/ChatByNet.h"
#include "utils/JsonUtils.h"
#include "utils/Utils4Me.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <vector>

void GMLayer::showView() {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("GMLayer::showView", "no current scene: the developer panel is not shown");
        return;
    }
    if (GMLayer* panel = create()) scene->addView(panel, LOCAL_ZORDER_POPUP);
}

GMLayer* GMLayer::create() { return engine::createWith<GMLayer>(); }

bool GMLayer::init() {
    if (!ZQLayer::init()) return false;
    initSceneJson(kLayout);
    if (!_layout) return false;
    initView();
    return true;
}

void GMLayer::initSceneJson(const char* file) {
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

// The bar is added before the list is checked, so a layout without a list or a template row still
// gives a panel that can be closed.
void GMLayer::initView() {
    _list = _layout->getSubScrollLayer("center_layer");
    if (!_list) game_log::error("GMLayer::initView", std::string(kLayout) + " has no scroll layer center_layer");
    auto* bar = engine::createWith<TopAndBottomLayer>();
    if (bar) {
        addChild(bar);
        // Removal waits 0.01 s so that the button's own callback has returned before the panel,
        // with the bar inside it, goes away.
        bar->showBackBtn([this](engine::Node*, ZQTouchEvent*) { runActionDelay(0.01f, [this] { removeFromParent(); }); });
    } else {
        game_log::error("GMLayer::initView", "the bar cannot be made: the panel has no back button");
    }
    if (!_list) return;
    if (_list->getItemCount() == 0) {
        game_log::error("GMLayer::initView", std::string(kLayout) + ": center_layer has no row template");
        return;
    }
    // Both references must be taken before removeItem(): the list lets go of the template there,
    // while its size, its content and its labels are still read for each new row below.
    engine::RefPtr<ZQScrollItem> templateItem(_list->getItem(0));
    engine::RefPtr<engine::Node> templateContent(templateItem->getContentNode());
    _list->removeItem(0, 0, true, nullptr);

    std::vector<std::pair<std::string, std::string>> rows;  // key, icon
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) rows.emplace_back(entry.first, entry.second->icon);
    auto* templateBase = dynamic_cast<ZQBase*>(templateContent.get());
    if (!templateBase) return;
    // The loop header has no step because next moves on inside, once per filled cell. With ten
    // goods and all four cells in the layout, the rows take 4, 4 and 2 entries, and the last two
    // cells of the third row are hidden.
    for (size_t next = 0; next < rows.size();) {
        ZQBase* rowBase = templateBase->clone(false, true);
        auto* rowNode = dynamic_cast<engine::Node*>(rowBase);
        if (!rowNode) break;
        _list->addItem(ZQScrollItem::create(rowBase, templateItem->getWidth(), templateItem->getHeight()), 0, nullptr, 0);
        for (int cellIndex = 1; cellIndex <= kCellsPerRow; ++cellIndex) {
            const std::string cellName = "icon_bg_" + std::to_string(cellIndex);
            auto* cell = dynamic_cast<ZQSprite*>(rowNode->getChildByName(cellName));
            if (!cell) {
                game_log::error("GMLayer::initView", std::string(kLayout) + " has no cell " + cellName);
                continue;
            }
            // A cell lets touches through, so a drag that starts on an icon can still reach the
            // list and scroll it.
            cell->setTouchSwallowsTouches(false);
            if (next >= rows.size()) {
                cell->setVisible(false);
                continue;
            }
            const auto& [goodsId, icon] = rows[next++];
            if (auto* picture = dynamic_cast<ZQSprite*>(cell->getChildByName("icon"))) {
                picture->loadSpriteTexture(icon.c_str(), true, true);
            }
            const int quantity = goodsId == "1001" ? kGoldQuantity : kQuantity;
            // The style comes from the template's cell of the same name, not from the copied row;
            // without a "num" label there the cell shows no quantity but can still be tapped.
            engine::Node* templateCell = templateContent->getChildByName(cellName);
            auto* style = templateCell ? dynamic_cast<engine::Label*>(templateCell->getChildByName("num")) : nullptr;
            if (style) Utils4Me::cloneLabel(style, std::to_string(quantity), cell);
            // The click handler outlives rows, which goodsId refers into, so it captures its own
            // copy of the id.
            const std::string id = goodsId;
            cell->setOnClick([id, quantity](engine::Node*, ZQTouchEvent*) { sendGmRequest(id, quantity); });
        }
    }
}

// Energy and experience have commands of their own and send no item id. Any other id is sent as a
// number: "1001" with 10000 becomes gm_getitem with item 1001 and quantity 10000. Text that does
// not start with a number would turn into item 0.
GMLayer::GmRequest GMLayer::requestFor(const std::string& goodsId, int quantity) {
    GmRequest request;
    if (goodsId == "1004") {
        request.command = "gm_addstamina";
        request.params["addstamina"] = engine::Value(quantity);
    } else if (goodsId == "1003") {
        request.command = "gm_getlevel";
        request.params["exp"] = engine::Value(quantity);
    } else {
        request.command = "gm_getitem";
        request.params["item"] = engine::Value(std::atoi(goodsId.c_str()));
        request.params["quantity"] = engine::Value(quantity);
    }
    return request;
}

// The reply handler captures the id and quantity by value and no panel pointer, so a reply that
// arrives after the panel has closed is still handled.
void GMLayer::sendGmRequest(const std::string& goodsId, int quantity) {
    GmRequest request = requestFor(goodsId, quantity);
    NetworkData options;  // 1, 0, 1, 1, 0: the defaults
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        request.command, request.params,
        [goodsId, quantity](int code, void*) { onGmReply(goodsId, quantity, code); }, true, options, true);
}

// For "1001" and 10000 the text is {"1001":10000}, an object with a single member.
std::string GMLayer::rewardJson(const std::string& goodsId, int quantity) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key(goodsId.c_str(), static_cast<rapidjson::SizeType>(goodsId.size()));
    writer.Int(quantity);
    writer.EndObject();
    return text.GetString();
}

void GMLayer::onGmReply(const std::string& goodsId, int quantity, int resultCode) {
    if (resultCode != 0) return;
    engine::JsonTree* tree = JsonUtils::createJson(rewardJson(goodsId, quantity).c_str());
    if (!tree) return;
    // Both calls read the root inside the tree, so the tree is disposed of only after them. The
    // goods are changed first, then the award is shown.
    morvaxen::Singleton<GameData>::getInstance()->changeOwnGoods(tree->root(), false);
    AwardLayer::showView(tree->root());
    JsonUtils::disposeJson(tree);
}

void GMLayer::onGetItem(int, void*) {}
