#pragma once
// JSON trees from texts and files, for the update check and the developer panel:
//
//   engine::JsonTree* tree = morvaxen::Singleton<JsonUtils>::getInstance()->readJsonFromFile(path);
//   if (tree) { use(tree->root()); JsonUtils::disposeJson(tree); }
//
// A tree made here belongs to the caller until it is given back to disposeJson. A text that
// does not parse gives null and one logged error (never the text). Stateless; reached
// through its singleton (morvaxen::Singleton<JsonUtils>) as the game does, but every
// function is also static.
#include "engine/data/JsonTree.h"

class JsonUtils {
public:
    JsonUtils() = default;

    // The tree of the text; null for a null text or one that does not parse.
    static engine::JsonTree* createJson(const char* text);
    // The file found through the engine's search paths, read whole (exactly its bytes) and
    // parsed; null when it is missing, empty or not JSON.
    static engine::JsonTree* readJsonFromFile(const char* path);
    // Frees a tree of the two functions above; null is ignored.
    static void disposeJson(engine::JsonTree* tree);
};
