#pragma once
// What the host's script looks at in the running game: the scene's game number, nodes by path,
// the goods, whether the game waits on anything. Main thread.
#include "engine/math/Vec.h"

#include <string>

namespace engine {
class Node;
}  // namespace engine

namespace host_nodes {

// The game number of the running scene's PBase; -1 during a transition or without one.
int runningGameNumber();
// The visible node the path names ("a/b/c": the first a found anywhere in the running scene and
// its open views, the topmost first, then b below it...); null when there is none.
engine::Node* find(const std::string& path);
// The middle of the node in design units.
engine::Vec2 middle(engine::Node* node);
// How many of the goods the player holds.
int goodsCount(const std::string& id);
// No background work in flight, no HTTP answer still to be handled, no preload unfinished and
// the main thread's queue empty.
bool idle();

}  // namespace host_nodes
