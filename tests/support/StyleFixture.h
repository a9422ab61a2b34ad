#pragma once
// Fixture of the style sheet and styled layout tests: the layout fixture (LayoutTest), whose
// search paths find the fixture sheet tests/data/framework/layouts/game/json/font.json, and
// a text table of a few rows (one per rule) in the scratch folder. The game's style sheet
// instance is read again at the start and the end of every test.
#include "support/LayoutFixture.h"

namespace salon_test {

class StyleTest : public LayoutTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace salon_test
