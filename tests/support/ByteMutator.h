#pragma once
// Seeded mutations of a text for the mutation tests of readers of outside input: one to four
// edits (a byte changed, a cut, a run repeated, a JSON character inserted, bytes erased).
#include <random>
#include <string>

namespace salon_test {

inline std::string mutateBytes(std::string text, std::mt19937& random) {
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 5) {
            case 0: if (!text.empty()) text[at] = static_cast<char>(random()); break;
            case 1: text = text.substr(0, at); break;
            case 2: text.insert(at, text.substr(at, random() % 16)); break;
            case 3: text.insert(at, 1, "{}[]\":,\\0-"[random() % 10]); break;
            default: if (!text.empty()) text.erase(at, 1 + random() % 4); break;
        }
    }
    return text;
}

}  // namespace salon_test
