/*
 * Provides the helpers that the shop and studio screens have in common. Most of them work on a
 * layout by node name and quietly skip a node that is missing, so one layout may leave out parts
 * that another has. The purchase cap rests on ShopSettings, which is read from the pack on first
 * use and cached until a reset. Picture loading comes in layers: a node is cast to a sprite, the
 * sprite is checked by file name, and the memo version avoids even that comparison for cells
 * refilled from an unchanged list.
 */
#include "game/shop/ShopViewKit.h"

#include "config/NailDesignTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "game/common/FilterLayer.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "utils/AnyValue.h"
#include "utils/StringUtils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Holds the cached settings and joins the reset registry once, on the first call. The reset
// empties the pointer, so the next current() reads the file again; a reference obtained from
// current() must not be kept across a reset.
std::unique_ptr<ShopSettings>& kept() {
    static std::unique_ptr<ShopSettings> settings;
    static const bool joined = [] {
        ResetRegistry::join(&settings, "ShopSettings", [] { settings.reset(); });
        return true;
    }();
    (void)joined;
    return settings;
}

}  // namespace

ShopSettings ShopSettings::parse(const std::string& text) {
    ShopSettings settings;
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text);
    if (!tree || !tree->root().isObject()) {
        game_log::warn("ShopSettings::parse", std::string(kFile) + " is not a JSON object: defaults kept");
        return settings;
    }
    const engine::JsonNode most = tree->root().item("maxCount");
    // A missing member is accepted without a log line, unlike a value that is present but
    // unusable.
    if (!most) return settings;
    // A value of another JSON type becomes 0, which the range test below rejects.
    const double value = most.isNumber() ? most.asDouble() : 0;
    // The range is tested before the cast, so the conversion to int sees nothing above 999. The
    // last test catches fractions: 12.5 casts to 12, which differs, so the default stays.
    if (value < 1 || value > kServerMost || value != static_cast<int>(value)) {
        game_log::warn("ShopSettings::parse", "\"maxCount\" is not a whole number of 1..999: default kept");
        return settings;
    }
    settings.maxCount = static_cast<int>(value);
    return settings;
}

const ShopSettings& ShopSettings::current() {
    std::unique_ptr<ShopSettings>& settings = kept();
    if (!settings) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Without a file the defaults are cached directly and parse is not called.
        settings = std::make_unique<ShopSettings>(files->isFileExist(kFile) ? parse(files->getStringFromFile(kFile))
                                                                             : ShopSettings());
    }
    return *settings;
}

namespace shop_view {

int countCap(long long unitPrice, long long owned) {
    long long most = ShopSettings::current().maxCount;
    // With a cap of 99, a price of 30 and 100 owned, 100 / 30 gives 3. With 20 owned the division
    // gives 0, which the last line raises to 1. A price of 0 skips the division and leaves 99, and
    // a negative balance counts as 0.
    if (unitPrice > 0) most = std::min(most, std::max(0LL, owned) / unitPrice);
    return static_cast<int>(std::max(1LL, most));
}

// Looks at the direct children first, then goes down child by child and stops at the first match.
// When a name occurs in several panels, as "yes" does, pass the nearest parent as root.
engine::Node* find(engine::Node* root, const char* name) {
    if (!root) return nullptr;
    if (engine::Node* direct = root->getChildByName(name)) return direct;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* deeper = find(child, name)) return deeper;
    }
    return nullptr;
}

// Looks at direct children, not the whole tree, because marks such as "yes" repeat under many
// parents. Callers that know just the parent's name run find for it first.
void setShown(engine::Node* parent, const char* name, bool shown) {
    if (engine::Node* node = parent ? parent->getChildByName(name) : nullptr) node->setVisible(shown);
}

void setText(engine::Node* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(find(root, name))) label->setString(text);
}

bool loadPicture(engine::Node* node, std::string_view file, bool async) {
    return loadPicture(dynamic_cast<ZQSprite*>(node), file, async);
}

// True says that there is a sprite, not that a picture was loaded. An empty file name also returns
// true and leaves the sprite's present picture alone.
bool loadPicture(ZQSprite* sprite, std::string_view file, bool async) {
    if (!sprite) return false;
    // A refilled cell that shows (or is loading) the same picture keeps it.
    if (file.empty() || (sprite->isSpriteLoaded() && sprite->getSpriteFileName() == file)) return true;
    // The view need not end in a zero byte, so a string is made for the loader's C-style argument;
    // it lives until the call returns.
    sprite->loadSpriteTexture(std::string(file).c_str(), async, true);
    return true;
}

bool loadPicture(ZQSprite* sprite, PictureMemo& memo, const void* from, uint64_t version, std::string_view file,
                 bool async) {
    if (!sprite) return false;
    // Right after the last call the sprite held the text's name, was loaded, or the text was
    // empty: what the plain call would find again now.
    if (memo.from == from && memo.version == version && sprite->isSpriteLoaded() &&
        memo.nameRevision == sprite->getSpriteFileNameRevision()) {
        return true;
    }
    loadPicture(sprite, file, async);
    // The revision is read after the load, so it includes any change the load made. If the load
    // takes it from 7 to 8, the memo holds 8; should other code then name a new file and make it
    // 9, the next call no longer matches and goes through the name check.
    memo = PictureMemo{from, version, sprite->getSpriteFileNameRevision()};
    return true;
}

void fillProperty(engine::Node* root, const std::string& goodsId, bool raiseThemeWithoutTag) {
    const Property* row = morvaxen::Singleton<ItemModel>::getInstance()->getItemProp(goodsId);
    // Leaves before touching anything, so goods without a row do not get a half-filled panel.
    if (!root || !row) return;
    char name[24];
    for (int k = 1; k <= 5; ++k) {
        std::snprintf(name, sizeof name, "star0%d", k);
        // A starLevel of 3 lights star01 to star03 and turns off star04 and star05, so a panel
        // filled earlier is corrected in both directions.
        setShown(find(root, name), "yes", row->starLevel >= k);
    }
    // The two lists are matched by position: the second level belongs to the second style. With
    // two styles and one level, the second badge shows its picture with no level marks lit.
    const std::vector<std::string> styles = StringUtils4Me::split(row->style, ";");
    const std::vector<std::string> levels = StringUtils4Me::split(row->styleName, ";");
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(name, sizeof name, "theme_style_%d", i);
        engine::Node* badge = find(root, name);
        if (!badge) continue;
        const size_t at = static_cast<size_t>(i - 1);
        badge->setVisible(at < styles.size());
        if (at >= styles.size()) continue;
        loadPicture(badge, "game/ui/UI_filter/bg_" + styles[at] + ".png", false);
        const int level = at < levels.size() ? AnyValue(levels[at]).asInt() : 0;
        for (int k = 1; k <= 4; ++k) {
            // The name buffer is used again here, which is fine because the badge was already
            // found through its old content.
            std::snprintf(name, sizeof name, "lvl%d", k);
            setShown(badge->getChildByName(name), "yes", level >= k);
        }
    }
    const std::vector<std::string> tags = StringUtils4Me::split(row->tags, ";");
    engine::Node* tag = find(root, "tag_bg");
    if (tag) tag->setVisible(!tags.empty());
    if (tags.empty()) {
        engine::Node* theme = raiseThemeWithoutTag ? find(root, "theme_bg") : nullptr;
        // The shift is added to the present position, so calling this again on the same layout
        // would raise the panel by another 40. Fill a layout once when asking for the raise.
        if (theme) theme->setPositionY(theme->getPositionY() + 40);
    } else if (tag) {
        setText(tag, "tag", tags.front());
    }
}

void swallowTaps(ZQLayerJson* layout) {
    ZQBase* bg = layout ? layout->getSubBase("bg") : nullptr;
    if (!bg) return;
    bg->setClickAble(true);
    bg->noClickMoveEffect();
    bg->setTouchSwallowsTouches(true);
}

// The view must not be null, as the bar is added to it directly, while a missing layout just skips
// the fitting of the content. The bar belongs to the view as its child.
TopAndBottomLayer* addStudioBar(ZQLayer* view, ZQLayerJsonEx* layout, std::function<void()> onBack, bool moneyA) {
    TopAndBottomLayer* bar = engine::createWith<TopAndBottomLayer>();
    if (!bar) {
        game_log::error("shop_view::addStudioBar", "the bar cannot be made");
        return nullptr;
    }
    view->addChild(bar, 1);
    // The callback is captured by value because the handler outlives this call. An empty one is
    // tested on the tap, so a view may pass none.
    bar->showBackBtn([onBack](engine::Node*, ZQTouchEvent*) {
        if (onBack) onBack();
    });
    if (ZQScrollLayer* content = layout ? layout->getSubScrollLayer("content_layer") : nullptr) {
        bar->autoAdaptation(content, true, nullptr, 0);
    }
    bar->setBottomIndex(BottomMenuStudio);
    bar->showTheme(TopAndBottomLayer::Theme(4));
    if (moneyA) bar->showMoneyALayer();
    return bar;
}

ZQBase* shownBackBtn(const TopAndBottomLayer* bar) {
    ZQBase* back = bar ? bar->getBackBtn() : nullptr;
    return back && back->nodeInstance()->isVisible() ? back : nullptr;
}

bool clearFilterOrOpen(Filter& filter) {
    // Styles alone or tags alone count as a set filter; both must be empty for the pop-up to open.
    if (filter.first.empty() && filter.second.empty()) {
        FilterLayer::showView(true);
        return false;
    }
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // Emptied before returning, so the caller can refill its page at once from the same object.
    filter.first.clear();
    filter.second.clear();
    return true;
}

}  // namespace shop_view
