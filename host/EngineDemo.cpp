#include "EngineDemo.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

void say(const std::string& what) {
    std::printf("  %5.3f s  %s\n", Clock::instance().monotonicSeconds(), what.c_str());
}

Node* addNode(Scene* scene, const char* name, const Vec2& position) {
    Node* node = Node::create();
    node->setName(name);
    node->setContentSize(Size(100, 100));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(position);
    scene->addChild(node);
    return node;
}

std::string describe(const Node* node) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at (%.1f, %.1f) scale %.2f rotation %.0f opacity %d", node->getName().c_str(),
                  node->getPositionX(), node->getPositionY(), node->getScale(), node->getRotation(),
                  node->getOpacity());
    return text;
}

// A node that moves, grows and reports; one that spins; one that fades and leaves; a button
// that a tap presses halfway through.
void buildScene(Scene* scene) {
    Node* mover = addNode(scene, "mover", Vec2(100, 200));
    mover->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(1.0f, Vec2(360, 640))),
                                      CallFunc::create([mover] { say(describe(mover) + ": arrived"); }),
                                      ScaleTo::create(0.5f, 2.0f),
                                      CallFunc::create([mover] { say(describe(mover) + ": grown"); }), nullptr));

    Node* spinner = addNode(scene, "spinner", Vec2(600, 1100));
    spinner->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));

    Node* fader = addNode(scene, "fader", Vec2(200, 1000));
    fader->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(1.0f),
                                      CallFunc::create([] { say("fader faded out and leaves"); }), RemoveSelf::create(),
                                      nullptr));

    Node* button = addNode(scene, "button", Vec2(360, 200));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](Touch* touch, Event*) {
        const bool inside = button->getBoundingBox().containsPoint(touch->getLocation());
        if (inside) say("button pressed");
        return inside;
    };
    listener->onTouchEnded = [button](Touch*, Event*) {
        say("button released: it bounces");
        button->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.2f)));
    };
    button->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    button->scheduleOnce([](float) { input::tap(0, Vec2(360, 200)); }, 1.0f, "tap");

    scene->schedule(
        [spinner](float) {
            say(describe(spinner) + ", frame " + std::to_string(Director::getInstance()->getTotalFrames() - 1));
        },
        0.5f, "report");
}

}  // namespace

int runEngineDemo() {
    Director* director = Director::getInstance();
    View* view = View::create("salon host");
    view->setFrameSize(1080, 2160);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
    const Size visible = director->getVisibleSize();
    std::printf("Engine demo: 1080 x 2160 screen, visible design area %.0f x %.0f\n", visible.width, visible.height);

    Scene* scene = Scene::create();
    buildScene(scene);
    director->runWithScene(scene);
    director->step(0, true);  // the scene enters at 0 s
    director->runFor(2.0, true);

    std::printf("After %.3f s of game time (%llu frames): %zu nodes left in the scene, %zu actions still running\n",
                Clock::instance().monotonicSeconds(), director->getTotalFrames() - 1, scene->getChildrenCount(),
                director->getActionManager()->getNumberOfRunningActions());
    director->end();
    director->step(0);
    return 0;
}
