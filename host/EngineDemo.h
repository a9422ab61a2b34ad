#pragma once
// The host's main job until the game runs here: an engine demo scene (sprites, a nine-slice
// panel, labels with outline and shadow, rich text, a bitmap-font label, a progress bar, a
// render texture painted with pen stamps, a clipped child, particles and a menu) whose nodes
// run actions for two seconds of game time, printing what happened, and a PNG screenshot of
// its last frame in <out>/screenshots/. Answers the process exit code.
#include <string>

int runEngineDemo(const std::string& resources, const std::string& out);
