/*
 * Moves the bonus target to a random spot and, when the ball enters it, hides it and pays tickets
 * or coins straight into the player record. The static Inst lets the stage code reach the target
 * while its node is inactive. After a payout the machine host, if one is live, shows the prize and
 * refreshes the purse.
 */
#include "game/core/machine/bonus_target.h"

#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "engine/scene/node.h"
#include "engine/ui/sprite.h"
#include "game/core/game_main.h"
#include "game/core/record_counters.h"
#include "game/core/machine/machine_host.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"

namespace game {

void SpecialBonus::OnCreate() {
  Inst = this;
  Hide();
}

void SpecialBonus::OnDestroy() {
  // A newer target may have registered itself already, and its pointer must survive this one's
  // destruction.
  if (Inst == this) Inst = nullptr;
}

void SpecialBonus::SetIcon(const std::string& sp) {
  if (engine::Node* sprite_node = node().Find("Sprite"))
    if (auto* sprite = sprite_node->GetComponent<engine::ui::Sprite>()) sprite->set_sprite_name(sp);
}

void SpecialBonus::Show() {
  auto& random = engine::random::Shared();
  const int x = random.Range(-500, 350);
  const int y = random.Range(-120, 470);
  node().set_local_position({static_cast<float>(x), static_cast<float>(y), 0});
  node().SetActive(true);
}

void SpecialBonus::Hide() { node().SetActive(false); }

void SpecialBonus::OnTriggerEnter(engine::physics::Collider& other) {
  if (other.node().name() != "Ball") return;
  Hide();
  auto& random = engine::random::Shared();
  const std::string caption = DataTableManager::GetTableString(str::kBonusTargetPrize);
  // Range leaves out its upper end: rolls 0 to 49 pay 1 to 98 tickets, rolls 50 to 99 pay 1 to 49
  // coins.
  if (random.Range(0, 100) < 50) {
    const int n = random.Range(1, 99);
    if (MachineHost::Current) MachineHost::Current->ShowGotItem(caption, "ticket", n);
    if (GameMain::saveData) AddToCounter(GameMain::saveData->Ticket, n);
  } else {
    const int n = random.Range(1, 50);
    if (MachineHost::Current) MachineHost::Current->ShowGotItem(caption, "icon_16", n);
    if (GameMain::saveData) AddToCounter(GameMain::saveData->Money, n);
  }
  if (MachineHost::Current) MachineHost::Current->UpdateAllPoints();
}

}  // namespace game
