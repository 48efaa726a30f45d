#pragma once
// The development overlays the program shows with --debug or F3, under one
// "DebugOverlay" node that follows the overlay switch: the frame time and
// its "Debug" log toggle along the top edge, the rate label at the top right
// (both over the background's bulbs) and the log panel over the top of the
// board. None of them covers a control of the main screen.
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace game {

// The frame-rate display comes first so that the log panel, enabled after
// it, holds the log's one listener slot. The node starts inactive.
engine::Node& AddDebugOverlays(engine::Scene& scene);

}  // namespace game
