/*
 * Builds one scene that shows off the engine's drawing, actions and touch input, plays two seconds
 * of it and saves the last frame as a picture. runEngineDemo prepares the resources, view and
 * director, lets buildScene fill the scene, then steps the game clock. From there the actions and
 * scheduled callbacks do the work, including a simulated tap on the button, and print what
 * happens. The screenshot has to be taken before the director is shut down.
 */
#include "EngineDemo.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionProgress.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RichText.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace engine;

namespace {

const char* const kFont = "fonts/DejaVuSans.ttf";

// The time stamp is the engine clock that the final report also prints as game time, so the lines
// can be compared with the delays and durations in buildScene.
void say(const std::string& what) {
    std::printf("  %5.3f s  %s\n", Clock::instance().monotonicSeconds(), what.c_str());
}

// The returned pointer is borrowed: it stays good as long as the parent keeps the sprite. The name
// is what describe prints later.
Sprite* addSprite(Node* parent, const char* name, const char* file, const Vec2& position) {
    Sprite* sprite = Sprite::create(file);
    sprite->setName(name);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

std::string describe(const Node* node) {
    char text[160];
    // A long name is cut to fit the buffer, since snprintf stops at its size and still ends the
    // text.
    std::snprintf(text, sizeof text, "%s at (%.1f, %.1f) scale %.2f rotation %.0f opacity %d", node->getName().c_str(),
                  node->getPositionX(), node->getPositionY(), node->getScale(), node->getRotation(),
                  node->getOpacity());
    return text;
}

void burst(Node* parent, const Vec2& at, const char* effect = "particles/showClick.plist") {
    ParticleSystem* sparks = ParticleSystem::create(effect);
    // Each burst leaves the scene by itself when its particles are done, so callers need not keep
    // the pointer or clean up.
    sparks->setAutoRemoveOnFinish(true);
    sparks->setPosition(at);
    parent->addChild(sparks, 100);
}

// Title with outline and shadow, and a line of rich text under it.
void addHeading(Scene* scene, float top) {
    Label* title = Label::createWithTTF("Nail Salon", kFont, 76);
    title->setTextColor(Color4B(255, 255, 255, 255));
    title->enableOutline(Color4B(190, 60, 140, 255), 4);
    title->enableShadow(Color4B(70, 20, 70, 255), Size(5, -5), 0);
    title->setPosition(Vec2(360, top - 100));
    scene->addChild(title, 1);

    RichText* line = RichText::create();
    line->ignoreContentAdaptWithSize(false);
    // The width and both text elements are set before formatText, which lays out the line from
    // them.
    line->setContentSize(Size(560, 0));
    line->pushBackElement(RichElementText::create(0, Color3B(200, 40, 120), 255, "Engine demo: ", kFont, 30));
    line->pushBackElement(RichElementText::create(
        0, Color3B(90, 50, 160), 255, "sprites, nine-slices, labels, painting, clipping and particles", kFont, 30));
    line->formatText();
    line->setPosition(Vec2(360, top - 220));
    scene->addChild(line, 1);
}

// A nine-slice panel holding a row of polished nails and a progress bar.
void addPanel(Scene* scene, const Vec2& centre) {
    // Children of the panel are placed in its own 640 x 330 space, measured from its lower left
    // corner, so moving centre moves them all together.
    Scale9Sprite* panel = Scale9Sprite::create("demo/panel.png", Rect(16, 16, 16, 16));
    panel->setContentSize(Size(640, 330));
    panel->setPosition(centre);
    scene->addChild(panel);

    Label* caption = Label::createWithSystemFont("Nine-slice panel", "Arial", 30);
    caption->setTextColor(Color4B(120, 40, 100, 255));
    caption->setPosition(Vec2(320, 290));
    panel->addChild(caption);

    const Color3B polishes[] = {{230, 40, 90}, {250, 140, 40}, {120, 200, 90}, {60, 140, 230}, {170, 80, 210}};
    for (int i = 0; i < 5; ++i) {
        Sprite* nail = Sprite::create("demo/nail.png");
        nail->setColor(polishes[i]);
        nail->setScale(1.4f);
        // The nails stand at x = 120, 220, 320, 420 and 520, which centres the row on the panel's
        // middle at 320.
        nail->setPosition(Vec2(120 + 100 * i, 175));
        panel->addChild(nail);
    }

    LayerColor* track = LayerColor::create(Color4B(120, 40, 100, 90), 420, 30);
    track->setPosition(Vec2(60, 45));
    panel->addChild(track);
    Sprite* fill = Sprite::create("demo/bar.png");
    fill->setColor(Color3B(230, 60, 140));
    ProgressTimer* bar = ProgressTimer::create(fill);
    // A midpoint at the left edge with a change rate along x only makes the bar grow from left to
    // right at full height.
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setAnchorPoint(Vec2::ZERO);
    // Stretches a 64 x 16 picture to the 420 x 30 of the track underneath; both have the same
    // position, so a change to the track's size must be repeated here.
    bar->setScale(420.0f / 64, 30.0f / 16);
    bar->setPosition(Vec2(60, 45));
    bar->runAction(ProgressTo::create(1.5f, 65));
    panel->addChild(bar);
    // This text is fixed and does not follow the bar. It matches the value the bar reaches after
    // 1.5 s, so changing the target of ProgressTo means changing it too.
    Label* percent = Label::createWithBMFont("fonts/pixel_digits.fnt", "65%");
    percent->setColor(Color3B(120, 40, 100));
    percent->setPosition(Vec2(560, 60));
    panel->addChild(percent);
}

// A nail cut from stripes by a clipping node whose stencil is the nail picture.
void addClippedNail(Scene* scene, const Vec2& position) {
    Sprite* stencil = Sprite::create("demo/nail.png");
    // With its anchor at the corner, the stencil grows up and right from the clipping node's
    // origin, and the stripes are placed from that same origin.
    stencil->setAnchorPoint(Vec2::ZERO);
    stencil->setScale(3);
    ClippingNode* clip = ClippingNode::create(stencil);
    // Cuts along the outline of the nail picture: stencil pixels with alpha below the threshold do
    // not let the stripes through. Otherwise the whole rectangle of the sprite would count.
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(position);
    Node* stripes = Node::create();
    stripes->setRotation(-30);
    stripes->setPosition(Vec2(72, 96));
    // Twelve stripes of 20 units cover y from -120 to 120 around the turning point, wide enough to
    // fill the nail after the rotation.
    for (int i = -6; i < 6; ++i) {
        // For negative odd i the remainder is -1, which still counts as true, so the colours keep
        // alternating across zero.
        const Color4B color = i % 2 ? Color4B(255, 255, 255, 255) : Color4B(235, 50, 120, 255);
        LayerColor* stripe = LayerColor::create(color, 400, 20);
        stripe->setPosition(Vec2(-200, i * 20.0f));
        stripes->addChild(stripe);
    }
    clip->addChild(stripes);
    scene->addChild(clip);
    Label* caption = Label::createWithSystemFont("clipped", "Arial", 26);
    caption->setTextColor(Color4B(90, 50, 160, 255));
    caption->setPosition(position + Vec2(72, -24));
    scene->addChild(caption);
}

// A render texture painted with pen stamps along a wave.
void addCanvas(Scene* scene, const Vec2& position) {
    RenderTexture* canvas = RenderTexture::create(300, 220);
    canvas->setPosition(position);
    canvas->beginWithClear(1, 1, 1, 0.85f);
    Sprite* pen = Sprite::create("particles/spark.png");
    // The pen is never added to the scene; it is moved, tinted and visited once per stamp. x runs
    // from 20 to 284 and y stays between 50 and 170, inside the 300 x 220 canvas. Red climbs from
    // 120 to 240 while blue falls from 220 to 100, so both fit in a byte.
    for (int i = 0; i <= 60; ++i) {
        const float x = 20 + i * 4.4f;
        pen->setColor(Color3B(static_cast<uint8_t>(120 + 2 * i), 60, static_cast<uint8_t>(220 - 2 * i)));
        pen->setPosition(Vec2(x, 110 + 60 * std::sin(x / 40)));
        pen->visit();
    }
    canvas->end();
    // Renders the stamps into the canvas now, before the director draws its first frame.
    Renderer::current()->render();
    scene->addChild(canvas);
    Label* caption = Label::createWithSystemFont("render texture", "Arial", 26);
    caption->setTextColor(Color4B(90, 50, 160, 255));
    caption->setPosition(position + Vec2(0, -134));
    scene->addChild(caption);
}

void addMenu(Scene* scene, float y) {
    MenuItemFont* play = MenuItemFont::create("Play", [](Ref*) { say("menu: Play"); });
    MenuItemFont* back = MenuItemFont::create("Back", [](Ref*) { say("menu: Back"); });
    for (MenuItemFont* item : {play, back}) item->setColor(Color3B(120, 40, 100));
    Menu* menu = Menu::create(play, back);
    menu->alignItemsHorizontallyWithPadding(120);
    menu->setPosition(Vec2(360, y));
    scene->addChild(menu, 2);
}

// A star that moves and grows; one that spins inside a ring of particles; one that fades
// and leaves; a nail button that a tap presses halfway through; the drawing showcase.
void buildScene(Scene* scene) {
    const Size visible = Director::getInstance()->getVisibleSize();
    // Positions given as top minus something hang from the upper edge and follow the visible
    // height; the others are measured from the bottom.
    const float top = visible.height;
    LayerGradient* background =
        LayerGradient::create(Color4B(255, 214, 232, 255), Color4B(196, 186, 255, 255), Vec2(0, -1));
    background->setContentSize(visible);
    scene->addChild(background, -1);
    addHeading(scene, top);
    addPanel(scene, Vec2(360, top - 480));
    addClippedNail(scene, Vec2(60, top - 900));
    addCanvas(scene, Vec2(500, top - 790));
    addMenu(scene, 380);

    Sprite* mover = addSprite(scene, "mover", "demo/star.png", Vec2(100, 200));
    // Arrives at 1.0 s and is fully grown at 1.5 s, both within the run. The callbacks capture the
    // sprite as a plain pointer, which holds because they run as part of the sprite's own actions.
    // The closing nullptr ends the argument list.
    mover->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(1.0f, Vec2(360, 260))),
                                      CallFunc::create([mover] { say(describe(mover) + ": arrived"); }),
                                      ScaleTo::create(0.5f, 2.0f),
                                      CallFunc::create([mover] { say(describe(mover) + ": grown"); }), nullptr));

    Sprite* spinner = addSprite(scene, "spinner", "demo/star.png", Vec2(620, top - 100));
    spinner->setScale(1.6f);
    // A quarter turn each half second, without end, so this action is still running when the final
    // report counts them.
    spinner->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    ParticleSystem* ring = ParticleSystem::create("particles/skin.plist");
    ring->setPosition(spinner->getPosition());
    scene->addChild(ring, 2);

    Sprite* fader = addSprite(scene, "fader", "demo/star.png", Vec2(100, top - 100));
    fader->setScale(1.6f);
    // RemoveSelf comes last because leaving the scene ends the sprite's actions; a step after it
    // might not run. The star is gone after 1.25 s.
    fader->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(1.0f),
                                      CallFunc::create([] { say("fader faded out and leaves"); }), RemoveSelf::create(),
                                      nullptr));

    Sprite* button = addSprite(scene, "button", "demo/nail.png", Vec2(600, 200));
    button->setColor(Color3B(235, 50, 120));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](Touch* touch, Event*) {
        // The bounding box is in the parent's coordinates. The button is a direct child of the
        // scene, so the touch location can be compared without conversion.
        const bool inside = button->getBoundingBox().containsPoint(touch->getLocation());
        if (inside) say("button pressed");
        // Returning true claims the touch, and only then does onTouchEnded follow. A touch outside
        // the button is left for other listeners.
        return inside;
    };
    listener->onTouchEnded = [button, scene](Touch* touch, Event*) {
        say("button released: it bounces");
        burst(scene, touch->getLocation());
        // The back easing shoots past 1.4 before settling there, which gives the bounce. The
        // button starts at scale 1, so a later tap would have less to show.
        button->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.4f)));
    };
    button->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    // Taps the button's own position one second in, so the listener above runs without a player.
    // If the button moves, this point has to move with it.
    button->scheduleOnce([](float) { input::tap(0, Vec2(600, 200)); }, 1.0f, "tap");
    // Starts a quarter of a second before the run ends, so this burst is still young when the
    // screenshot is taken.
    scene->scheduleOnce([scene](float) { burst(scene, Vec2(160, 300), "particles/update2.plist"); }, 1.75f, "sparks");

    scene->schedule(
        [spinner](float) {
            say(describe(spinner) + ", frame " + std::to_string(Director::getInstance()->getTotalFrames() - 1));
        },
        0.5f, "report");
}

// The last drawn frame as <out>/screenshots/engine_demo.png; the path, or "" on failure.
std::string saveScreenshot(const std::string& out) {
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = out + "/screenshots/";
    if (!files->createDirectory(folder)) return "";
    // adopt takes over the reference that captureFrame hands out, so the image is released when
    // frame goes out of scope. A null frame ends in the empty path, just like a failed save.
    RefPtr<Image> frame = RefPtr<Image>::adopt(captureFrame());
    const std::string path = folder + "engine_demo.png";
    return frame && frame->saveToFile(path, false) ? path : "";
}

}  // namespace

// Returns 0 when the screenshot was written, and 1 without a GL context or when saving failed.
int runEngineDemo(const std::string& resources, const std::string& out) {
    // Must come before buildScene, whose pictures, fonts and particle files are named relative to
    // this folder.
    FileUtils::getInstance()->setResourceRoot(resources);
    if (!GLContext::getInstance()) {
        std::printf("No GL context: nothing can be drawn\n");
        return 1;
    }
    // A fixed seed makes the engine's random numbers repeat from run to run.
    random::seed(2024);
    Director* director = Director::getInstance();
    View* view = View::create("salon host");
    view->setFrameSize(1080, 2160);
    // Fixed width keeps 720 units across, a scale of 1080 / 720 = 1.5, so the visible height is
    // 2160 / 1.5 = 1440 rather than 1280.
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
    const Size visible = director->getVisibleSize();
    std::printf("Engine demo: 1080 x 2160 screen, visible design area %.0f x %.0f\n", visible.width, visible.height);

    Scene* scene = Scene::create();
    buildScene(scene);
    director->runWithScene(scene);
    director->step(0, true);  // the scene enters at 0 s
    // Two seconds cover every timed event in buildScene, the last being the burst at 1.75 s.
    director->runFor(2.0, true);

    // The frame count leaves out the step at 0 s that only enters the scene.
    std::printf("After %.3f s of game time (%llu frames): %zu nodes left in the scene, %zu actions still running\n",
                Clock::instance().monotonicSeconds(), director->getTotalFrames() - 1, scene->getChildrenCount(),
                director->getActionManager()->getNumberOfRunningActions());
    // Needs the last drawn frame, so it runs before end. The result is checked only after the
    // shutdown, which therefore also happens when saving failed.
    const std::string screenshot = saveScreenshot(out);
    director->end();
    // One more step of zero length lets the director act on end without moving the game clock; the
    // scene is not used after this.
    director->step(0);
    if (screenshot.empty()) {
        std::printf("The screenshot could not be written under %s/screenshots\n", out.c_str());
        return 1;
    }
    std::printf("Screenshot: %s\nScreenshots folder: %s/screenshots\n", screenshot.c_str(), out.c_str());
    return 0;
}
