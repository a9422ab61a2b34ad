// A second-format layout of about 1 MB as the UI editor writes it (indented; panels of sprites,
// nine-slice image views, buttons and labels with the editor's full set of keys, and a timeline
// over them) loaded from its file into a layer, beside RapidJSON parsing the same text alone.
#include "framework/layout/ZQLayerJson2x.h"

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineBench.h"
#include "support/RapidJsonReference.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Ids from one running counter tie panels, their children and the animation tracks together. The
// pieces are joined as compact JSON, indented through RapidJSON and kept in a static string, which
// is also written to a file. The layout benchmark loads that file and the reference parses the
// string, so both work on the same bytes and their ratio is meaningful. The size here is a goal
// for the indented text, not an exact length.
constexpr size_t kTargetBytes = 1000000;

// Four significant digits keep the fractions short: 40 / 720 becomes 0.05556, while 1280 stays
// whole. From 10000 up the format would switch to an exponent and drop digits; the coordinates
// here stay below that.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// The members every editor object carries, whatever its kind.
std::string common(const std::string& name, int tag, double x, double y, double width, double height) {
    // Returns bare members without braces, so the caller opens the object, appends its own members
    // and closes it. The name goes in unescaped and must hold no quotes or backslashes. Margins
    // and the Pre fractions are taken against 720 x 1280 even for children placed inside a panel.
    return "\"Name\": \"" + name + "\", \"ActionTag\": " + std::to_string(tag) + ", \"Tag\": " + std::to_string(tag) +
           ", \"IconVisible\": false, \"LeftMargin\": " + number(x) + ", \"RightMargin\": " + number(720 - x) +
           ", \"TopMargin\": " + number(1280 - y) + ", \"BottomMargin\": " + number(y) +
           ", \"Size\": {\"X\": " + number(width) + ", \"Y\": " + number(height) + "}" +
           ", \"AnchorPoint\": {\"ScaleX\": 0.5, \"ScaleY\": 0.5}" + ", \"Position\": {\"X\": " + number(x) +
           ", \"Y\": " + number(y) + "}" + ", \"Scale\": {\"ScaleX\": 1.0, \"ScaleY\": 1.0}" +
           ", \"RotationSkewX\": 0.0, \"RotationSkewY\": 0.0" +
           ", \"CColor\": {\"A\": 255, \"R\": 255, \"G\": 255, \"B\": 255}" +
           ", \"PrePosition\": {\"X\": " + number(x / 720) + ", \"Y\": " + number(y / 1280) + "}" +
           ", \"PreSize\": {\"X\": " + number(width / 720) + ", \"Y\": " + number(height / 1280) + "}";
}

// Starts with a comma, so it must follow at least one member of an open object.
std::string picture(const char* member, const char* path) {
    return std::string(", \"") + member + "\": {\"Type\": \"Normal\", \"Path\": \"" + path + "\", \"Plist\": \"\"}";
}

std::string sprite(int& serial, double x, double y) {
    const int id = serial++;
    // The id picks the picture, so sprites vary but each run produces the same text.
    static const char* pictures[] = {"game/ui/common/button_pink.png", "game/ui/common/icon_close.png",
                                     "game/ui/common/title_ribbon.png"};
    return "{" + common("sprite_" + std::to_string(id), id, x, y, 32, 16) + picture("FileData", pictures[id % 3]) +
           ", \"BlendFunc\": {\"Src\": 1, \"Dst\": 771}, \"ctype\": \"SpriteObjectData\"}";
}

// The counter is passed by reference and advanced once per object, which keeps names and tags
// unique throughout the document.
std::string imageView(int& serial, double x, double y) {
    const int id = serial++;
    return "{" + common("image_" + std::to_string(id), id, x, y, 200, 80) +
           picture("FileData", "game/ui/common/popup_bg.png") +
           ", \"Scale9Enable\": true, \"Scale9OriginX\": 12, \"Scale9OriginY\": 12, \"Scale9Width\": 24, "
           "\"Scale9Height\": 24, \"TouchEnable\": true, \"ctype\": \"ImageViewObjectData\"}";
}

std::string label(int& serial, double x, double y) {
    const int id = serial++;
    return "{" + common("text_" + std::to_string(id), id, x, y, 180, 40) +
           ", \"FontSize\": 24, \"LabelText\": \"Item " + std::to_string(id) + "\"" +
           picture("FontResource", "fonts/DejaVuSans.ttf") +
           ", \"HorizontalAlignmentType\": \"HT_Center\", \"VerticalAlignmentType\": \"VT_Center\", "
           "\"OutlineColor\": {\"A\": 255, \"R\": 255, \"G\": 0, \"B\": 0}, \"ShadowColor\": {\"A\": 255, \"R\": 110, "
           "\"G\": 110, \"B\": 110}, \"ctype\": \"TextObjectData\"}";
}

std::string button(int& serial, double x, double y) {
    // The id is copied before the counter moves on, because both the name and the tags need the
    // same value.
    const int id = serial++;
    return "{" + common("button_" + std::to_string(id), id, x, y, 32, 16) +
           picture("NormalFileData", "game/ui/common/button_pink.png") +
           picture("PressedFileData", "game/ui/common/button_pink_s.png") +
           picture("DisabledFileData", "game/ui/common/button_gray.png") +
           ", \"ButtonText\": \"\", \"FontSize\": 14, \"TextColor\": {\"A\": 255, \"R\": 65, \"G\": 65, \"B\": 70}, "
           "\"Scale9Enable\": false, \"DisplayState\": true, \"CallBackType\": \"Click\", \"CallBackName\": \"\", "
           "\"ctype\": \"ButtonObjectData\"}";
}

// A panel of six objects, as a list row or a pop-up block.
std::string panel(int& serial) {
    const int id = serial++;
    // Spreads the panels over eleven heights from 100 to 1100. A panel uses seven ids, so ids 1, 8
    // and 15 give 200, 900 and 500, and all eleven heights come up before one repeats.
    const double y = 100 + (id % 11) * 100;
    std::string out = "{" + common("panel_" + std::to_string(id), id, 360, y, 600, 90) +
                      ", \"ClipAble\": false, \"BackColorAlpha\": 102, \"ComboBoxIndex\": 0, "
                      "\"SingleColor\": {\"A\": 255, \"R\": 150, \"G\": 200, \"B\": 255}, "
                      "\"FirstColor\": {\"A\": 255, \"R\": 150, \"G\": 200, \"B\": 255}, "
                      "\"EndColor\": {\"A\": 255, \"R\": 255, \"G\": 255, \"B\": 255}, "
                      "\"ColorVector\": {\"ScaleX\": 0.0, \"ScaleY\": 1.0}, \"ctype\": \"PanelObjectData\", "
                      "\"Children\": [";
    // The six children take the six ids after the panel's own, in coordinates that suit its 600 x
    // 90 size.
    out += sprite(serial, 40, 45) + ", " + sprite(serial, 90, 45) + ", " + imageView(serial, 250, 45) + ", " +
           label(serial, 250, 45) + ", " + button(serial, 520, 45) + ", " + sprite(serial, 570, 45);
    return out + "]}";
}

// Frames come in as comma-separated objects without the surrounding brackets. The tag must equal
// the ActionTag of the object to animate.
std::string track(int tag, const char* property, const std::string& frames) {
    return "{\"FrameType\": \"Frame\", \"ActionTag\": " + std::to_string(tag) + ", \"Property\": \"" + property +
           "\", \"Frames\": [" + frames + "]}";
}

// The document written as the editor writes its files: indented by two spaces.
std::string indented(const std::string& compact) {
    rapidjson::Document document;
    // The text must be well-formed JSON, as the parsed tree is written straight out again.
    document.Parse(compact.data(), compact.size());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    document.Accept(writer);
    // Copied out because the buffer ends with this function.
    return std::string(buffer.GetString(), buffer.GetSize());
}

const std::string& layoutText() {
    // Built on the first call only; later calls return the same string, so references to it stay
    // valid.
    static const std::string text = [] {
        std::string children;
        std::string timelines;
        int serial = 1;
        // Indenting makes the compact text about two and a half times as long.
        while (children.size() < kTargetBytes * 4 / 10) {
            // Remembered before the panel advances the counter: this is the panel's own id, and
            // the next one belongs to one of its children. The two tracks below target exactly
            // these, for example 1 and 2 for the first panel.
            const int first = serial;
            if (!children.empty()) children += ",\n";
            children += panel(serial);
            if (!timelines.empty()) timelines += ",\n";
            timelines +=
                track(first, "Position",
                      "{\"FrameIndex\": 0, \"Tween\": true, \"X\": 360.0, \"Y\": 100.0, \"EasingData\": "
                      "{\"Type\": 0}}, {\"FrameIndex\": 30, \"Tween\": true, \"X\": 360.0, \"Y\": 140.0}") +
                ",\n" +
                track(first + 1, "Alpha", "{\"FrameIndex\": 0, \"Value\": 0}, {\"FrameIndex\": 20, \"Value\": 255}");
        }
        return indented(
            "{\"ID\": \"bench\", \"Version\": \"3.10.0.0\", \"Name\": \"bench\", \"Type\": \"Layer\", \"Content\": "
            "{\"ctype\": \"GameProjectContent\", \"Content\": {\"Animation\": {\"Duration\": 30, \"Speed\": 1.0, "
            "\"Timelines\": [" +
            timelines +
            "]}, \"AnimationList\": [{\"Name\": \"show\", \"StartIndex\": 0, "
            "\"EndIndex\": 30}], \"ObjectData\": {\"Name\": \"Layer\", \"Tag\": 0, \"ctype\": "
            "\"GameLayerObjectData\", \"Size\": {\"X\": 720.0, \"Y\": 1280.0}, \"Children\": [" +
            children + "]}}}}");
    }();
    return text;
}

// The layout's file, written once to the temporary folder.
const std::string& layoutFile() {
    static const std::string file = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "salon_layout_load_bench.json").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out. Binary mode keeps line ends unchanged, so the
        // file is as long as the string.
        std::ofstream(path, std::ios::binary) << layoutText();
        return path;
    }();
    return file;
}

void BM_LayoutLoad(benchmark::State& state) {
    // Set before the first load, since the layout names its pictures and font by relative paths.
    engine::FileUtils::getInstance()->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    salon_bench::freshEngineScene();
    // Fetched ahead of the loop so that generating and writing the text is not timed.
    const std::string& file = layoutFile();
    {
        // The first load also brings up the GL context, the pictures and the font: not timed.
        engine::AutoreleasePool pool;
        ZQLayerJson2x::create(file.c_str());
    }
    int nodes = 0;
    for (auto _ : state) {
        // One pool per iteration releases the autoreleased objects before the next load, so
        // layouts don't pile up. That release falls inside the measured time.
        engine::AutoreleasePool pool;
        ZQLayerJson2x* layout = ZQLayerJson2x::create(file.c_str());
        if (!layout) {
            state.SkipWithError("the layout did not load");
            break;
        }
        // Read while the pool still holds the layout; the pointer must not be used after this
        // iteration.
        nodes = layout->getSubNodeCount();
    }
    // Guards against timing a load that returns a layout but builds nothing.
    salon_bench::check(state, nodes > 0, "the layout made no nodes");
    state.counters["nodes"] = nodes;
    // Uses the string's size, which equals the file's, to report throughput in bytes of JSON.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(layoutText().size()));
}
BENCHMARK(BM_LayoutLoad)->Unit(benchmark::kMillisecond);

// Takes the text from memory, so reading the file counts only on the layout side.
void BM_LayoutRapidJsonOnly(benchmark::State& state) { salon_bench::parseWithRapidJsonOnly(state, layoutText()); }
BENCHMARK(BM_LayoutRapidJsonOnly)->Unit(benchmark::kMillisecond);

// The names must match the registered benchmarks exactly; registering with UseRealTime would add a
// suffix to them.
SALON_RATIO(layout_load_generated, "BM_LayoutLoad", "BM_LayoutRapidJsonOnly");

}  // namespace
