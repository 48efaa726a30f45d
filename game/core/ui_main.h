#pragma once
// The main screen and the rules of the machine: coins buy a round of ten
// points, each insert bets one point and spins the lamps, Stop fixes the
// multiplier and opens the barrier, the plunger launches the ball, a lit
// target pays bet x multiplier, and a closed round turns into tickets.
#include "engine/scenedata/component_table.h"
#include <cstdint>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "game/core/machine/light_manager.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/core/machine/stage_effects.h"

namespace game {

class UI_Main final : public engine::Component {
  MARBLE_COMPONENT(UI_Main)

 public:
  // Set when the screen first becomes active; cleared when it is destroyed.
  static inline UI_Main* Inst = nullptr;

  // Where a new round puts the ball, in the playfield's local frame.
  static constexpr engine::Vec3 kBallReset{-509, -339, 0};
  // A release launches only a ball resting this close to the shoot point (world units).
  static constexpr float kLaunchTolerance = 0.04F;
  static constexpr float kLaunchSpeedPerPull = 30.0F;
  static constexpr std::int32_t kPointsPerRound = 10;
  static constexpr std::int32_t kVideoCoins = 50;

  std::int32_t curPoint = 0;   // balance of the round in play
  std::int32_t passPoint = 0;  // points bet on the current ball
  engine::Ref<engine::Node> _cpPoint;
  engine::Ref<engine::Node> _passPoint;
  engine::Ref<engine::Node> _StopBt;
  bool IsGameStart = false;
  engine::Ref<LightManager> lightManager;
  bool StopAlready = false;
  engine::Ref<engine::Node> _ballWall;
  engine::Ref<engine::Node> _ball;
  engine::Ref<engine::physics::Rigidbody> _ballRig;
  engine::Ref<engine::Node> _shootPoint;
  engine::Ref<MyJoyStick> _joyStick;
  engine::Ref<engine::Node> _money;
  engine::Ref<engine::Node> _ticket;
  engine::Ref<engine::Node> _gStart;
  engine::Ref<engine::Node> _gClose;
  engine::Ref<engine::Node> _GamePanel;
  engine::Ref<engine::Node> _score;
  engine::Ref<engine::Node> _rateStr;
  engine::Ref<engine::Node> _collect_percent;
  engine::Ref<engine::Node> _stage_percent;
  engine::Ref<engine::Node> _stageGroup;
  engine::Ref<engine::Node> _collect;
  engine::Ref<StageEffects> stageEffects;

  void GameStart();
  void InsertPoint(engine::Node* bt);
  void ClickStop();
  void OnClawRelease(float len);
  void HitOn();
  void FinishRound();
  void GameClose();
  void ConfirmClose();
  void UpdateAllPoints();
  void UpdatePercent();
  // Sets every text of the screen again, in the language now chosen.
  void RefreshTexts();
  void CheckCollect();
  void ReloadStage();
  void ClickMenu(engine::Node* bt);
  void ClickMoney();
  void ClickHelp();
  void CkickAdBt();
  void ConfirmGetCoin();
  void AfterReward();
  void CheckMoneyVideo();
  void DisableSelf(engine::Node* bt);
  void QuickGame();

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void EndBetInPlay();
  void SetMenuTexts();
  void SetText(const engine::Ref<engine::Node>& label, const std::string& text);
  void SetTextAt(const engine::Node* base, std::string_view path, const std::string& text);
  std::string RatePreview(std::int32_t points) const;
};

MARBLE_SCENE_COMPONENT(UI_Main,
                       (_cpPoint, _passPoint, _StopBt, lightManager, _ballWall, _ball, _ballRig, _shootPoint,
                        _joyStick, _money, _ticket, _gStart, _gClose, _GamePanel, _score, _rateStr,
                        _collect_percent, _stage_percent, _stageGroup, _collect),
                       (GameStart, InsertPoint, ClickStop, GameClose, ConfirmClose, ClickMenu, ClickMoney,
                        ClickHelp, CkickAdBt, ConfirmGetCoin, DisableSelf, QuickGame))

}  // namespace game
