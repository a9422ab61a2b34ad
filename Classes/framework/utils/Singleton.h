#pragma once
// The framework's singleton base (global ::Singleton<T>, only a virtual destructor): the
// framework's own singletons (HSVSingle) derive from it as their callers expect; it holds no
// instance, unlike morvaxen::Singleton (MorvaxenSingleton.h), which keeps the game's.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;
};
