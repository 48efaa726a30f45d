/*
 * Advances the shared physics clock on each update and draws the rate measured over 3 seconds.
 */
#include "game/services/simple_fps_cal.h"

#include "game/services/xgui.h"

namespace game {

void SimpleFPSCal::OnUpdate() { XGUIAbstract::timePassed(XGUIAbstract::timePassed() + 1); }

void SimpleFPSCal::OnGUI(engine::debug::Gui& /*gui*/) { XGUI::xLabelFPS(3); }

}  // namespace game
