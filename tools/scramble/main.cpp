// Scrambles a resource file the way the game's reader unscrambles it, or the reverse.
//
//   scramble [--settings FILE] [--unscramble] INPUT OUTPUT
//
// The settings default to the sample pack's Resources/config/scramble.json. Scrambling always
// tags the output, even when the input already ends with the tag bytes (such a plain file would
// otherwise be misread by the game). Unscrambling refuses an input without the tag.
#include "kit/KXScrambler.h"

#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: scramble [--settings FILE] [--unscramble] INPUT OUTPUT\n");
    return 2;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "scramble: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsFile = std::string(SALON_SOURCE_DIR) + "/Resources/" + KXScrambleSettings::kDefaultFile;
    bool unscramble = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settingsFile = argv[++i];
        else if (std::strcmp(argv[i], "--unscramble") == 0)
            unscramble = true;
        else if (argv[i][0] == '-' && argv[i][1] != '\0')
            return usage();
        else
            paths.push_back(argv[i]);
    }
    if (paths.size() != 2) return usage();

    KXScrambleSettings settings;
    KXScrambler scrambler;
    std::string error;
    if (!KXScrambleSettings::load(settingsFile, settings, error) || !KXScrambler::build(settings, scrambler, error))
        return fail(error);

    std::vector<uint8_t> bytes;
    if (!readFile(paths[0], bytes)) return fail("cannot read " + paths[0]);
    if (unscramble) {
        if (!KXScrambler::isTagged(bytes.data(), bytes.size())) return fail(paths[0] + " is not scrambled");
        bytes.resize(scrambler.unscramble(bytes.data(), bytes.size()));
    } else {
        scrambler.scramble(bytes);
    }
    if (!engine::FileUtils::getInstance()->writeDataToFile(bytes.data(), bytes.size(), paths[1]))
        return fail("cannot write " + paths[1]);
    return 0;
}
