/*
 * Runs the stage list: showing the panel fills the cells from the effect table, and a watched
 * video or a paid price adds a stage to the unlocked list that GameMain holds. Both ways to unlock
 * pass through a confirm box, so their conditions are tested when the answer comes, not when the
 * button is pressed. A change redraws the whole panel instead of one cell, because unlocking a
 * stage also lifts the lock of the next one.
 */
#include "game/screens/menus/ui_stage.h"

#include <algorithm>

#include "engine/text/number_format.h"
#include "game/core/feedback/feedback.h"
#include "game/core/game_main.h"
#include "game/core/record_counters.h"
#include "game/core/sound_manager.h"
#include "game/screens/main/ui_main.h"
#include "game/data/string_ids.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/menu_text.h"
#include "game/services/ad_manager.h"

namespace game {

using menus::Text;

namespace {

// Keeps duplicates out: GetStagePercent and GetStageStr count the entries of the list, so a stage
// entered twice would inflate both.
void AddUnlocked(std::int32_t stage) {
  if (GameMain::Inst && !UI_Stage::IsUnlocked(stage)) GameMain::Inst->_stageSaves.push_back(stage);
}

void RefreshPanel() {
  if (UI_Stage* panel = UI_Stage::Inst()) panel->Show();
}

}  // namespace

// ---- StageItem --------------------------------------------------------------

bool StageItem::Gated() const { return _lock && _lock->active_self(); }

// Init shows the lock only from stage 2 on, so ID - 1 is at least 1; a tap on locked cell 4 names
// stage 3.
void StageItem::GatedMessage() const {
  const EffectData before = DataTableManager::GetEffData(static_cast<std::uint32_t>(ID - 1));
  menus::FloatHint(menus::ReplaceA(Text(str::kStageGated), Text(before.ParmC)));
}

// Relies on the ID that OnCreate gave the cell. With stages 1 and 2 unlocked, cell 3 shows its
// video and ticket buttons without a lock, while cell 4 shows them with the lock.
void StageItem::Init(const EffectData& e) {
  eData = e;
  menus::SetText(_name, Text(e.ParmC));
  if (engine::ui::Sprite* pic = _pic.get()) pic->set_sprite_name("icon_" + std::to_string(e.ParmA));
  menus::SetText(_ticket, "x" + engine::text::FormatGrouped(e.ParmB));
  menus::SetText(_videoText, Text(str::kStageVideoButton));
  // Locked: not unlocked while the stage before it is not either. A stage
  // already unlocked is never shown locked, whatever the one before it.
  TransformUtil::SetActive(_lock.get(), ID >= 2 && !UI_Stage::IsUnlocked(ID) && !UI_Stage::IsUnlocked(ID - 1));
  menus::SetText(_dis, "[00FF00]" + Text(e.Discript));
  IsEnable = UI_Stage::IsUnlocked(ID);
  TransformUtil::SetActive(node().Find("Video"), !IsEnable);
  TransformUtil::SetActive(node().Find("Ticket"), !IsEnable);
}

void StageItem::ClickItem() {
  TransformUtil::PlayerTweenScale(&node());
  if (Gated()) {
    GatedMessage();
    return;
  }
  // A stage not yet unlocked gets the video offer. The next test reads the list itself, so the
  // stage becomes current only if it is unlocked by then.
  if (!IsEnable) ClickVideo();
  if (!UI_Stage::IsUnlocked(ID) || !GameMain::saveData) return;
  // Set before the refresh, which puts the dot on the cell whose ID equals CurrentStage.
  GameMain::saveData->CurrentStage = ID;
  RefreshPanel();
  menus::FloatHint(Text(str::kStageChosen));
  if (UI_Main::Inst) UI_Main::Inst->ReloadStage();
}

void StageItem::ClickVideo() {
  // ConfirmClickVideo reads only the IsAdReady flag, so the service is asked here, before the box
  // opens.
  if (ADManager::Inst) ADManager::Inst->CheckRewardIsReady();
  menus::Confirm(Text(str::kConfirmStageVideo), [self = engine::Ref<StageItem>(this)] {
    if (self) self->ConfirmClickVideo();
  });
}

void StageItem::ConfirmClickVideo() {
  // The video and ticket buttons do not pass through ClickItem, so the lock is tested again here
  // and in ConfirmTicket.
  if (Gated()) {
    GatedMessage();
    return;
  }
  if (!ADManager::Inst || !ADManager::Inst->IsAdReady) {
    menus::FloatHint(Text(str::kNoVideoReady));
    return;
  }
  // The manager runs the reward only for a video watched to its end; one
  // closed early or failing grants nothing.
  ADManager::Inst->ShowRewardAD([self = engine::Ref<StageItem>(this)] {
    if (self) self->AfterWatchAD();
  });
}

// The stage joins the list before the panel is redrawn from it. Unlocking does not select:
// CurrentStage stays as it was until the cell is tapped.
void StageItem::AfterWatchAD() {
  AddUnlocked(ID);
  menus::FloatHint(Text(str::kStageUnlockedByVideo));
  feedback::AdRewardPaid();
  feedback::StageUnlocked();
  GameMain::Save();
  RefreshPanel();
}

void StageItem::ClickTicket() {
  menus::Confirm(menus::ReplaceA(Text(str::kConfirmStageTickets), engine::text::FormatGrouped(eData.ParmB)),
                 [self = engine::Ref<StageItem>(this)] {
                   if (self) self->ConfirmTicket();
                 });
}

void StageItem::ConfirmTicket() {
  if (Gated()) {
    GatedMessage();
    return;
  }
  if (!GameMain::saveData) return;
  PlayerSaveData& save = *GameMain::saveData;
  const std::int64_t price = eData.ParmB;
  // The balance is compared at the moment of payment; exactly 300 tickets are enough for a price
  // of 300.
  if (save.Ticket < price) {
    menus::FloatHint(Text(str::kNotEnoughTickets));
    return;
  }
  // Payment and unlock both come before the one Save, so no save falls between them.
  AddToCounter(save.Ticket, -price);
  AddUnlocked(ID);
  GameMain::Save();
  RefreshPanel();
  if (UI_Main::Inst) UI_Main::Inst->UpdateAllPoints();
  menus::FloatHint(Text(str::kExchangeDone));
  if (SoundManager::Inst) SoundManager::Inst->PlaySound("money");
  feedback::StageUnlocked();
}

// ---- UI_Stage ---------------------------------------------------------------

void UI_Stage::OnCreate() {
  engine::Node* grid = _Grid.get();
  if (!grid) return;
  for (std::size_t i = 0; i < grid->child_count(); ++i) {
    auto* item = grid->child(i)->GetComponent<StageItem>();
    if (!item) continue;
    // The number comes from the place among the grid's children, so their order must match the
    // table: child 3 is stage 4. A child without a StageItem is skipped but still uses up its
    // number.
    item->ID = static_cast<std::uint16_t>(i + 1);
    _items.emplace_back(item);
  }
  if (engine::ui::ScrollView* scroll = _scroll.get()) scroll->RecalculateBounds();
}

void UI_Stage::Show() {
  node().SetActive(true);
  const std::int32_t tickets = GameMain::saveData ? GameMain::saveData->Ticket : 0;
  menus::SetText(_ticket, "x" + engine::text::FormatGrouped(tickets));
  const std::int32_t current = GameMain::saveData ? GameMain::saveData->CurrentStage : 1;
  for (const auto& ref : _items) {
    StageItem* item = ref.get();
    if (!item) continue;
    TransformUtil::SetActive(item->Dot.get(), item->ID == current);
    item->Init(DataTableManager::GetEffData(item->ID));
  }
  TransformUtil::SetLabel(node().Find("Label"), Text(str::kMenuStages));
}

void UI_Stage::Close() {
  node().SetActive(false);
  if (UI_Main::Inst) UI_Main::Inst->UpdatePercent();
}

// Without a GameMain only stage 1 counts as unlocked, which agrees with the current stage that
// Show falls back to.
bool UI_Stage::IsUnlocked(std::int32_t stage) {
  if (!GameMain::Inst) return stage == 1;
  const auto& saves = GameMain::Inst->_stageSaves;
  return std::find(saves.begin(), saves.end(), stage) != saves.end();
}

float UI_Stage::GetStagePercent() {
  const std::size_t count = GameMain::Inst ? GameMain::Inst->_StageTemplates.size() : 0;
  if (count == 0) return 0;
  // A count above 0 implies that GameMain exists, so it needs no second test here. With 3 of 12
  // stages unlocked the result is 0.25.
  return (1.0F / static_cast<float>(count)) * static_cast<float>(GameMain::Inst->_stageSaves.size());
}

std::string UI_Stage::GetStageStr() {
  const std::size_t count = GameMain::Inst ? GameMain::Inst->_StageTemplates.size() : 0;
  const std::size_t unlocked = GameMain::Inst ? GameMain::Inst->_stageSaves.size() : 0;
  return std::to_string(unlocked) + "/" + std::to_string(count);
}

}  // namespace game
