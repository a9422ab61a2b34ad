/*
 * Prepares the process once and then gives every input the same starting point. setUp() works in
 * stages guarded by static flags: the scratch folder and search paths come first, then the GL
 * context, then the engine with its warm-up frames. The folder's name, kept behind scratch(), is
 * shared by the setup, by writeInput() and by the removal at exit, so setUp() has to run before
 * any input is written. The frame runners put a node into a new scene and step the director, which
 * needs the view that resetEngine() makes.
 */
#include "support/FuzzSupport.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace salon_fuzz {
namespace {

std::string& scratch() {
    static std::string folder;
    return folder;
}

// At exit the engine's file utility may be gone already.
void removeScratch() {
    // The overload with an error code is used so that a failed removal cannot throw while the
    // process exits.
    std::error_code ignored;
    if (!scratch().empty()) std::filesystem::remove_all(scratch(), ignored);
}

// A memory file system when there is one: every input is written as a file, and a disk file
// system may flush each replaced file (ext4 does), which made harnesses wait on the disk.
std::string scratchParent() {
    if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the scratch folder would be made directly under
    // "/".
    return tmp && *tmp ? tmp : "/tmp";
}

// One frame of what the readers make most, with the common blend modes, so that the software
// driver has compiled those shaders before the first input.
void warmUp() {
    QuietLog quiet;
    engine::Node* holder = engine::Node::create();
    for (const engine::BlendFunc& blend : {engine::BlendFunc::ALPHA_PREMULTIPLIED, engine::BlendFunc::ADDITIVE,
                                           engine::BlendFunc::ALPHA_NON_PREMULTIPLIED, engine::BlendFunc::DISABLE}) {
        if (engine::Sprite* sprite = engine::Sprite::create("particles/spark.png")) {
            sprite->setBlendFunc(blend);
            holder->addChild(sprite);
        }
    }
    if (engine::Label* label = engine::Label::createWithSystemFont("Ab", "", 20)) {
        label->enableOutline(engine::Color4B::WHITE, 2);
        holder->addChild(label);
    }
    holder->addChild(engine::Label::createWithTTF("Cd", "fonts/DejaVuSans.ttf", 16));
    holder->addChild(engine::LayerColor::create(engine::Color4B(10, 20, 30, 128), 40, 40));
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create("particles/get.plist")) holder->addChild(particles);
    runFrames(holder, 3);
    // Drops the warm-up scene, so that the first input starts from a fresh director like all later
    // ones.
    resetEngine();
}

// Just the exact value "1" turns printing on; "0", "true" or an empty value leave it off.
bool printLog() {
    const char* value = std::getenv("SALON_FUZZ_LOG");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

void setUp(Needs needs) {
    // Each stage has its own flag, so a later call may ask for more: setUp(Files) followed by
    // setUp(GL) keeps the folder and adds the context and the engine.
    static bool files = false, engineReady = false, gl = false;
    if (!files) {
        files = true;
        std::string pattern = scratchParent() + "/salon-fuzz-XXXXXX";
        // mkdtemp() replaces the X's in place, so afterwards the pattern holds the real folder
        // name, a different one for each process running at the same time.
        if (!mkdtemp(pattern.data())) {
            std::perror("salon fuzz: scratch folder");
            std::abort();
        }
        scratch() = pattern + "/";
        // scratch() was called just above, so its static string is older than this registration.
        // Exit work runs in reverse order, which means removeScratch() still finds the string
        // alive.
        std::atexit(removeScratch);
        const std::string root = std::string(SALON_SOURCE_DIR) + "/Resources";
        auto* fileUtils = engine::FileUtils::getInstance();
        fileUtils->setResourceRoot(root);
        const std::string tests = std::string(SALON_SOURCE_DIR) + "/tests/data/";
        fileUtils->setSearchPaths({scratch(), root, tests + "nodes", tests + "framework/layouts"});
        // What the code under test saves lands inside the scratch folder and is removed with it.
        fileUtils->setWritablePath(scratch() + "writable/");
        if (!printLog()) engine::log::setMinimumPriority(engine::LogPriority::Error);
    }
    // The context has to come before the engine stage, because warmUp() draws.
    if (needs == Needs::GL && !gl) {
        gl = true;
        QuietLog quiet;
        if (!engine::GLContext::getInstance()) {
            std::fprintf(stderr, "salon fuzz: no GL context\n");
            std::abort();
        }
    }
    if ((needs == Needs::Engine || needs == Needs::GL) && !engineReady) {
        engineReady = true;
        resetEngine();
        if (gl) warmUp();
    }
}

void resetEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::View* view = engine::View::create("fuzz");
    // The frame has the design's proportions: 90 / 720 and 160 / 1280 are both 0.125, so fixing
    // the width still shows the full height of 1280.
    view->setFrameSize(kFrameWidth, kFrameHeight);
    view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
}

void runFrames(engine::Node* node, int frames) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    // The step is a fixed 1/60 s rather than measured time, so an input's animations advance
    // equally on every run. With 0 frames the scene is only handed over.
    for (int i = 0; i < frames; ++i) director->step(1.0 / 60.0, true);
}

bool runFramesUntil(engine::Node* node, const std::function<bool()>& done, double seconds) {
    runFrames(node, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    engine::Director* director = engine::Director::getInstance();
    while (!done()) {
        // The condition is tested before the clock, so work that finishes during the last step
        // still counts as done.
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        director->step(1.0 / 60.0, false);
        // The pause leaves the worker threads some processor time. Game time advances 1/60 s per
        // round while little wall time passes, hence a limit in wall time.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const size_t slash = name.rfind('/');
    // A name such as "game/json/font.json" needs "game/json" made below the scratch folder first;
    // a name without a slash needs no folder.
    if (slash != std::string::npos) engine::FileUtils::getInstance()->createDirectory(scratch() + name.substr(0, slash));
    // Going on after a failed write would let the reader find an earlier input or a pack file of
    // that name, so the run stops.
    if (!engine::FileUtils::getInstance()->writeDataToFile(data, size, scratch() + name)) {
        std::fprintf(stderr, "salon fuzz: cannot write %s%s\n", scratch().c_str(), name.c_str());
        std::abort();
    }
    return name;
}

const std::string& scratchFolder() { return scratch(); }

QuietLog::QuietLog() : _capture(printLog()) {}

}  // namespace salon_fuzz
