// The windowed main loop: pump events, run the frame, draw the world and the
// interface, show it. Also takes the --screenshot picture and quits, and
// plays an input script's steps as the frames come.
#pragma once

namespace engine {
class Gui;
class SceneTree;
}  // namespace engine

namespace drift {

struct Options;
class Autoplayer;
class ScriptPlayer;

// Runs until the tree quits; returns the exit code (1 when no window or GL can be had).
// The script and the autoplayer, when there are, play before each frame.
int run_windowed(engine::SceneTree& tree, engine::Gui& gui, const Options& options,
                 ScriptPlayer* script = nullptr, Autoplayer* autoplayer = nullptr);

}  // namespace drift
