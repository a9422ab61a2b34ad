/*
 * Builds a black layer and starts the intro video once the scene's entrance has finished.
 * playCGMovie looks up the skip picture first, because its path decides the rectangle: an empty
 * path gives an empty rectangle, and both go to the player as they are. The player's callback then
 * drives the scene switch.
 */
#include "kit/CGMovie.h"

#include "framework/utils/ZQUtils.h"
#include "kit/Loading.h"
#include "framework/utils/GameLog.h"

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/nodes/LayerColor.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

engine::Scene* CGMovie::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (CGMovie* movie = engine::createWith<CGMovie>()) scene->addChild(movie);
    return scene;
}

bool CGMovie::init() {
    if (!engine::Layer::init()) return false;
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    return true;
}

void CGMovie::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    playCGMovie();
}

std::string CGMovie::skipImagePath() {
    if (ZQUtils::isFirstRunAfterInstall()) return "";
    return engine::FileUtils::getInstance()->fullPathForFilename(kSkipImage);
}

// The picture is loaded only for its size, which puts the button kSkipMargin in from the right:
// with a visible width of 960 and a picture 120 wide, x is 960 - 120 - 20 = 820, and y is 20. An
// unreadable picture is logged and gives the empty rectangle.
engine::Rect CGMovie::skipRect(const std::string& imagePath) {
    if (imagePath.empty()) return engine::Rect();
    const auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(imagePath)) {
        game_log::error(__func__, "cannot read the skip button " + imagePath);
        return engine::Rect();
    }
    const float width = static_cast<float>(image->getWidth());
    const float height = static_cast<float>(image->getHeight());
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return engine::Rect(visible.width - width - kSkipMargin, kSkipMargin, width, height);
}

void CGMovie::playCGMovie() {
    const std::string skip = skipImagePath();
    const std::string movie = engine::FileUtils::getInstance()->fullPathForFilename(kMovieFile);
    // The callback may run after the layer is gone, so it holds a weak reference and does nothing
    // when get() returns null.
    engine::WeakRef<CGMovie> self(this);
    // The shell reports the end and the skip alike.
    ZQUtils::playVideo(
        movie.c_str(),
        [self](int, const char*) {
            if (CGMovie* movie = self.get()) movie->gotoNextScene();
        },
        skip.c_str(), skipRect(skip), engine::Rect());
}

void CGMovie::gotoNextScene() { Loading::gotoScene(kNextGameNumber, nullptr); }
