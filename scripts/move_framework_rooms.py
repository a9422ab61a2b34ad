#!/usr/bin/env python3
"""One-off sweep that gave Classes/framework/ its rooms: moves each file into its family's
subfolder, mirrors the framework tests, and rewrites every "framework/<File>" mention in the
tree. Kept for the record and for branches that predate the move (run it on them again: files
already in place are left alone)."""
import os, re, subprocess, sys

ROOMS = {
    "layout": "RapidJsonUtils ZQJsonAnimation ZQActionTimeline ZQLayerJson ZQLayerJson1x ZQLayerJson2x "
              "ZQLayerJson2xOptions ZQLayerJsonEx ZQLayerJsonPreload ZQLayerJsonPreloadScan "
              "ZQLayerJsonScan ZQLayoutValues FontsSingle HSVSingle",
    "paint": "ZQCanvas ZQCanvasUndo ZQPen ZQPenCurves ZQGraphics",
    "skeleton": "ZQSkeletonAnimation ZQSkeletonAnimationBones ZQSkeletonAnimationSlots ZQSkeletonData "
                "ZQSkeletonDataCache ZQSlotAttachment",
    "sprite": "ZQSprite ZQSprite3D ZQSpriteAni ZQSpriteBlendEquation ZQSpriteImageView ZQSpriteShader "
              "ZQSpriteShaderEffects ZQSpriteShaderGray ZQSpriteTile DrawNode3D",
    "touch": "ZQBase ZQBaseClone ZQBaseEffects ZQTouchEvent ZQAction ZQNode",
    "widgets": "ZQButton ZQLayer ZQLayerTile ZQScrollLayer ZQScrollLayerItems ZQTrackBar StateBase",
    "utils": "ZQUtils ZQUtilsAds ZQUtilsBezier ZQUtilsBridge ZQUtilsCapture ZQUtilsDetail ZQUtilsFiles "
             "ZQUtilsGeometry ZQUtilsNodes ZQUtilsServices ZQUtilsSound ZQUtilsStartup ZQUtilsText "
             "ZQUtilsTimer ZQHeadlessShell GameLog Singleton",
}
TEST_ROOMS = {
    "layout": "fonts_single json_utils layout_first_format layout_preload_scan layout_preload_threaded "
              "layout_reader layout_registry layout_timeline layout_values pack_layouts "
              "preload_atlas_scan styled_layout",
    "paint": "canvas graphics pen",
    "skeleton": "skeleton_animation skeleton_cache skeleton_cache_threaded skeleton_slot_texture",
    "sprite": "draw_node3d zqimage_view zqsprite3d zqsprite_shader zqsprite zqsprite_tile_ani",
    "touch": "zqbase_effects zqbase_touch",
    "widgets": "scroll_layer zqbutton zqlayer zqtrackbar_tile",
    "utils": "utils_bridge utils_capture utils_click utils_files utils_geometry utils_nodes "
             "utils_particle utils_services utils_sound utils_text utils_timer",
}

def git(*args):
    subprocess.check_call(["git", *args])

def main():
    root = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
    os.chdir(root)
    room_of = {name: room for room, names in ROOMS.items() for name in names.split()}
    for name, room in room_of.items():
        for ext in (".h", ".cpp"):
            src = f"Classes/framework/{name}{ext}"
            if os.path.exists(src):
                os.makedirs(f"Classes/framework/{room}", exist_ok=True)
                git("mv", src, f"Classes/framework/{room}/{name}{ext}")
    for room, names in TEST_ROOMS.items():
        for name in names.split():
            src = f"tests/framework/{name}_test.cpp"
            if os.path.exists(src):
                os.makedirs(f"tests/framework/{room}", exist_ok=True)
                git("mv", src, f"tests/framework/{room}/{name}_test.cpp")
    pattern = re.compile(r"framework/(" + "|".join(sorted(room_of, key=len, reverse=True)) + r")(\.h|\.cpp)\b")
    files = subprocess.check_output(["git", "ls-files"], text=True).split()
    for path in files:
        if not re.search(r"\.(h|cpp|txt|md|cmake|sh|py)$", path) or path.endswith("move_framework_rooms.py"):
            continue
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        new = pattern.sub(lambda m: f"framework/{room_of[m.group(1)]}/{m.group(1)}{m.group(2)}", text)
        if new != text:
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(new)
    print("moved; run ./test.sh")

if __name__ == "__main__":
    sys.exit(main())
