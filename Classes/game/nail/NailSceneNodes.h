#pragma once
// Finding the painting scene's layout nodes by name for its components. The layout
// ("game/json/Nail_iphone.json") is a resource: a node it lacks must not stop the scene, so a
// lookup that finds nothing answers null and logs an error naming the component and the
// node, once per component and node name (later misses of the same node stay quiet, so a
// lookup repeated on every refresh does not flood the log); the component then goes on
// without that node.
//
//   ZQSprite* ok = nail_nodes::findSprite(layer, "button_OK", "AllHandTopMenu");
//
// The search is Utils4Me::getChildByName's (depth first under the root). The set of names
// already logged is reset with the game's singletons (ResetRegistry). Main thread only.
#include <string>

namespace engine {
class Node;
}  // namespace engine
class ZQBase;
class ZQLayer;
class ZQSprite;

namespace nail_nodes {

// The node of that name under root, or null (logged once) when root is null or has none.
engine::Node* find(engine::Node* root, const std::string& name, const char* who);
// The same; null (logged once) also when the node is not of the kind.
ZQBase* findBase(engine::Node* root, const std::string& name, const char* who);
ZQSprite* findSprite(engine::Node* root, const std::string& name, const char* who);
ZQLayer* findLayer(engine::Node* root, const std::string& name, const char* who);
// Logs a missing node as find() does (once per who and name).
void reportMissing(const std::string& name, const char* who);
// How many different misses were logged since the last reset.
size_t missingCount();

}  // namespace nail_nodes
