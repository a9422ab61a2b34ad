/*
 * Answers the script's questions about the running game from the live scene tree and a few
 * counters. find() splits a path and hands the names one by one to findVisible(), which searches
 * below the node found for the name before; middle() then gives the point to touch.
 */
#include "HostNodes.h"

#include "PBase.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/utils/MorvaxenSingleton.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

#include <algorithm>

namespace host_nodes {

namespace {

// The visible node of the name at or below the root (not the root), topmost first: later
// children are drawn over earlier ones, so they are searched first.
engine::Node* findVisible(engine::Node* root, const std::string& name) {
    const auto& children = root->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = *it;
        // A hidden node hides its whole subtree, so nothing below it is searched, even children
        // that are visible themselves.
        if (!child->isVisible()) continue;
        if (child->getName() == name) return child;
        if (engine::Node* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

int runningGameNumber() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // During a switch the running scene is the transition itself, which has no number of its own
    // to give.
    if (!running || dynamic_cast<engine::TransitionScene*>(running)) return -1;
    for (engine::Node* child : running->getChildren()) {
        if (auto* base = dynamic_cast<PBase*>(child)) return static_cast<int>(base->getGameNumber());
    }
    return -1;
}

engine::Node* find(const std::string& path) {
    engine::Node* node = engine::Director::getInstance()->getRunningScene();
    size_t start = 0;
    while (node && start <= path.size()) {
        // For "a/b" slash is 1, then 3 (the path's length), and start = 4 ends the loop. There is
        // no way back: when the topmost a has no b below it, the answer is null, although another
        // a might have one.
        const size_t slash = std::min(path.find('/', start), path.size());
        node = findVisible(node, path.substr(start, slash - start));
        start = slash + 1;
    }
    return node;
}

engine::Vec2 middle(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

int goodsCount(const std::string& id) { return morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(id); }

bool idle() {
    // Without a client there is nothing pending.
    engine::HttpClient* client = engine::HttpClient::peekInstance();
    return engine::background_work::inFlight() == 0 && engine::main_thread_queue::pending() == 0 &&
           (!client || client->getPendingCount() == 0) && ZQLayerJsonPreload::getInstance()->getTaskCount() == 0;
}

}  // namespace host_nodes
