/*
 * Shows where a goods item can be had and takes the player to the chosen source. init() stores the
 * item id, fills the picture, stars and count from the tables and builds one button per source,
 * each carrying its kind and argument. A tap goes through onAddressClicked(), which first
 * schedules the pop-up's removal and then jumps by kind. The stored id serves the lookups, the
 * count and the shop and studio jumps, whereas the stage jump uses the button's argument.
 */
#include "game/common/ItemAddressLayer.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/DialogLayout.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/studio/StudioDesignReadyView.h"
#include "game/studio/StudioDesignView.h"
#include "utils/AnyValue.h"
#include "utils/Utils4Me.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

// Long enough for a button's click callback to return before the pop-up that holds the button is
// removed.
constexpr float kRemoveDelay = 0.01f;

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }

}  // namespace

ItemAddressLayer* ItemAddressLayer::create(const std::string& itemId) {
    return engine::createWith<ItemAddressLayer>(itemId);
}

void ItemAddressLayer::showView(const std::string& itemId) {
    dialog_layout::showOnScene<ItemAddressLayer>(LOCAL_ZORDER_POPUP, itemId);
}

// The order matters: initJson() looks everything up by _itemId, and the base init needs the
// finished layout as its content. The closing tap is set up last, once the dialog exists.
bool ItemAddressLayer::init(const std::string& itemId) {
    _itemId = itemId;
    initJson(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    dialog_layout::closeOnTapOnceShown(this, 2);
    return true;
}

ZQScrollLayer* ItemAddressLayer::getList() const {
    return _layout ? _layout->getSubScrollLayer("button_layer") : nullptr;
}

void ItemAddressLayer::initJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (!_layout) return;
    if (const Property* property = morvaxen::Singleton<ItemModel>::getInstance()->getItemProp(_itemId)) {
        // A star's lit picture shows when the grade reaches its number: grade 3 lights star01 to
        // star03 and hides the lit part of star04 and star05. An item without a property row
        // leaves the stars as the layout has them.
        for (int star = 1; star <= 5; ++star) {
            const std::string name = "star0" + std::to_string(star);
            if (engine::Node* lit = dialog_layout::child(_layout->getSubNode(name.c_str()), "yes", file)) {
                lit->setVisible(property->starLevel >= star);
            }
        }
    }
    if (const Item* item = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(_itemId)) {
        if (ZQSprite* icon = _layout->getSubSprite("icon")) icon->loadSpriteTexture(item->icon.c_str(), false, true);
    }
    refreshCount();
    auto* list = dynamic_cast<ZQScrollLayer*>(dialog_layout::node(_layout, "button_layer"));
    if (list) fillSources(list);
}

// The rows are copies of the list's first item, which leaves the list at once.
void ItemAddressLayer::fillSources(ZQScrollLayer* list) {
    if (list->getItemCount() == 0) {
        game_log::error("ItemAddressLayer::initJson", std::string(kLayout) + ": button_layer has no row template");
        return;
    }
    // This reference keeps the template alive after it leaves the list; the raw content, base and
    // label pointers taken below are valid only as long as it is held.
    engine::RefPtr<ZQScrollItem> templateRow(list->getItem(0));
    list->removeItem(0, 0, true, nullptr);
    engine::Node* templateContent = templateRow->getContentNode();
    ZQBase* templateBase = templateRow->getContentBase();
    engine::Label* textTemplate = dialog_layout::childLabel(templateContent, "text", kLayout);
    engine::Node* unavailable = _layout->getSubNode("unavailable_text");

    // An item with no row leaves the list empty and the "unavailable_text" node as the layout has
    // it; only a row that exists but yields no sources turns that node on here.
    const ItemAddress* row = ConfigDataTemplateXml<ItemAddress>::find(_itemId);
    if (!row) return;
    const std::vector<ItemSource> sources = row->sources();
    // Four sources or fewer stand still; from the fifth on the list keeps its scrolling.
    if (static_cast<int>(sources.size()) <= kStillRows) list->pauseScroll();
    if (unavailable) unavailable->setVisible(sources.empty());
    for (const ItemSource& source : sources) {
        ZQBase* copy = templateBase ? templateBase->clone(false, true) : nullptr;
        auto* node = dynamic_cast<engine::Node*>(copy);
        if (!copy || !node) continue;
        ZQScrollItem* item = ZQScrollItem::create(copy, templateRow->getWidth(), templateRow->getHeight());
        if (textTemplate) Utils4Me::cloneLabel(textTemplate, source.text, node);
        list->addItem(item, 0, nullptr, 0);
        // The kind's text becomes the node's name for getAddressBtn(), while its number drives the
        // switch in onAddressClicked(): "10" is both the name to search for and, as 10, the stage
        // case. Two sources of one kind share a name.
        node->setName(source.kindText);
        const int kind = AnyValue(source.kindText).asInt();
        const std::string argument = source.argument;
        // Kind and argument are captured by value because sources is gone by the time of a tap.
        // The pop-up is captured as a plain pointer, which holds because the button lives in its
        // layout.
        copy->setOnClick([this, kind, argument](engine::Node*, ZQTouchEvent*) { onAddressClicked(kind, argument); });
    }
}

// Called while the layout is built and again on each entry, so the number is up to date when the
// player comes back to this scene after getting some of the item.
void ItemAddressLayer::refreshCount() {
    if (engine::Label* count = _layout ? _layout->getSubLabel("num") : nullptr) {
        count->setString(std::to_string(morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(_itemId)));
    }
}

void ItemAddressLayer::onEnter() {
    KXModalDialogEx::onEnter();
    refreshCount();
    // Registration comes before find(), so the tutorial's search can already meet this view.
    guide().insertView("ItemAddressLayer", this);
    guide().find();
}

void ItemAddressLayer::onExit() {
    KXModalDialogEx::onExit();
    // The tutorial was given a plain pointer to this view, so it has to be withdrawn when the view
    // leaves the scene.
    guide().removeView("ItemAddressLayer");
}

// Compares the names set in fillSources() and returns the row's content, the object that carries
// the click handler. Null also covers a layout that failed to load.
ZQBase* ItemAddressLayer::getAddressBtn(const std::string& name) const {
    ZQScrollLayer* list = getList();
    if (!list) return nullptr;
    for (ZQScrollItem* item : list->getItems()) {
        engine::Node* content = item->getContentNode();
        if (content && content->getName() == name) return item->getContentBase();
    }
    return nullptr;
}

void ItemAddressLayer::onAddressClicked(int kind, const std::string& argument) {
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // Scheduled before the jump, so the pop-up goes away even if the jump stops early, for example
    // at a closed gate, a missing recipe or an unknown kind.
    runActionDelay(kRemoveDelay, [this] { removeFromParent(); });
    switch (kind) {
        case ItemAddress::kShop:
            jumpToShop();
            break;
        case ItemAddress::kStudio:
            jumpToStudio();
            break;
        case ItemAddress::kStage:
            jumpToStage(argument);
            break;
        default:
            break;
    }
}

void ItemAddressLayer::jumpToShop() {
    if (!FunctionOpen::tryOpen(FunctionOpen::kShop)) return;
    if (engine::Scene* scene =
            scene_entry::make(GameNumber::Shop, std::make_unique<ShopEnterData>(ShopEnterData{_itemId, 1}))) {
        morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
    }
}

void ItemAddressLayer::jumpToStudio() {
    if (!FunctionOpen::tryOpen(FunctionOpen::kStudio)) return;
    // The recipe's Key plays two parts: it is the goods id whose ownership decides between the two
    // views, and the id handed to whichever view opens.
    const ItemMake* recipe = ItemMake::recipeFor(_itemId);
    if (!recipe) return;
    if (morvaxen::Singleton<GameData>::getInstance()->ownGoods(recipe->Key)) {
        StudioDesignReadyView::showView(recipe->Key);
    } else {
        StudioDesignView::showView(recipe->Key);
    }
}

// An unknown stage id ends silently; only a stage that exists but is not open gives the message.
void ItemAddressLayer::jumpToStage(const std::string& stageId) {
    const ChapterNode* stage = chapters().getChapterNodeConf(stageId);
    if (!stage) return;
    if (chapters().checkNodeOpen(stage->chapterId, stage->Key)) {
        // The entry sits on the stack and is passed by address, unlike the shop's data, which is
        // handed over by unique_ptr; it is gone when this block ends.
        ChapterSceneEntry entry{stage->chapterId, stage->Key};
        if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry)) {
            morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
        }
        return;
    }
    // If the text table lacks this entry, no message box is shown.
    if (ConfigDataTemplateXml<FontsTemplate>::contains("fid_tips_text34")) {
        MsgBox::showView(FontsTemplate::text("fid_tips_text34"), nullptr, 1);
    }
}
