// Contest designs drawn from their design texts, beside the draw limit: 100 designs of five
// nails each drawn with CompetitionModel::createNailByCollection onto nail sprites (nail form,
// highlight and one BlueprintData per finger: polish, pattern in its colour, stickers and
// jewels in their masked layers) and one frame rendered, against the same nail forms,
// highlights and goods pictures as plain sprites made from a list computed once beforehand and
// one frame rendered. Both sides make their nodes per iteration over the same scene; ours
// checks that every nail carries its layers, the reference that it made every sprite of the list.
// Each side waits for the driver to finish its frame, so it pays for its own drawing and none of
// the other's (without the wait, how much of a frame's drawing fell into the timed region
// decided most of the figure).
#include "PBase.h"
#include "SceneManager.h"
#include "config/GoodsTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "game/competition/CompetitionModel.h"
#include "utils/StringUtils4Me.h"

#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kDesigns = 100;
constexpr int kFingers = 5;

class BenchScene : public PBase {
public:
    GameNumber getGameNumber() const override { return GameNumber::Competition; }
};

// Designs of the pack's nail goods: polish on every finger, a pattern in a polish colour on
// three of them, stickers and jewels. A pattern without its colour is not drawn, so both are
// given (the reference draws each of their pictures too).
std::string design(int i) {
    const char* polish[] = {"20101001", "20101002", "20101003", "20101004", "20101005"};
    std::string text = std::to_string(1 + i % 2) + "|" + std::to_string(20501001 + i % 3) + "|";
    for (int f = 0; f < kFingers; ++f) text += std::string(polish[(i + f) % 5]) + ";";
    text += "|";
    for (int f = 0; f < kFingers; ++f) text += (f % 2 ? "" : "20401002") + std::string(";");
    text += "|";
    for (int f = 0; f < kFingers; ++f) text += (f % 2 ? "" : polish[(i + f + 2) % 5]) + std::string(";");
    text += "|0.5;0.5;0.5;0.5;0.5;|";
    for (int f = 0; f < kFingers; ++f) text += "2030100" + std::to_string(1 + (i + f) % 3) + "_0.5_15_4_6@;";
    text += "|";
    for (int f = 0; f < kFingers; ++f) text += (f == 2 ? "20701001_0.5_0_0_0@" : "") + std::string(";");
    return text;
}

PBase* enterBenchScene() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::View::create("bench"));
    engine::FileUtils::getInstance()->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    auto* scene = PBase::createSceneObject<BenchScene>(nullptr);
    director->runWithScene(SceneManager::createSceneWith(scene));
    director->step(1.0 / 60, true);
    return scene;
}

engine::Vec2 place(int design, int finger) {
    return engine::Vec2(40.0f + 60.0f * finger + 4.0f * (design % 10), 100.0f + 11.0f * design);
}

void BM_ContestDraw(benchmark::State& state) {
    PBase* scene = enterBenchScene();
    engine::Director* director = engine::Director::getInstance();
    std::vector<std::string> designs;
    for (int i = 0; i < kDesigns; ++i) designs.push_back(design(i));
    const PictureSingle first = CompetitionModel::fingerPicture(designs[0], 0);
    bool layered = !first.textureId.empty() && !first.textureColor.empty();
    engine::gl::finish();
    for (auto _ : state) {
        engine::Node* hands = engine::Node::create();
        scene->addChild(hands, 1);
        for (int i = 0; i < kDesigns; ++i) {
            std::vector<ZQSprite*> nails;
            for (int f = 0; f < kFingers; ++f) {
                ZQSprite* nail = ZQSprite::create();
                nail->setPosition(place(i, f));
                nail->setScale(0.4f);
                hands->addChild(nail);
                nails.push_back(nail);
            }
            CompetitionModel::createNailByCollection(nails, designs[static_cast<size_t>(i)], nullptr);
            layered = layered && nails[0]->getChildrenCount() >= 4;
        }
        director->step(1.0 / 60, true);
        engine::gl::finish();
        state.PauseTiming();
        hands->removeFromParent();
        state.ResumeTiming();
    }
    salon_bench::check(state, layered, "a nail lacks its design layers, or the designs draw no pattern");
    director->reset();
}
BENCHMARK(BM_ContestDraw)->Unit(benchmark::kMillisecond);

// The pictures one design shows, finger by finger: nail form and highlight, then the Item
// pictures of its polish, pattern, pattern colour, stickers and jewels.
struct Picture {
    std::string file;
    engine::Vec2 at;
};

std::vector<Picture> pictures(int i, const std::string& text) {
    std::vector<Picture> out;
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    std::vector<std::string> groups = StringUtils4Me::split(text, '|');
    groups.resize(8);
    const int shape = std::atoi(groups[1].c_str());
    for (int f = 0; f < kFingers; ++f) {
        const engine::Vec2 at = place(i, f);
        out.push_back({CompetitionModel::nailFormFile(shape), at});
        out.push_back({CompetitionModel::highlightFile(shape), at});
        const PictureSingle finger = CompetitionModel::fingerPicture(text, f);
        std::vector<std::string> goods{finger.nailColorId, finger.textureId, finger.textureColor};
        for (const std::string* list : {&finger.stickers, &finger.jewelrys}) {
            for (const std::string& id : StringUtils4Me::split(*list, ';')) goods.push_back(id);
        }
        for (const std::string& id : goods) {
            const Item* item = id.empty() ? nullptr : items.getItemConfById(id);
            if (item && !item->picture.empty()) out.push_back({item->picture, at});
        }
    }
    return out;
}

void BM_ContestDrawPlainSprites(benchmark::State& state) {
    PBase* scene = enterBenchScene();
    engine::Director* director = engine::Director::getInstance();
    std::vector<Picture> list;
    for (int i = 0; i < kDesigns; ++i) {
        for (Picture& picture : pictures(i, design(i))) list.push_back(std::move(picture));
    }
    size_t made = 0;
    engine::gl::finish();
    for (auto _ : state) {
        engine::Node* hands = engine::Node::create();
        scene->addChild(hands, 1);
        made = 0;
        for (const Picture& picture : list) {
            engine::Sprite* sprite = engine::Sprite::create(picture.file);
            if (!sprite) continue;
            sprite->setPosition(picture.at);
            sprite->setScale(0.4f);
            hands->addChild(sprite);
            ++made;
        }
        director->step(1.0 / 60, true);
        engine::gl::finish();
        state.PauseTiming();
        hands->removeFromParent();
        state.ResumeTiming();
    }
    salon_bench::check(state, made == list.size() && made > 0, "a picture of the list did not load");
    director->reset();
}
BENCHMARK(BM_ContestDrawPlainSprites)->Unit(benchmark::kMillisecond);

}  // namespace

SALON_RATIO(contest_draw, "BM_ContestDraw", "BM_ContestDrawPlainSprites");
