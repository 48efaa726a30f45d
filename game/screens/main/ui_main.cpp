/*
 * Runs the main screen: it hands the player's input to the round and draws what the round reports.
 * Buttons, the claw and the ball's hits call methods such as Open, Insert, StopRoulette, Launch,
 * Hit and CashOut, with the stage's terms or the lamps' rate read at that moment. Round steps
 * arrive in Show as RoundEvents, which become labels, node states, sounds and hints. OnStart
 * publishes the screen through Inst and MachineHost::Current, and OnDestroy withdraws both. The
 * stage, the collection shelf and the video button are refreshed by their own methods from the
 * save record and the ad service.
 */
#include "game/screens/main/ui_main.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/text/number_format.h"
#include "engine/ui/key_tap.h"
#include "game/core/feedback/feedback.h"
#include "game/core/game_main.h"
#include "game/core/machine/light_manager.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/sound_manager.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/coin/how_to_play.h"
#include "game/screens/coin/ui_offline.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/ui_dolls.h"
#include "game/screens/menus/ui_record.h"
#include "game/screens/menus/ui_settings.h"
#include "game/screens/menus/ui_stage.h"
#include "game/services/ad_manager.h"

namespace game {
namespace {

std::string Text(std::uint32_t id) { return DataTableManager::GetTableString(id); }

// Each search resumes behind the text just put in, so a value that itself holds "%a" cannot loop.
// For "%a/%a" and "50" the first pass gives "50/%a", the next search starts at 2, and the result
// is "50/50".
std::string ReplaceA(std::string text, const std::string& value) {
  for (auto pos = text.find("%a"); pos != std::string::npos; pos = text.find("%a", pos + value.size()))
    text.replace(pos, 2, value);
  return text;
}

void FloatHint(const std::string& text) {
  if (UI_Common::Inst) UI_Common::Inst->ShowFloatHint(text);
}

// Dereferences without a check: the record must be loaded before this is called. UpdateAllPoints
// and CheckCollect test saveData first for that reason.
PlayerSaveData& Save() { return *GameMain::saveData; }

// How the video offers write their 50 coins.
constexpr const char* kVideoCoinsText = "[FFFF00]50[-]";

}  // namespace

void UI_Main::SetText(const engine::Ref<engine::Node>& label, const std::string& text) {
  TransformUtil::SetLabel(label.get(), text);
}

void UI_Main::SetTextAt(const engine::Node* base, std::string_view path, const std::string& text) {
  if (base) TransformUtil::SetLabel(base->Find(path), text);
}

// "Hit pays 6 points": the figure is points, said so, so that it cannot be
// taken for a multiplier beside the Stop button's "x2".
std::string UI_Main::RatePreview(std::int32_t points) const {
  // Exactly 1 takes the singular unit; 0, shown while no rate is known, takes the plural.
  return Text(str::kPayoutPreview) + " " + engine::text::FormatGrouped(points) +
         Text(points == 1 ? str::kPointUnit : str::kPointsUnit);
}

void UI_Main::OnStart() {
  if (MyJoyStick* stick = _joyStick.get()) stick->onRelease = [this](float len) { OnClawRelease(len); };
  Inst = this;
  MachineHost::Current = this;
  UpdateAllPoints();
  CheckMoneyVideo();
  if (ADManager::Inst) {
    // The listener can outlive this screen, so it holds a checked handle instead of the bare
    // pointer. Once the screen is gone the handle reads null and the call does nothing.
    const engine::Ref<UI_Main> self(this);
    ADManager::Inst->AddVideosOffListener([self] {
      if (UI_Main* screen = self.get()) screen->CheckMoneyVideo();
    });
  }
  // The in-round panel stays hidden until an Opened event shows it.
  TransformUtil::SetActive(_GamePanel.get(), false);
  UI_Offline::CheckOffline();
  UpdatePercent();
  ReloadStage();
  if (SoundManager::Inst) SoundManager::Inst->PlayBGM("bgm_002");
  // What the player sees and hears of each step, beside what the screen shows.
  Subscribe(feedback::OnRoundEvent);
  CheckCollect();
  SetMenuTexts();
}

// The nodes are found by path, and a path that matches nothing is skipped without a message. A
// node renamed in the scene therefore just keeps its old text.
void UI_Main::SetMenuTexts() {
  SetTextAt(&node(), "Start/Menu/Record/Label", Text(str::kMenuRecords));
  SetTextAt(&node(), "Start/Menu/Stage/Label", Text(str::kMenuStages));
  SetTextAt(&node(), "Start/Menu/Collect/Label", Text(str::kMenuCollection));
  SetTextAt(&node(), "Start/Menu/Settings/Label", Text(str::kMenuSettings));
  SetTextAt(_gStart.get(), "Start/Label", Text(str::kStartButton));
}

void UI_Main::RefreshTexts() {
  // Every text the screen shows, in the language now chosen; the in-round
  // captions too, which a round otherwise sets only when it opens.
  SetMenuTexts();
  UpdateAllPoints();
  SetTextAt(_GamePanel.get(), "InsertPoint/Bet", Text(str::kBetButton));
  SetTextAt(_GamePanel.get(), "Close/Label", Text(str::kCashOutButton));
  SetTextAt(_GamePanel.get(), "Help/Label", Text(str::kHelpButton));
  // Until the roulette has stopped there is no rate to promise, so the preview reads 0. After the
  // stop, a bet of 6 at rate 2 previews 12.
  const std::int32_t rate = StopAlready && lightManager ? lightManager->GetRate() : 0;
  SetText(_rateStr, RatePreview(passPoint * rate));
  if (passPoint > 0 && !StopAlready) SetTextAt(_StopBt.get(), "Label", Text(str::kStopButton));
}

void UI_Main::OnDestroy() {
  // Clears only its own registration: if another screen has taken over the pointer meanwhile, that
  // one stays registered.
  if (Inst == this) Inst = nullptr;
  if (MachineHost::Current == this) MachineHost::Current = nullptr;
}

void UI_Main::OnUpdate() {
  // The back key is all it listens for here.
  SleepUntilKey();
  // The device back key offers to quit; not from under a video, where the
  // question would wait unseen and pop up when the video ends.
  if (ADManager::Inst && ADManager::Inst->IsVideoShowing()) return;
  // Over a window, a panel or a question the back key closes that (its
  // close or No button carries the key); only with nothing open does it ask.
  if (engine::Input::KeyPressed(engine::Key::Back) && UI_Common::Inst &&
      !engine::ui::KeyTap::Bound(node().scene(), engine::Key::Back))
    UI_Common::Inst->ShowConfirmWindow(Text(str::kConfirmExitGame), [this] { QuickGame(); }, nullptr);
}

// Call this after any change to the points or the record, since the labels do not follow by
// themselves. Without a record nothing is written, not even the balance and the bet, which do not
// come from it.
void UI_Main::UpdateAllPoints() {
  if (!GameMain::saveData) return;
  const PlayerSaveData& s = Save();
  SetText(_cpPoint, Text(str::kBalance) + " " + std::to_string(curPoint));
  SetText(_passPoint, Text(str::kBetLabel) + std::to_string(passPoint));
  SetText(_money, "x" + engine::text::FormatGrouped(s.Money));
  SetText(_ticket, "x" + engine::text::FormatGrouped(s.Ticket));
  SetText(_score, Text(str::kHighScoreCaption) + engine::text::FormatGrouped(s.Record_Score));
}

// Built afresh on each call from the stage now in place, so a stage change counts from the next
// call that passes terms. Without stage effects the defaults of RoundTerms stand.
RoundTerms UI_Main::Terms() const {
  RoundTerms terms;
  if (const StageEffects* stage = stageEffects.get()) {
    terms.cost = stage->RoundCost();
    terms.betCap = stage->BetCap();
    terms.ticketBonus = stage->TicketBonus;
  }
  return terms;
}

PlayerSaveData* UI_Main::Record() { return GameMain::saveData.get(); }

void UI_Main::Persist() { GameMain::Save(); }

void UI_Main::ShowGotItem(const std::string& caption, const std::string& icon, int value) {
  if (UI_Common::Inst) UI_Common::Inst->ShowGetItemHint(caption, icon, value);
}

void UI_Main::GameStart() {
  if (ADManager::Inst) ADManager::Inst->RequestBanner();
  Open(Terms());
  CheckMoneyVideo();
}

void UI_Main::InsertPoint(engine::Node* bt) {
  // When Insert returns false nothing below plays, so the button pulses and its ball flies only
  // for a point that was taken.
  if (!Insert(Terms())) return;
  if (bt) {
    TransformUtil::PlayerTweenScale(bt);
    if (engine::Node* ball = bt->Find("Ball")) {
      // Switched on before its tweens are replayed from the start, so quick taps restart the same
      // ball's flight.
      ball->SetActive(true);
      TransformUtil::PlayerAllTweener(ball);
    }
  }
}

void UI_Main::ClickStop() {
  // The rate and the big-prize flag are both read before StopRoulette runs, because the
  // RouletteStopped event stops the lamps. Without a light manager they are 0 and false.
  const std::int32_t rate = lightManager ? lightManager->GetRate() : 0;
  StopRoulette(rate, lightManager && lightManager->IsBigPrice());
}

void UI_Main::OnClawRelease(float len) {
  engine::log::Info(fmt::format("OnClawRelease len:{}", len));
  engine::Node* ball = _ball.get();
  engine::Node* shoot = _shootPoint.get();
  engine::physics::Rigidbody* body = _ballRig.get();
  // A release is ignored unless the ball, the shoot point and the body are all there; the
  // BallLaunched step needs the body to set its speed.
  if (!ball || !shoot || !body) return;
  // Launch is told whether the ball still rests at the shoot point. The distance is taken in world
  // space, so the two nodes need not share a parent.
  Launch(len, (ball->world_position() - shoot->world_position()).Length() < kLaunchTolerance);
}

void UI_Main::HitOn() {
  // The rate is read from the lamps again at the hit, not remembered from the stop. Anything that
  // changes GetRate or IsBigPrice in between changes what Hit is given.
  const std::int32_t rate = lightManager ? lightManager->GetRate() : 0;
  Hit(rate, lightManager && lightManager->IsBigPrice());
  CheckMoneyVideo();
}

void UI_Main::CountMiss() { Miss(); }

void UI_Main::FinishRound() { EndBet(); }

void UI_Main::GameClose() {
  // Nothing is cashed out until Yes is pressed. The null No callback makes that button simply
  // close the window.
  if (UI_Common::Inst) UI_Common::Inst->ShowConfirmWindow(Text(str::kConfirmCashOut), [this] { ConfirmClose(); }, nullptr);
}

// The terms are taken when the player answers, not when the question opened.
void UI_Main::ConfirmClose() { CashOut(Terms()); }

void UI_Main::ResetBetLabels() {
  SetTextAt(_StopBt.get(), "Label", "??");
  SetText(_rateStr, RatePreview(0));
}

// Draws one round event. Some figures come from the event, while UpdateAllPoints reads the current
// points and record, so those must be up to date before the event is sent.
void UI_Main::Show(const RoundEvent& e) {
  switch (e.kind) {
    case RoundEventKind::Refused:
      switch (e.refusal) {
        case RoundRefusal::NotEnoughCoins:
          FloatHint(ReplaceA(Text(str::kNotEnoughCoins), std::to_string(e.cost)));
          break;
        case RoundRefusal::BetCapReached: FloatHint(Text(str::kBetCapReached) + std::to_string(e.cap) + "!!"); break;
        case RoundRefusal::NoPointsToBet: FloatHint(Text(str::kNoPointsToBet)); break;
        case RoundRefusal::NothingBet: FloatHint(Text(str::kStopWithoutBet)); break;
        case RoundRefusal::None: break;
      }
      break;
    case RoundEventKind::Opened:
      FloatHint("[FFFF00]" + ReplaceA(Text(str::kRoundOpened), std::to_string(e.cost)));
      UpdateAllPoints();
      SetTextAt(_StopBt.get(), "Label", "??");
      // The barrier may still be down from a voided bet, and the ball anywhere, so each round
      // begins by putting both back.
      TransformUtil::SetActive(_ballWall.get(), true);
      if (engine::Node* ball = _ball.get()) ball->set_local_position(kBallReset);
      TransformUtil::SetActive(_gStart.get(), false);
      TransformUtil::SetActive(_gClose.get(), true);
      TransformUtil::SetActive(_GamePanel.get(), true);
      SetText(_rateStr, RatePreview(0));
      SetTextAt(_GamePanel.get(), "InsertPoint/Bet", Text(str::kBetButton));
      SetTextAt(_GamePanel.get(), "Close/Label", Text(str::kCashOutButton));
      SetTextAt(_GamePanel.get(), "Help/Label", Text(str::kHelpButton));
      break;
    case RoundEventKind::FirstRound: ClickHelp(); break;
    case RoundEventKind::BetInserted:
      UpdateAllPoints();
      // Only the bet that sets the roulette going starts the lamps and the button's pulse. Other
      // bets change the figures and play the sound.
      if (e.spins) {
        if (lightManager) lightManager->Play();
        SetTextAt(_StopBt.get(), "Label", Text(str::kStopButton));
        TransformUtil::SetTweenScaleEnabled(_StopBt.get(), true);
      }
      if (SoundManager::Inst) SoundManager::Inst->PlaySound("close");
      break;
    case RoundEventKind::RouletteStopped:
      if (lightManager) lightManager->Stop();
      TransformUtil::SetTweenScaleEnabled(_StopBt.get(), false);
      SetTextAt(_StopBt.get(), "Label", "x" + std::to_string(e.multiplier));
      // Opens the lane for the shot. The barrier stays down until BetEnded or the next Opened
      // raises it.
      TransformUtil::SetActive(_ballWall.get(), false);
      if (engine::Node* ball = _ball.get()) {
        // A small nudge along the ball's own x axis wakes the resting body.
        const engine::Vec3 axis = ball->WorldMatrix().TransformVector({1, 0, 0});
        // The world matrix carries the node's scale, so the axis is brought to a fixed length of
        // 0.01. At scale 2 the length is 2, the factor 0.005, and the step 0.01 again. A zero
        // scale gives no nudge instead of a division by zero.
        const float len = axis.Length();
        const engine::Vec3 nudge = len > 0 ? axis * (0.01F / len) : engine::Vec3{};
        ball->set_world_position(ball->world_position() + nudge);
      }
      SetText(_rateStr, RatePreview(e.payout));
      if (SoundManager::Inst) SoundManager::Inst->PlaySound("joystick");
      break;
    case RoundEventKind::BallLaunched:
      // The velocity is replaced, not added to, so any leftover movement, sideways included, has
      // no effect on the shot.
      if (engine::physics::Rigidbody* body = _ballRig.get()) body->set_velocity({0, e.speed});
      break;
    case RoundEventKind::Hit: {
      // The jingle (a fanfare for a big prize) comes with the feedback.
      const std::string caption = fmt::format("{} x {} = ", e.multiplier, e.bet);
      // A bet of 6 at multiplier 2 gives the caption "2 x 6 = ", and the overlay counts from 0 up
      // to the payout beside it.
      if (UI_Common::Inst) {
        // The big window stays until it is tapped once its count is over; the small one shrinks
        // away by itself after a pause.
        if (e.big) UI_Common::Inst->ShowBigPriceHint(caption, e.payout);
        else UI_Common::Inst->ShowPriceHint(caption, e.payout);
      }
      // Otherwise the labels follow when the bet ends, right after.
      if (e.highScore) UpdateAllPoints();
      break;
    }
    case RoundEventKind::Miss: break;
    case RoundEventKind::BetEnded:
      UpdateAllPoints();
      TransformUtil::SetActive(_ballWall.get(), true);
      ResetBetLabels();
      break;
    case RoundEventKind::RoundFinished:
      FloatHint(Text(str::kRoundOver));
      TransformUtil::SetActive(_gStart.get(), true);
      TransformUtil::SetActive(_gClose.get(), false);
      TransformUtil::SetActive(_GamePanel.get(), false);
      break;
    case RoundEventKind::BetVoided:
      // The barrier is left alone (the ball may be above it in the lane); the
      // next round puts the ball back on the shoot point.
      if (lightManager) {
        // The lamps may still be spinning when a bet is voided, so they and the button's pulse are
        // stopped here too, not only by RouletteStopped.
        lightManager->Stop();
        lightManager->DisarmAll();
      }
      TransformUtil::SetTweenScaleEnabled(_StopBt.get(), false);
      ResetBetLabels();
      break;
    case RoundEventKind::CashedOut:
      // Brings back the start state by undoing what Opened switched, as RoundFinished does, and
      // adds the tickets won.
      TransformUtil::SetActive(_gStart.get(), true);
      TransformUtil::SetActive(_gClose.get(), false);
      FloatHint("[60CAFF]+" + std::to_string(e.tickets) + " " + Text(str::kTicketsUnit));
      UpdateAllPoints();
      TransformUtil::SetActive(_GamePanel.get(), false);
      break;
    case RoundEventKind::VideoCoins:
      if (Inst) Inst->UpdateAllPoints();
      FloatHint(ReplaceA(Text(str::kCoinVideoReward), kVideoCoinsText));
      break;
  }
}

void UI_Main::UpdatePercent() {
  // Takes a share of the whole as a fraction and rounds to the nearest percent: 0.256 becomes 25.6
  // and shows as "26%".
  const auto percent = [](float share) { return std::to_string(std::lround(share * 100.0F)) + "%"; };
  SetText(_collect_percent, percent(UI_Dolls::ParseCollectPercent()));
  SetText(_stage_percent, percent(UI_Stage::GetStagePercent()));
}

void UI_Main::CheckCollect() {
  engine::Node* shelf = _collect.get();
  if (!shelf || !GameMain::saveData) return;
  // The dolls below are set even when the shelf itself is off, so they are right whenever it is
  // shown.
  shelf->SetActive(Save().IsCollectOpen);
  for (std::size_t i = 0; i < shelf->child_count(); ++i) {
    // Doll ids start at 1 and children at 0, so the first child stands for doll 1. The order of
    // the shelf's children in the scene must follow the ids.
    const auto id = static_cast<std::uint16_t>(i + 1);
    shelf->child(i)->SetActive(GameMain::Inst && GameMain::Inst->OwnsDoll(id));
  }
}

void UI_Main::ReloadStage() {
  engine::Node* group = _stageGroup.get();
  GameMain* game = GameMain::Inst;
  if (!group || !game || game->_StageTemplates.empty()) return;
  // The old stage goes before the new copy is made. The checks above come first, so that a missing
  // controller or an empty template list leaves the present stage standing.
  for (const auto& child : group->children()) scene().Destroy(*child);
  std::int32_t stage = Save().CurrentStage;
  const auto count = static_cast<std::int32_t>(game->_StageTemplates.size());
  // Stage numbers start at 1 but the list at 0. With three templates, stage 3 uses index 2, while
  // 0 and 4 are both out of range.
  if (stage < 1 || stage > count) {
    // A stored stage that no longer exists falls back to the first one.
    engine::log::Warning(fmt::format("stage {} does not exist; playing stage 1", stage));
    stage = 1;
    // Corrected in the record as well, so the next reload does not meet the same bad number.
    Save().CurrentStage = 1;
  }
  engine::Node* tmpl = game->_StageTemplates[static_cast<std::size_t>(stage - 1)].get();
  if (!tmpl) return;
  engine::Node& copy = scene().Instantiate(*tmpl, *group);
  copy.set_local_position({0, 0, 0});
  copy.SetActive(true);
  // From here on Terms reads the new copy. A template without StageEffects on its root leaves this
  // null, and rounds then run on the default terms.
  stageEffects = copy.GetComponent<StageEffects>();
  if (stageEffects) stageEffects->CheckEffect();
}

void UI_Main::ClickMenu(engine::Node* bt) {
  if (!bt) return;
  // One handler serves all the menu buttons and tells them apart by node name, the same names that
  // SetMenuTexts uses in its paths. An unknown name does nothing. Each panel is made the first
  // time its button is pressed.
  const std::string& name = bt->name();
  if (name == "Record") {
    if (UI_Record* panel = UI_Record::Inst()) panel->Show();
  } else if (name == "Settings") {
    if (UI_Settings* panel = UI_Settings::Inst()) panel->Show();
  } else if (name == "Collect") {
    if (UI_Dolls* panel = UI_Dolls::Inst()) panel->Show();
  } else if (name == "Stage") {
    if (UI_Stage* panel = UI_Stage::Inst()) panel->Show();
  }
}

void UI_Main::ClickMoney() {
  if (CheckCoin::Inst) CheckCoin::Inst->Show();
}

void UI_Main::ClickHelp() {
  if (UI_Common::Inst && UI_Common::Inst->howToPlay) UI_Common::Inst->howToPlay->Show();
}

void UI_Main::CkickAdBt() {
  ADManager* ads = ADManager::Inst;
  // IsAdReady is read only after this call has brought it up to date.
  if (ads) ads->CheckRewardIsReady();
  if (!ads || !ads->IsAdReady) {
    FloatHint(Text(str::kAdFailed));
    return;
  }
  if (UI_Common::Inst)
    UI_Common::Inst->ShowConfirmWindow(ReplaceA(Text(str::kConfirmCoinVideo), kVideoCoinsText),
                                       [this] { ConfirmGetCoin(); }, nullptr);
}

void UI_Main::ConfirmGetCoin() {
  if (!ADManager::Inst) return;
  // The reward reaches the screen only if it still exists when the video ends.
  const engine::Ref<UI_Main> self(this);
  ADManager::Inst->ShowRewardAD([self] {
    if (UI_Main* screen = self.get()) screen->AfterReward();
  });
}

void UI_Main::AfterReward() {
  if (!GameMain::saveData) return;
  GrantVideoCoins();
  // The ad just watched is used up, so the button is checked again at once.
  CheckMoneyVideo();
}

// Shows the video button only while a reward ad is ready. It does not poll: start, round opening,
// hits, rewards and the videos-off notice each call it.
void UI_Main::CheckMoneyVideo() {
  ADManager* ads = ADManager::Inst;
  if (ads) ads->CheckRewardIsReady();
  TransformUtil::SetActive(node().Find("Video"), ads && ads->IsAdReady);
}

void UI_Main::DisableSelf(engine::Node* bt) { TransformUtil::SetActive(bt, false); }

void UI_Main::QuickGame() {
  if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
}

}  // namespace game
