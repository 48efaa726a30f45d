#pragma once
// The main screen: it shows the round (game/core/round) and hands it the
// player's taps, the multiplier on show and the ball's landings. The rules
// live in the round; the screen keeps the names the scene data, the lamps,
// the plunger and the other screens call, and turns the round's events into
// labels, hints, sounds and the barrier and ball.
#include "engine/scenedata/component_table.h"
#include <cstdint>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "game/core/machine/light_manager.h"
#include "game/core/machine/machine_host.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/round/round.h"

namespace game {

class UI_Main final : public engine::Component, public Round, public MachineHost {
  MARBLE_COMPONENT(UI_Main)

 public:
  // Set when the screen first becomes active; cleared when it is destroyed.
  static inline UI_Main* Inst = nullptr;

  // Where a new round puts the ball, in the playfield's local frame.
  static constexpr engine::Vec3 kBallReset{-509, -339, 0};
  // A release launches only a ball resting this close to the shoot point (world units).
  static constexpr float kLaunchTolerance = 0.04F;

  // The round's state (curPoint, passPoint, IsGameStart, StopAlready) and its
  // constants (kPointsPerRound, kVideoCoins, kLaunchSpeedPerPull) come from Round.
  engine::Ref<engine::Node> _cpPoint;
  engine::Ref<engine::Node> _passPoint;
  engine::Ref<engine::Node> _StopBt;
  engine::Ref<LightManager> lightManager;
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
  void InsertPoint(engine::Node* bt) override;
  void ClickStop();
  void OnClawRelease(float len);
  void HitOn() override;
  // An armed target that was not lit took the ball (or something else entered one).
  void CountMiss() override;
  void FinishRound() override;
  void GameClose();
  void ConfirmClose();
  void UpdateAllPoints() override;
  void ShowGotItem(const std::string& caption, const std::string& icon, int value) override;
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

  Round& round() override { return *this; }
  StageEffects* stage() override { return stageEffects.get(); }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 protected:
  PlayerSaveData* Record() override;
  void Persist() override;
  void Show(const RoundEvent& event) override;

 private:
  // The round's terms on the stage in play.
  RoundTerms Terms() const;
  void ResetBetLabels();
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
