#pragma once
// The pulse of the small red "new" dots.
namespace engine {
class Node;
}  // namespace engine

class RedPointAni {
public:
    // Runs for ever on the node: scale to 1.1 x its scale now over 1 s, then to 0.9 x over
    // 1 s. Null is ignored.
    static void playRedPointAni(engine::Node* node);
};
