#pragma once
// The framework's singleton base: a class template with only a virtual destructor. Classes
// that derive from it keep their single instance themselves.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;
};
