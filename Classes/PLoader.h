#pragma once
// The scene registry: every scene file registers, at program start, how to build its scene
// object and how to start preloading its resources, under its scene number:
//
//   static PLoader s_loader(GameNumber::Update, &UpdateView::createSceneNode,
//                           &UpdateView::asyncLoadSceneResource);
//
// so that generic code (the loading scene, the test menu) can build any scene by number:
//
//   if (const PLoader* loader = PLoader::getLoader(number)) node = loader->getCreateSceneSelector()(data);
//
// Loaders are never destroyed. Main thread only (registrations run before main).
#include <functional>

namespace engine {
class Node;
}  // namespace engine

// The scene numbers.
enum class GameNumber : int {
    Login = 5,
    NailPlay = 6,
    Shop = 7,
    Home = 8,
    Chapters = 10,
    Studio = 11,
    Achievements = 12,
    Mall = 13,
    Update = 14,
    Competition = 15,
    IntroVideo = 16,
};

class PLoader {
public:
    // Builds and initialises a scene object from its entry data.
    using CreateScene = std::function<engine::Node*(void* userData)>;
    // Starts the scene's resource preloading.
    using AsyncLoad = std::function<void()>;

    // Registers itself under the number; when the number is taken, the earlier loader stays
    // and this one is not registered.
    PLoader(GameNumber number, CreateScene createScene, AsyncLoad asyncLoad);
    PLoader(const PLoader&) = delete;
    PLoader& operator=(const PLoader&) = delete;

    // The loader of the number, or null.
    static const PLoader* getLoader(GameNumber number);
    static const PLoader* getLoader(int number) { return getLoader(static_cast<GameNumber>(number)); }
    // The scene object of the number built from the entry data (the scene base and the splash
    // enter the login and update scenes this way, never by their classes); null, logged, when
    // no scene of that number is registered or it fails to build.
    static engine::Node* createSceneNode(GameNumber number, void* userData);

    GameNumber getGameNumber() const { return _number; }
    const CreateScene& getCreateSceneSelector() const { return _createScene; }
    const AsyncLoad& getAsyncLoadSceneSelector() const { return _asyncLoad; }

private:
    GameNumber _number;
    CreateScene _createScene;
    AsyncLoad _asyncLoad;
};
