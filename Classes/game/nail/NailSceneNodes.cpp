/*
 * Looks up layout nodes by name and type, answering null for a miss so that the caller can carry
 * on without the node. The typed lookups go through one template, which searches, casts and
 * reports; the framework-node lookup builds on the plain one and converts its result. Misses pass
 * through one shared set of keys, which decides whether a miss is logged and also supplies the
 * count.
 */
#include "game/nail/NailSceneNodes.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/widgets/ZQLayer.h"
#include "utils/Utils4Me.h"

#include <set>

namespace nail_nodes {

namespace {

// The set is created and joined to the registry once, on first use. A reset empties it but does
// not delete it, so the static pointer stays valid and misses are logged afresh afterwards.
std::set<std::string>& logged() {
    static std::set<std::string>* names = [] {
        auto* made = new std::set<std::string>();
        ResetRegistry::join(made, "nail_nodes::logged", [made] { made->clear(); });
        return made;
    }();
    return *names;
}

template <class T>
T* findAs(engine::Node* root, const std::string& name, const char* who, const char* kind) {
    engine::Node* node = root ? Utils4Me::getChildByName(root, name) : nullptr;
    if (!node) {
        reportMissing(name, who);
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(node);
    // The kind is added to the name, so a node of the wrong type has its own key and is logged
    // even if the plain name was reported before.
    if (!typed) reportMissing(name + " (not a " + kind + ")", who);
    return typed;
}

}  // namespace

void reportMissing(const std::string& name, const char* who) {
    // For example "AllHandTopMenu:button_OK": two components missing the same node are each logged
    // once.
    const std::string key = std::string(who) + ":" + name;
    if (!logged().insert(key).second) return;
    game_log::error(who, "the layout has no node \"" + name + "\"; going on without it");
}

size_t missingCount() { return logged().size(); }

engine::Node* find(engine::Node* root, const std::string& name, const char* who) {
    return findAs<engine::Node>(root, name, who, "node");
}

ZQBase* findBase(engine::Node* root, const std::string& name, const char* who) {
    engine::Node* node = find(root, name, who);
    if (!node) return nullptr;
    ZQBase* base = ZQBase::convertToZQBase(node);
    if (!base) reportMissing(name + " (not a framework node)", who);
    return base;
}

ZQSprite* findSprite(engine::Node* root, const std::string& name, const char* who) {
    return findAs<ZQSprite>(root, name, who, "sprite");
}

ZQLayer* findLayer(engine::Node* root, const std::string& name, const char* who) {
    return findAs<ZQLayer>(root, name, who, "layer");
}

}  // namespace nail_nodes
