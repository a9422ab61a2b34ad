/*
 * Applies one to six random edits in sequence, each working on the result of the one before, and
 * draws every choice from the caller's generator, which moves on with each call.
 */
#include "support/Mutation.h"

namespace salon_test {

std::string mutateText(const std::string& text, std::mt19937& random) {
    static const char kSpecial[] = "<>/\"'=&;:{}[],-0123456789.eE%#\\\x80\xC3\xE4\xF0\xFF";
    std::string out = text;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits; ++i) {
        const size_t at = out.empty() ? 0 : random() % out.size();
        switch (random() % 5) {
            case 0:
                if (!out.empty()) out[at] = static_cast<char>(out[at] ^ (1u << (random() % 8)));
                break;
            // The - 1 leaves out the literal's terminating zero. Insertion also works on an empty
            // text, at position 0.
            case 1: out.insert(at, 1, kSpecial[random() % (sizeof kSpecial - 1)]); break;
            case 2:
                if (!out.empty()) out.erase(at, 1 + random() % 4);
                break;
            case 3:
                if (!out.empty()) out.insert(at, out.substr(random() % out.size(), 1 + random() % 12));
                break;
            // The new length runs from 0 to the current size, so later edits may meet an empty
            // text.
            default: out.resize(random() % (out.size() + 1)); break;
        }
    }
    return out;
}

}  // namespace salon_test
