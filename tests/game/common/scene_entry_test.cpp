// The scenes the bar leads to: each is registered under its number and shows the bar as its
// scene wants it (title, marked menu entry, back or setting button), and reads its entry.
#include "support/BarFixture.h"
#include "support/ChapterSave.h"

#include "PBase.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/chapter/ChapterScene.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/competition/CompetitionScene.h"
#include "game/main/MainScene.h"
#include "game/mall/MallScene.h"
#include "game/shop/ShopScene.h"
#include "game/studio/StudioScene.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

// Enters the scenes by number through the loader and checks what each one does with the bar and
// with the entry pointer it is given. The first test walks a table of scenes and compares the bar
// that is current after each entry. The second passes entries to three scenes and, for the mall
// and the chapter map, enters again without one to see the default.
struct SceneCase {
    GameNumber number;
    PLoader::CreateScene::result_type (*create)(void*);
    int bottomIndex;
    bool themeShown;
    bool backShown;
};

TEST_F(BarTest, EveryMenuSceneIsRegisteredAndSetsItsBar) {
    const SceneCase cases[] = {{GameNumber::Home, &MainScene::createSceneNode, 0, false, false},
                               {GameNumber::Competition, &CompetitionScene::createSceneNode, 1, true, true},
                               {GameNumber::Chapters, &ChapterScene::createSceneNode, 2, true, true},
                               {GameNumber::Shop, &ShopScene::createSceneNode, 3, true, true},
                               {GameNumber::Studio, &StudioScene::createSceneNode, 4, true, true},
                               {GameNumber::Mall, &MallScene::createSceneNode, 0, true, true}};
    // The mall shares bottom index 0 with the home scene, so the index alone does not tell the two
    // apart.
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.number));
        ASSERT_NE(PLoader::getLoader(c.number), nullptr);
        // The table is the real check: it compiles only if each class has a static createSceneNode
        // with exactly this signature.
        EXPECT_NE(c.create, nullptr);
        PBase* scene = enterRegistered(c.number);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getGameNumber(), c.number);
        TopAndBottomLayer* bar = currentBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getBottomIndex(), c.bottomIndex);
        EXPECT_EQ(bar->getThemeSprite()->isVisible(), c.themeShown);
        EXPECT_EQ(bar->getBackButton()->isVisible(), c.backShown);
        // Back and setting buttons exclude each other; in this table only the home scene shows the
        // setting button.
        EXPECT_EQ(bar->getSettingButton()->isVisible(), !c.backShown);
    }
}

TEST_F(BarTest, ScenesReadTheirEntryDuringInit) {
    int page = 1;
    // The entry is a plain pointer to a local int, read while the scene is being entered; the
    // caller keeps ownership.
    auto* mall = dynamic_cast<MallScene*>(enterRegistered(GameNumber::Mall, &page));
    ASSERT_NE(mall, nullptr);
    EXPECT_EQ(mall->getCurPage(), 1);
    // Without an entry the mall opens on page 2, so the 1 above can only have come from the
    // pointer.
    EXPECT_EQ(dynamic_cast<MallScene*>(enterRegistered(GameNumber::Mall))->getCurPage(), 2);

    chapter_save::stars({});  // the map shows only chapters the story progress holds
    ChapterSceneEntry entry{"2", ""};
    auto* chapters = dynamic_cast<ChapterScene*>(enterRegistered(GameNumber::Chapters, &entry));
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->getChapterId(), "2");
    // Without an entry the map falls back to chapter "1".
    EXPECT_EQ(dynamic_cast<ChapterScene*>(enterRegistered(GameNumber::Chapters))->getChapterId(), "1");

    // The shop owns its record (made with new) and frees it on entering.
    auto* shop = dynamic_cast<ShopScene*>(enterRegistered(GameNumber::Shop, new ShopEnterData{"no such item", 2}));
    ASSERT_NE(shop, nullptr);
    // The unknown item id does not stop the shop type from being taken over.
    EXPECT_EQ(shop->getShopType(), 2);
    EXPECT_EQ(shop->getEnterData(), nullptr) << "forgotten on entering";
}

}  // namespace
