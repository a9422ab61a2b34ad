#pragma once
// Small pictures of a run: screenshots scaled down (the goldens' size) and the contact sheet,
// every screenshot of a run in step order on one picture, each labelled with its step number,
// its scene's game number and its name.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <string>
#include <vector>

// The picture scaled to width x height by averaging the source pixels each target pixel covers
// (a box filter: the same bytes on every machine); null for an empty picture or size.
engine::RefPtr<engine::Image> scaleDown(const engine::Image& image, int width, int height);

struct ContactSheetEntry {
    int step = 0;     // 1, 2, ... in the order the screenshots were taken
    int scene = -1;   // the running scene's game number, -1 when none
    std::string name;
    engine::RefPtr<engine::Image> thumbnail;  // kThumbWidth wide
};

class ContactSheet {
public:
    static constexpr int kThumbWidth = 90;
    static constexpr int kColumns = 10;

    // Keeps a scaled copy of the screenshot.
    void add(int step, int scene, const std::string& name, const engine::Image& shot);
    bool empty() const { return _entries.empty(); }
    // Writes the sheet as a PNG: rows of kColumns cells, each the thumbnail above its two label
    // lines ("<step> s<scene>" and the name, cut to the cell); false when it cannot be written.
    bool write(const std::string& path) const;

private:
    std::vector<ContactSheetEntry> _entries;
};
