// The mail screens: the list's rows (newest first, marks, inserted and removed as the list
// changes) and the detail's attachment icons read back from the screen, the claim closing it.
#include "game/manager/MailView.h"

#include "game/common/AwardLayer.h"
#include "game/common/DialogFixture.h"
#include "game/manager/MailManager.h"
#include "network/NetworkTestSupport.h"
#include "support/GLTest.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/widgets/ZQScrollLayer.h"

#include "engine/data/JsonTree.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/nodes/Label.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Rows = std::vector<std::pair<int, int>>;

// Runs the mail list and the mail detail on a rendered scene. Mails, texts and claim answers enter
// as parsed JSON through MailManager's handlers, as if the server had replied; frames then run,
// and the tests read rows, nodes and pixels back from the open views. The views follow the
// manager's list, so a change there shows in the rows after some frames without reopening
// anything. The tap test adds the touch path and a fake HTTP transport that answers the request
// for the detail.
class MailViewTest : public salon_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        enterScene();
        // The times 100, 300 and 50 make the newest-first order 2, 1, 3, which is neither the
        // order of arrival nor that of the ids. Mail 1 alone carries rewards and mail 2 alone is
        // read, so both marks can be told apart by row.
        receive(R"([{"id":1,"type":2,"title":"Welcome","time":100,"rewards":{"1001":500,"1002":20}},
                    {"id":2,"type":1,"title":"Notice","time":300,"read":1},
                    {"id":3,"type":2,"title":"Older","time":50}])");
    }
    static MailManager& mail() { return *MailManager::getInstance(); }
    // Takes the bare array and wraps it in the object the handler reads. A further call adds to
    // the mails already held and does not replace them.
    static void receive(const std::string& mails) {
        auto tree = engine::JsonTree::parse("{\"mails\":" + mails + "}");
        ASSERT_TRUE(tree);
        const engine::JsonNode root = tree->root();
        mail().onMailList(0, &root);
    }
    // Gives null when the list has no item at the index, so callers assert on the result before
    // using it.
    static engine::Node* rowContent(MailView* view, int index) {
        ZQScrollItem* item = view->getList()->getItem(index);
        return item ? item->getContentNode() : nullptr;
    }
    // The frame's pixel at a node's centre (top-down rows).
    engine::Color4B pixelOf(engine::Node* node) {
        // A frame is run before the capture, so a visibility change made just before the call is
        // already in the picture.
        director()->step(1.0 / 60, true);
        engine::RefPtr<engine::Image> frame = salon_test::captureFrame();
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        // World y counts up from the bottom while image rows count down from the top, so y is
        // taken from 1279, the last row of a 1280-row frame: a centre at y 1000 is read from row
        // 279.
        return salon_test::pixelAt(*frame, static_cast<int>(at.x), 1279 - static_cast<int>(at.y));
    }
};

TEST_F(MailViewTest, TheListShowsOneRowPerMailNewestFirstAndFollowsTheMails) {
    MailView* view = MailView::showView();
    ASSERT_NE(view, nullptr);
    runFor(0.6);
    // Pairs of mail id and type, in the order of the times 300, 100 and 50.
    EXPECT_EQ(view->getRows(), (Rows{{2, 1}, {1, 2}, {3, 2}}));
    engine::Node* notice = rowContent(view, 0);
    engine::Node* welcome = rowContent(view, 1);
    ASSERT_TRUE(notice && welcome);
    EXPECT_FALSE(notice->getChildByName("icon_new")->isVisible()) << "read";
    EXPECT_TRUE(welcome->getChildByName("icon_new")->isVisible());
    EXPECT_FALSE(notice->getChildByName("icon_gift")->isVisible());
    engine::Node* gift = welcome->getChildByName("icon_gift");
    EXPECT_TRUE(gift->isVisible());
    // The same spot is read with the mark shown and then hidden. A visibility flag alone would
    // also be true for a mark that is covered or has no picture; a change of colour proves that it
    // reaches the screen.
    const engine::Color4B shown = pixelOf(gift);
    gift->setVisible(false);
    const engine::Color4B hidden = pixelOf(gift);
    EXPECT_NE(std::make_tuple(shown.r, shown.g, shown.b), std::make_tuple(hidden.r, hidden.g, hidden.b))
        << "the gift mark is drawn on its row";
    gift->setVisible(true);

    // A time of 900 is later than the three held, so the new row must go in at index 0 and push
    // the others down.
    receive(R"([{"id":9,"type":4,"title":"Contest","time":900,"comid":"101"}])");
    runFor(0.3);
    EXPECT_EQ(view->getRows(), (Rows{{9, 4}, {2, 1}, {1, 2}, {3, 2}})) << "inserted at the top";

    auto reply = engine::JsonTree::parse(R"({"rewards":{}})");
    const engine::JsonNode root = reply->root();
    // Result 0 for mail 1 of type 2. Its row is the third of four by now, so the removal has to
    // close a gap in the middle and keep the order of the rest.
    mail().onMailReward(0, &root, 1, 2);
    runFor(0.3);
    EXPECT_EQ(view->getRows(), (Rows{{9, 4}, {2, 1}, {3, 2}})) << "the claimed mail's row removed";
}

TEST_F(MailViewTest, TheDetailShowsTheAttachmentIconsAndClosesOnceClaimed) {
    MailView::showView();
    runFor(0.6);
    auto text = engine::JsonTree::parse(
        R"({"content":"Thank you for opening your salon! Here is a little something to start with."})");
    const engine::JsonNode textRoot = text->root();
    // The text is handed over before the detail opens, and it is long enough to need more than one
    // line, which the width check below relies on.
    mail().onMailDetail(0, &textRoot, 1, 2);
    MailDetailView::showView(1, 2);  // as a row's tap opens it
    runFor(0.6);
    auto details = viewsOf<MailDetailView>();
    ASSERT_EQ(details.size(), 1u);
    MailDetailView* detail = details[0];
    engine::Label* content = detail->getLayout()->getSubLabel("text_content");
    ASSERT_NE(content, nullptr);
    // The extra half unit leaves room for rounding in the measured width.
    EXPECT_LE(content->getContentSize().width, 500.5f) << "the text wraps inside its panel";
    ZQScrollLayer* rewards = detail->getRewardList();
    ASSERT_NE(rewards, nullptr);
    // One cell for each of the two rewards that SetUp gave mail 1; the cell's name ends in the
    // goods id, which shows that 1001 comes first.
    ASSERT_EQ(rewards->getItemCount(), 2);
    engine::Node* coin = rewards->getItem(0)->getContentNode();
    EXPECT_EQ(coin->getName(), "reward_1001");
    engine::Node* icon = coin->getChildByName("icon");
    ASSERT_NE(icon, nullptr);
    // Reads the icon's centre with and without the icon, as for the gift mark, since an icon node
    // can exist without being drawn.
    const engine::Color4B withIcon = pixelOf(icon);
    icon->setVisible(false);
    const engine::Color4B without = pixelOf(icon);
    icon->setVisible(true);
    EXPECT_NE(std::make_tuple(withIcon.r, withIcon.g, withIcon.b), std::make_tuple(without.r, without.g, without.b))
        << "the goods' icon is drawn in its attachment cell";
    EXPECT_TRUE(detail->getLayout()->getSubNode("button_get")->isVisible());

    auto reply = engine::JsonTree::parse(R"({"rewards":{"1001":500,"1002":20}})");
    const engine::JsonNode root = reply->root();
    // The claim's answer is given straight to the manager without a tap on the button, so the
    // detail must close because of the answer itself.
    mail().onMailReward(0, &root, 1, 2);
    runFor(0.8);
    EXPECT_TRUE(viewsOf<MailDetailView>().empty()) << "closed once claimed";
    // Two kinds of goods were claimed, yet they share a single pop-up.
    EXPECT_EQ(viewsOf<AwardLayer>().size(), 1u) << "one award pop-up";
}

// A tap on a row opens that mail, whether its rows were there when the list opened or came
// in later (the poll answered while the list was on screen), and also after the list
// changed under it. The tap goes through the touch dispatcher as a player's does.
TEST_F(MailViewTest, ATapOnARowOpensThatMail) {
    struct Case {
        const char* what;
        // Decides whether the mails arrive before showView or after it, so that rows made in
        // either way are tapped.
        bool mailsBeforeTheList;
        bool anotherMailCameIn;
        // Mail id and type, in the form getRows returns, so the row can be looked up by value.
        std::pair<int, int> tapped;
    };
    const Case cases[] = {
        {"rows made before the list showed", true, false, {1, 2}},
        {"rows made once the list was shown", false, false, {1, 2}},
        {"a row inserted while the list shows", true, true, {9, 4}},
    };
    // The server answers the detail's request.
    _http->setHandler([](const engine::HttpTransfer&) { return salon_test::okReply(R"({"data":{"rt":0,"content":"Hi"}})"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the mails SetUp or the previous case left, and the loops below close the old
        // windows; a detail still open would spoil the count of exactly one after the tap.
        mail().clear();
        for (MailDetailView* detail : viewsOf<MailDetailView>()) detail->removeFromParent();
        for (MailView* old : viewsOf<MailView>()) old->removeFromParent();
        if (c.mailsBeforeTheList) {
            receive(R"([{"id":1,"type":2,"title":"Welcome","time":100,"rewards":{"1001":500}},
                        {"id":2,"type":1,"title":"Notice","time":300}])");
        }
        MailView* view = MailView::showView();
        ASSERT_NE(view, nullptr);
        runFor(0.6);
        if (!c.mailsBeforeTheList) {
            receive(R"([{"id":1,"type":2,"title":"Welcome","time":100,"rewards":{"1001":500}},
                        {"id":2,"type":1,"title":"Notice","time":300}])");
            runFor(0.3);
        }
        if (c.anotherMailCameIn) {
            receive(R"([{"id":9,"type":4,"title":"Contest","time":900,"comid":"101"}])");
            runFor(0.3);
        }
        const Rows rows = view->getRows();
        // The position is looked up because it differs by case: mail 1 is at index 1 behind the
        // newer mail 2, while mail 9 is at index 0 once it has come in.
        const auto at = std::find(rows.begin(), rows.end(), c.tapped);
        ASSERT_NE(at, rows.end());
        engine::Node* row = rowContent(view, static_cast<int>(at - rows.begin()));
        ASSERT_NE(row, nullptr);
        // In the third case the tapped row has taken the place that mail 2 held when the list
        // opened, so a row still tied to its old position would open the wrong mail.
        tapNode(row);
        runFor(0.6);
        auto details = viewsOf<MailDetailView>();
        ASSERT_EQ(details.size(), 1u) << "the tap opened one mail";
        EXPECT_EQ(details[0]->getMailId(), c.tapped.first);
    }
}

}  // namespace
