#pragma once
// The package offer: pages of gift packages (PackageTemplate ids) shown over the current
// scene at z 2 with show animation 2.
//
// Small form: one page per package, its name in "text_name"; the arrows are not wired yet.
// Its close button ("button_close", debounce "PACKAGEPOPVIEW_CLOSE" 10000 ms) dispatches
// "EVENT_CLOSEPACKAGEPOPVIEW" on the home scene (which closes it) and closes it itself on
// any other scene; then the first-entry sequence moves on. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>
#include <vector>

class PackagePopView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailpackage.json";

    // Null when there is no current scene, no id or the layout does not load.
    static PackagePopView* showView(const std::vector<std::string>& packageIds);
    // When a package has just opened: the mark is cleared and the offer shows it first.
    static void showNewPackage();
    static PackagePopView* create(const std::vector<std::string>& packageIds);

    PackagePopView() = default;
    using KXModalDialogEx::init;
    bool init(const std::vector<std::string>& packageIds);
    void onCloseClicked();
    const std::vector<std::string>& getPackageIds() const { return _packageIds; }

private:
    std::vector<std::string> _packageIds;
};
