// A shop page of 400 goods filled through the shop's row pool, beside the limit of the work
// itself: ShopScene::showPage on a page whose 100 rows the pool already holds (the list asked
// for in its order, each cell's marks, user string, price text and currency icon set and its
// icon loaded in the background, the loads answered in the next frame), against setting the
// same textures, texts and marks on 400 plain sprites and labels made beforehand, with the
// same frame stepped. The goods are written as tables into a scratch folder searched before
// the sample pack. Ours checks that every cell shows its goods, the reference that it set
// every sprite.
#include "PBase.h"
#include "SceneManager.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/touch/ZQBase.h"
#include "framework/utils/ResetRegistry.h"
#include "game/shop/ShopScene.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGoods = 400;
const char* const kIcons[] = {"game/ui/icon/20101001.png", "game/ui/icon/20101002.png", "game/ui/icon/20101003.png",
                              "game/ui/icon/20101004.png", "game/ui/icon/20101005.png"};

std::string goodsId(int i) { return std::to_string(30100000 + i); }

// 400 plain polish goods, every fifth one locked by level, sold for coins.
void writeTables(const std::string& folder) {
    std::filesystem::create_directories(folder + "/configXml");
    std::ofstream items(folder + "/configXml/Item.xml");
    std::ofstream offers(folder + "/configXml/ItemBuy.xml");
    items << "<XML_TABLE>\n"
          << R"(<Item Key="1001" name="Gold" type="0" unlockGrade="-1" unlockChapter="-1" icon="game/ui/icon/1001.png"/>)"
          << "\n";
    offers << "<XML_TABLE>\n";
    for (int i = 0; i < kGoods; ++i) {
        items << "<Item Key=\"" << goodsId(i) << "\" name=\"g\" type=\"10\" unlockGrade=\"" << (i % 5 == 4 ? 9 : -1)
              << "\" unlockChapter=\"-1\" icon=\"" << kIcons[i % 5] << "\"/>\n";
        offers << "<ItemBuy Key=\"" << goodsId(i) << "\" name=\"g\" shopType=\"1\" moneyType=\"1001\" price=\""
               << 100 + i << "\" isNew=\"0\" sortID=\"" << i << "\"/>\n";
    }
    items << "</XML_TABLE>\n";
    offers << "</XML_TABLE>\n";
}

std::string scratchFolder() {
    static const std::string folder = [] {
        const std::string path = std::filesystem::temp_directory_path().string() + "/shop_page_fill_bench";
        writeTables(path);
        return path;
    }();
    return folder;
}

void setUpEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    ResetRegistry::resetAll();
    director->setOpenGLView(engine::View::create("bench"));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    files->setSearchPaths({scratchFolder() + "/", ""});
    files->purgeCachedEntries();
    ConfigDataTemplateXml<Item>::Release();
    ConfigDataTemplateXml<ItemBuy>::Release();
    for (const char* icon : kIcons) engine::TextureCache::getInstance()->addImage(icon);
    engine::TextureCache::getInstance()->addImage("game/ui/icon/1001.png");
}

void tearDownEngine() {
    engine::FileUtils::getInstance()->setSearchPaths({});
    ConfigDataTemplateXml<Item>::Release();
    ConfigDataTemplateXml<ItemBuy>::Release();
    engine::Director::getInstance()->reset();
}

void BM_ShopPageFill(benchmark::State& state) {
    setUpEngine();
    engine::Director* director = engine::Director::getInstance();
    auto* shop = dynamic_cast<ShopScene*>(ShopScene::createSceneNode(nullptr));
    director->runWithScene(SceneManager::createSceneWith(shop));
    director->step(1.0 / 60, false);
    bool filled = true;
    for (auto _ : state) {
        shop->showPage(ShopScene::kNail);
        director->step(1.0 / 60, false);
        state.PauseTiming();
        filled = filled && shop->getShownIds().size() == static_cast<size_t>(kGoods) &&
                 shop->getGoodsItem(goodsId(kGoods - 2)) != nullptr && shop->getRowPool().poolSize() == kGoods / 4;
        state.ResumeTiming();
    }
    salon_bench::check(state, filled, "the page does not show every goods");
    tearDownEngine();
}
BENCHMARK(BM_ShopPageFill)->Unit(benchmark::kMillisecond);

struct PlainCell {
    engine::Sprite* icon;
    engine::Sprite* money;
    engine::Label* price;
    engine::Node* marks[3];
};

void BM_ShopPageFillPlain(benchmark::State& state) {
    setUpEngine();
    engine::Director* director = engine::Director::getInstance();
    auto* scene = PBase::createSceneObject<ShopScene>(nullptr);
    director->runWithScene(SceneManager::createSceneWith(scene));
    director->step(1.0 / 60, false);
    engine::Node* page = engine::Node::create();
    scene->addChild(page, 5);
    std::vector<PlainCell> cells;
    for (int i = 0; i < kGoods; ++i) {
        PlainCell cell{engine::Sprite::create(kIcons[0]), engine::Sprite::create("game/ui/icon/1001.png"),
                       engine::Label::createWithTTF("0", "fonts/DejaVuSans.ttf", 15), {}};
        page->addChild(cell.icon);
        page->addChild(cell.money);
        page->addChild(cell.price);
        for (engine::Node*& mark : cell.marks) {
            mark = engine::Node::create();
            page->addChild(mark);
        }
        cells.push_back(cell);
    }
    engine::TextureCache& textures = *engine::TextureCache::getInstance();
    engine::Texture2D* coin = textures.addImage("game/ui/icon/1001.png");
    size_t set = 0;
    for (auto _ : state) {
        set = 0;
        for (int i = 0; i < kGoods; ++i) {
            PlainCell& cell = cells[static_cast<size_t>(i)];
            cell.icon->setTexture(textures.addImage(kIcons[i % 5]));
            cell.money->setTexture(coin);
            cell.price->setString(std::to_string(100 + i));
            cell.marks[0]->setVisible(i % 5 == 4);
            cell.marks[1]->setVisible(false);
            cell.marks[2]->setVisible(false);
            ++set;
        }
        director->step(1.0 / 60, false);
    }
    salon_bench::check(state, set == static_cast<size_t>(kGoods), "not every cell was set");
    tearDownEngine();
}
BENCHMARK(BM_ShopPageFillPlain)->Unit(benchmark::kMillisecond);

}  // namespace

SALON_RATIO(shop_page_fill, "BM_ShopPageFill", "BM_ShopPageFillPlain");
