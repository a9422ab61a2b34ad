// The JSON tree (layouts, data files, server answers): parse the file and read every node
// with every getter; a member looked up by its own name finds a member of that name.
#include "engine/data/JsonTree.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <strings.h>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

namespace {

void visit(const engine::JsonNode& node, int depth) {
    (void)node.type();
    (void)node.asInt();
    (void)node.asFloat();
    (void)node.asDouble();
    (void)node.asString();
    (void)node.asCString();
    for (engine::JsonNode child : node) {
        if (node.isObject()) {
            engine::JsonNode found = node.item(child.name());
            // The first member of that name (without regard to case) is found. A name with a
            // NUL inside reads shorter through name(), so the lookup may find nothing.
            if (found && strcasecmp(found.name(), child.name()) != 0) std::abort();
        }
        visit(child, depth + 1);
    }
    if (node.at(node.size())) std::abort();  // past the end is absent
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parseFile(salon_fuzz::writeInput("fuzz.json", data, size));
    if (tree) visit(tree->root(), 1);
    return 0;
}
