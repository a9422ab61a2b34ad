#pragma once
// Fixture of the layout tests: a fresh engine with the GL context (GLNodeTest), fresh tables
// and language (ConfigTestScope), and file searches in this order: a scratch folder (for
// layouts written by the test), the layout fixtures tests/data/framework/layouts, the
// drawing-node fixtures tests/data/nodes (bitmap fonts) and the sample pack. The font cache
// starts and ends empty.
#include "support/ConfigTestScope.h"
#include "support/GLTest.h"

#include <memory>
#include <string>

namespace salon_test {

class LayoutTest : public GLNodeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes scratch/<name>; the name to load it by.
    std::string writeLayout(const std::string& name, const std::string& json) const;
    // A second-format document whose "ObjectData" children are the given objects (a JSON
    // array's inside) and whose "Content" also holds the extra members (may be empty).
    static std::string layoutWith(const std::string& children, const std::string& extraContent = "");

    std::unique_ptr<ConfigTestScope> _scope;
};

}  // namespace salon_test
