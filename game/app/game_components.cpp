/*
 * Fills the process-wide component registry with the engine's component types and then the game's,
 * so that scene data can refer to them. A single function does the work: it takes the global
 * registry by reference, installs the screen hooks, then hands the same registry to the register
 * functions that cover a whole topic and makes one Add call for each remaining type. It returns
 * nothing, so the filled registry is its result.
 */
#include "game/app/game_components.h"

#include "engine/audio/audio_scene_data.h"
#include "engine/physics/physics_scene_data.h"
#include "engine/scenedata/component_registry.h"
#include "engine/tween/tween_scene_data.h"
#include "engine/ui/ui_scene_data.h"
#include "game/core/feedback/button_feel.h"
#include "game/core/feedback/effect_layer.h"
#include "game/core/feedback/machine_lights.h"
#include "game/core/feedback/window_motion.h"
#include "game/core/game_main.h"
#include "game/core/machine/ball.h"
#include "game/core/machine/light_manager.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/core/machine/bonus_target.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/sound_manager.h"
#include "game/screens/main/ui_main.h"
#include "game/resources/update_strip.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/coin/how_to_play.h"
#include "game/screens/coin/ui_offline.h"
#include "game/screens/common/counters.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/menus/menu_components.h"
#include "game/screens/screen_hooks.h"
#include "game/screens/visual/visual_components.h"
#include "game/services/ad_manager.h"
#include "game/services/ad_stand_in.h"
#include "game/services/corutine_instance.h"

namespace game {

void RegisterGameComponents() {
  // Bound by reference, so that the calls below fill the shared registry itself and not a local
  // copy.
  auto& r = engine::scenedata::ComponentRegistry::Global();
  InstallScreenHooks();
  // The engine's, topic by topic, then the game's own.
  engine::ui::RegisterUiComponents(r);
  engine::tween::RegisterTweenComponents(r);
  engine::audio::RegisterAudioComponents(r);
  engine::physics::RegisterPhysicsComponents(r);
  // Controller and sound.
  r.Add<GameMain>();
  // A type listed singly needs its header included above as well, since Add is given the type
  // itself as its template argument.
  r.Add<SoundManager>();
  // What the player sees and hears around the rules.
  r.Add<EffectLayer>();
  r.Add<MachineLights>();
  r.Add<ButtonFeel>();
  r.Add<WindowMotion>();
  r.Add<ClosingWindows>();
  // The machine.
  r.Add<UI_Main>();
  r.Add<LightManager>();
  r.Add<LightTrigger>();
  r.Add<MyJoyStick>();
  r.Add<InsertPress>();
  r.Add<Ball>();
  r.Add<DotGroup>();
  r.Add<DotTrigger>();
  r.Add<PushForce>();
  r.Add<SpecialBonus>();
  r.Add<StageEffects>();
  // Screens.
  r.Add<UI_Common>();
  r.Add<TweenCount>();
  r.Add<LabelCounter>();
  r.Add<RunLabel>();
  r.Add<CheckCoin>();
  r.Add<UI_Offline>();
  r.Add<HowToPlay>();
  // The visual types, like the menu types further down, are added by a function of their own that
  // gets the same registry.
  RegisterVisualComponents(r);
  // Services.
  r.Add<CorutineInstance>();
  r.Add<ADManager>();
  r.Add<StandInVideoAd>();
  r.Add<StandInBanner>();
  RegisterMenuComponents(r);
  // Live updates.
  r.Add<UI_UpdateStrip>();
}

}  // namespace game
