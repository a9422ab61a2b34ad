/*
 * Adds a small text table to the layout fixture and has the shared style sheet instance read again
 * around each test.
 */
#include "support/StyleFixture.h"

#include "framework/utils/MorvaxenSingleton.h"
#include "framework/layout/FontsSingle.h"

namespace salon_test {

void StyleTest::SetUp() {
    // The base set-up comes first, because the next statement already uses _scope.
    LayoutTest::SetUp();
    // The rows differ in one respect each: fid_joined lists two ids, while fid_joined_gap has an
    // empty entry and an id with no row.
    _scope->writeTable("configXml/FontsTemplate.xml", R"(
        <FontsTemplate Key="fid_plain" type="0" style="plain_white" gray="" valueFromTem="1" value="Plain text"/>
        <FontsTemplate Key="fid_keep" type="2" style="custom" gray="" valueFromTem="0" value="Table text"/>
        <FontsTemplate Key="fid_joined" type="0" style="plain_white" gray="" valueFromTem="1" value="fid_plain,fid_keep"/>
        <FontsTemplate Key="fid_joined_gap" type="0" style="plain_white" gray="" valueFromTem="1"
                       value="fid_plain,,fid_missing"/>
        <FontsTemplate Key="fid_sized" type="1" style="plain_white" gray="" valueFromTem="1" value="Sized"/>
        <FontsTemplate Key="fid_nostyle" type="0" style="absent_style" gray="" valueFromTem="1" value="No style"/>
        <FontsTemplate Key="fid_system" type="0" style="no_font" gray="" valueFromTem="1" value="System"/>)");
    morvaxen::Singleton<FontsSingle>::getInstance()->initFontsCssString();
}

void StyleTest::TearDown() {
    LayoutTest::TearDown();
    // The singleton outlives the test, so it is read again once the base fixture is down.
    morvaxen::Singleton<FontsSingle>::getInstance()->initFontsCssString();
}

}  // namespace salon_test
