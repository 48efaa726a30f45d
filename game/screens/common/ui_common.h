#pragma once
// The overlay that every screen uses for feedback: floating hints, the payout
// counters, the confirm window and the got-item popup.
#include "engine/scenedata/component_table.h"
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "game/screens/coin/how_to_play.h"
#include "game/screens/coin/ui_offline.h"

namespace game {


class UI_Common final : public engine::Component {
  MARBLE_COMPONENT(UI_Common)

 public:
  using SimpleDel = std::function<void()>;

  static inline UI_Common* Inst = nullptr;

  engine::Ref<engine::tween::TweenScale> GlobalTweenScale;
  SimpleDel OnconfirmYes;
  SimpleDel OnconfirmNo;
  engine::Ref<UI_Offline> _offline;
  engine::Ref<HowToPlay> howToPlay;
  bool holdingHints = false;
  std::string heldHint;
  // Where the floating hint rises from when no window is open (the scene's
  // place for it), and how far its rise takes it.
  static constexpr float kHintRise = 140;
  static constexpr float kHintHalfHeight = 40;
  std::optional<float> hintHome;
  engine::Ref<engine::Node> floatHint;  // found on first use
  // `only_lower`: a hint already floating only moves down (below a window
  // that opened over it), never back up when that window goes.
  void PlaceFloatHint(engine::Node& hint, bool only_lower = false);

  void ShowFloatHint(const std::string& text);
  void ShowFloatHint(std::uint16_t sid);
  // While the tutorial covers the screen a floating hint would sit on its
  // card, over the step's picture: the tutorial holds the latest hint (one
  // already floating is taken down) and it floats up when the tutorial closes.
  void HoldFloatHints();
  void ReleaseFloatHints();
  void ShowPriceHint(const std::string& str, int to);
  void AfterCounting();
  void DisableCounting();
  void ShowBigPriceHint(const std::string& str, int to);
  void OnBPCounterOver();
  void CloseBigPriceHint();
  void ShowConfirmWindow(const std::string& content, SimpleDel yes, SimpleDel no);
  void ClickYes();
  void ClickNo();
  void ShowGetItemHint(const std::string& content, const std::string& icon, int value);
  void DisableSelf(engine::Node* node);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
};

MARBLE_SCENE_COMPONENT(UI_Common, (GlobalTweenScale, _offline, howToPlay), (ClickYes, ClickNo, DisableSelf))

}  // namespace game
