// The windowed main loop: pump events, run the frame, draw the world and the
// interface, show it. Also takes the --screenshot picture and quits.
#pragma once

namespace engine {
class Gui;
class SceneTree;
}  // namespace engine

namespace drift {

struct Options;

// Runs until the tree quits; returns the exit code (1 when no window or GL can be had).
int run_windowed(engine::SceneTree& tree, engine::Gui& gui, const Options& options);

}  // namespace drift
