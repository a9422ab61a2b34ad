#pragma once
// The singletons of the game: one lazily made instance of T, held in a shared pointer.
//
//   morvaxen::Singleton<FontsSingle>::getInstance()->initTemValueLabelFromFid("fid_common_ok", 0);
//
// getInstance() makes the instance with T's default constructor on first use; there is no
// destroy operation, so it lives until the program ends. No lock: main thread only.
#include <memory>

namespace morvaxen {

template <class T>
class Singleton {
public:
    static std::shared_ptr<T>& getInstance() {
        if (!m_instance) m_instance = std::shared_ptr<T>(new T());
        return m_instance;
    }

private:
    inline static std::shared_ptr<T> m_instance;
};

}  // namespace morvaxen
