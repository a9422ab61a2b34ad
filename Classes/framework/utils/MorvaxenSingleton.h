#pragma once
// morvaxen::Singleton<T>: the game's singletons, one lazily made instance of T held in a shared
// pointer. It lives here, at the bottom of the game's layers, because framework classes
// (FontsSingle), the kit, the shell files and the game's models all keep their instance in it.
//
//   morvaxen::Singleton<FontsSingle>::getInstance()->initTemValueLabelFromFid("fid_common_ok", 0);
//
// getInstance() makes the instance with T's default constructor on first use and joins the
// reset registry (ResetRegistry.h) then: ResetRegistry::resetAll() drops the instance, and the
// next getInstance() makes a fresh one. Nothing else destroys it. Assigning to the returned
// pointer replaces the instance. No lock: main thread only.
#include "framework/utils/ResetRegistry.h"

#include <memory>
#include <typeinfo>

namespace morvaxen {

template <class T>
class Singleton {
public:
    static std::shared_ptr<T>& getInstance() {
        if (!m_instance) {
            m_instance = std::shared_ptr<T>(new T());
            ResetRegistry::join(&m_instance, typeid(T).name(), [] { m_instance.reset(); });
        }
        return m_instance;
    }

private:
    inline static std::shared_ptr<T> m_instance;
};

}  // namespace morvaxen
