#pragma once
// The host's main job until the game runs here: a scene whose nodes run actions for two
// seconds of game time, printing what happened. Answers the process exit code.
int runEngineDemo();
