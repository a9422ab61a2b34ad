#pragma once
// The filter pop-up: the player picks up to two design styles (one per style row) and up to
// two tags, and submits them with the custom event "EVENT_FILTERSUBMIT", whose user data
// points to a FilterChoice (styles, then tags, each oldest first) that lives only while the
// event is dispatched. The options are nodes of "game/json/NailFilter.json": a style is the
// user string of an option's "bg", a tag the text of its "text_tag" label.
//
//   FilterLayer* filter = FilterLayer::showView(true);   // removed after it closes
//   filter->setData({{"Sweet"}, {"Heart"}});              // preset the choice
//
// It opens on the tag page. Once shown, a tap anywhere outside its buttons closes it without
// submitting; the back key does not. While it is in a scene it is registered with the tutorial
// as "FilterLayer", which it pauses while it opens and resumes once shown; the tutorial reaches
// its buttons through getPropBtn, getTagBtn and getCommitBtn. No tap is debounced.
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Label;
}  // namespace engine
class ZQLayerJsonEx;
class ZQScrollLayer;

using FilterChoice = std::pair<std::vector<std::string>, std::vector<std::string>>;

class FilterLayer : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailFilter.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene or the layout does not load.
    static FilterLayer* showView(bool removeOnClose);
    static FilterLayer* create(bool removeOnClose);

    FilterLayer() = default;
    using KXModalDialogEx::init;
    bool init(bool removeOnClose);
    void onEnter() override;
    void onExit() override;

    void setData(const FilterChoice& choice);
    void refreshStyle();
    void refreshTag();
    // Toggles the tapped style option; its row partner is dropped, and the oldest style when
    // two are selected.
    void onClickStyle(engine::Node* tapped, engine::Node* partner);
    void onClickTag(engine::Label* label);
    void submit();

    // Style option i (1 "tip1" of row 1, 2 "tip2" of row 1, 3 "tip1" of row 2, ...); null when
    // the row or the option is missing.
    ZQBase* getPropBtn(int index) const;
    ZQBase* getTagBtn(int index) const;
    ZQBase* getCommitBtn() const;

    const std::vector<std::string>& getSelectedStyles() const { return _styles; }
    const std::vector<std::string>& getSelectedTags() const { return _tags; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initJson(const char* file);
    void initView();
    void showPage(bool stylePage);
    engine::Node* styleRow(int row) const;
    engine::Node* tag(int index) const;
    // The user string of an option's "bg" node.
    static std::string styleValue(engine::Node* bg);

    ZQLayerJsonEx* _layout = nullptr;
    int _styleRowCount = 3;
    int _tagCount = 21;
    size_t _limit = 2;
    std::vector<std::string> _styles;
    std::vector<std::string> _tags;
};
