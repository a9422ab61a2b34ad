/*
 * Turns JSON text or a file's content into a heap-allocated tree handed out as a raw pointer. Both
 * makers release the parser's owning pointer, so each non-null result needs one disposeJson, which
 * deletes it.
 */
#include "utils/JsonUtils.h"

#include "framework/utils/GameLog.h"

#include "engine/platform/FileUtils.h"

engine::JsonTree* JsonUtils::createJson(const char* text) {
    if (!text) return nullptr;
    return engine::JsonTree::parse(text, "JsonUtils::createJson").release();
}

engine::JsonTree* JsonUtils::readJsonFromFile(const char* path) {
    if (!path || !*path) return nullptr;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    // A missing file and an empty one log different warnings, and both name the path as the caller
    // gave it, not the resolved one.
    if (fullPath.empty() || !files->isFileExist(fullPath)) {
        game_log::warn("JsonUtils::readJsonFromFile", std::string("no file ") + path);
        return nullptr;
    }
    const std::string text = files->getStringFromFile(fullPath);
    if (text.empty()) {
        game_log::warn("JsonUtils::readJsonFromFile", std::string("empty file ") + path);
        return nullptr;
    }
    return engine::JsonTree::parse(text, path).release();
}

void JsonUtils::disposeJson(engine::JsonTree* tree) { delete tree; }
