/*
 * Keeps key and value pairs in a list searched from the front, with one retain for each stored
 * value. Replacing and removing bring the list into its new state before they release the old
 * value, since that release may run a destructor that comes back to this dictionary.
 */
#include "engine/base/Dictionary.h"

#include <algorithm>

namespace engine {

Dictionary* Dictionary::create() { return autoreleased(new Dictionary()); }

Dictionary::~Dictionary() { removeAllObjects(); }

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // Taken before the old value is released, so setting the very object a key already holds
    // cannot destroy it on the way.
    object->retain();
    auto it = std::find_if(_entries.begin(), _entries.end(), [&key](const auto& e) { return e.first == key; });
    if (it == _entries.end()) {
        _entries.emplace_back(key, object);
        return;
    }
    Ref* old = it->second;
    it->second = object;
    old->release();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&key](const auto& e) { return e.first == key; });
    return it == _entries.end() ? nullptr : it->second;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&key](const auto& e) { return e.first == key; });
    if (it == _entries.end()) return;
    Ref* old = it->second;
    _entries.erase(it);
    old->release();
}

void Dictionary::removeAllObjects() {
    // The entries move to a local list first, so a destructor run by the loop finds this
    // dictionary empty.
    std::vector<std::pair<std::string, Ref*>> old;
    old.swap(_entries);
    for (auto& entry : old) entry.second->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& entry : _entries) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine
