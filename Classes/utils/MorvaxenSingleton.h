#pragma once
// The singleton template of the game's models and controllers:
//
//   morvaxen::Singleton<GameData>::getInstance()->getSystemData();
//
// getInstance() creates the one T with its default constructor on first use and hands back
// the shared pointer that holds it; there is no destroy operation, so the object lives until
// the program ends. No lock: every caller is on the main thread.
#include <memory>

namespace morvaxen {

template <class T>
class Singleton {
public:
    Singleton() = delete;

    static std::shared_ptr<T>& getInstance() {
        if (!m_instance) m_instance = std::make_shared<T>();
        return m_instance;
    }

private:
    inline static std::shared_ptr<T> m_instance;
};

}  // namespace morvaxen
