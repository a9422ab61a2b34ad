#pragma once
// A dictionary of reference-counted values by text key that keeps its keys in the order they
// were first set. Values are retained while stored; setting an existing key replaces its
// value in place (the key keeps its position). Lookups are linear: meant for small
// dictionaries (event parameters). Main thread only, like the objects it holds.
#include "engine/base/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    // A null value removes the key.
    void setObject(Ref* object, const std::string& key);
    Ref* objectForKey(const std::string& key) const;
    template <typename T>
    T* objectForKey(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    size_t count() const { return _entries.size(); }
    // Keys in insertion order.
    std::vector<std::string> allKeys() const;

private:
    Dictionary() = default;
    std::vector<std::pair<std::string, Ref*>> _entries;
};

}  // namespace engine
