#pragma once
// Fixture of the design model's tests: the shell (tables of the sample pack, a temporary
// writable folder, GL for sprites) and a nail scene made the way the game makes it, with its
// model and undo stack. Pictures of goods are written into the scratch folder on request.
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "data/GameData.h"
#include "framework/sprite/ZQSprite.h"
#include "support/PlayerStateFixture.h"
#include "support/ShellFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace salon_test {

// Goods of the sample pack's Item table used by the tests.
constexpr const char* kSticker1 = "20301001";
constexpr const char* kSticker2 = "20301002";
constexpr const char* kJewel1 = "20701001";
constexpr const char* kJewel2 = "20701002";

// Every event the design model dispatches and the undo button's state.
inline std::vector<std::string> nailModelEventNames() {
    return {"NailShapeChanged", "HandSkinChanged", "NailPolishChanged", "ClearPattern", "PatternChanged2",
            "ClearAllStickers", "ClearAllJewelrys", "AddStickers", "AddJewelry", "RemoveStickers", "RemoveJewelry",
            "UsedGoodsCountChanged", "PatternKeyChanged", "PatternColorChanged", "PatternScaleChanged",
            "ShowAndHidePatternColorMenu", "ShowNailControllerBar", "HideNailControllerBar",
            "NailPolishDrawStateChanged", "SingleFingerMenuOneSelectedChanged",
            "SingleFingerNailPolishSelectedChanged", "AllHandMenu1Changed", "AllHandNailPolishSelectedChanged",
            "FingerNumChanged", "DrawColorChanged", "CopyLayerItemSelected", "OpenOrCloseFilter",
            "HintRedPointVisible", "UndoBtnCanClickedListen", "NailSelectedBoxHide"};
}

class NailModelTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        makeScene(nullptr);
    }
    void TearDown() override {
        _scene = nullptr;
        ShellTest::TearDown();
    }

    // A new scene (the old one released) for the entry data, as the game's entry points make it.
    NailMainScene& makeScene(const NailEnterData* entry) {
        _scene = nullptr;
        engine::Node* node = NailMainScene::createSceneNode(const_cast<NailEnterData*>(entry));
        _scene = dynamic_cast<NailMainScene*>(node);
        EXPECT_NE(_scene.get(), nullptr);
        return *_scene;
    }
    morvaxen_Nail::NailSceneModel& model() { return *_scene->getModel(); }
    StepController& steps() { return _scene->getStepController(); }

    // The Item picture of each goods written as a small PNG, so that loading a design makes
    // sprites of them.
    void writePictures(const std::vector<std::string>& paths) const {
        for (const std::string& relative : paths) {
            std::vector<unsigned char> pixels(4 * 4 * 4, 255);
            engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
            image->initWithRawData(pixels.data(), pixels.size(), 4, 4);
            const std::string full = _scope->scratchPath() + relative;
            engine::FileUtils::getInstance()->createDirectory(full.substr(0, full.rfind('/')));
            image->saveToFile(full, false);
        }
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void writeDecorationPictures() const {
        writePictures({"game/nail/sticker/20301001.png", "game/nail/sticker/20301002.png",
                       "game/nail/jewel/20701001.png", "game/nail/jewel/20701002.png"});
    }

    // A sprite carrying a goods id, as the editor makes one.
    static engine::RefPtr<ZQSprite> goodsSprite(const std::string& goodsId) {
        engine::RefPtr<ZQSprite> sprite(ZQSprite::create());
        sprite->setUserString(goodsId);
        return sprite;
    }

    engine::RefPtr<NailMainScene> _scene;
};

}  // namespace salon_test
