/*
 * Turns tickets into coins at Changerate tickets each. Show stores the callback, works out how
 * many coins the tickets pay for and puts the slider at zero; OnSliding then turns the slider's
 * position into cur and both labels. Yes limits cur again to the tickets held, moves the counters,
 * saves, runs the callback and closes through No.
 */
#include "game/screens/menus/batch_sell.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/text/number_format.h"
#include "game/core/game_main.h"
#include "game/core/record_counters.h"
#include "game/core/sound_manager.h"
#include "game/screens/main/ui_main.h"
#include "game/data/string_ids.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/menu_text.h"

namespace game {

void BatchSell::Wake() {
  Inst = this;
  node().SetActive(false);
}

void BatchSell::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void BatchSell::Show(OnSellFinish callback) {
  node().SetActive(true);
  onSellFinish = std::move(callback);
  const std::int32_t tickets = GameMain::saveData ? GameMain::saveData->Ticket : 0;
  // Division drops the remainder: 95 tickets at 30 each give max 3, and 5 tickets can't be
  // exchanged. Below 30 tickets max is 0.
  max = cur = std::max(0, tickets / Changerate);
  if (engine::ui::Slider* slider = _slider.get()) slider->set_value(0);
  // Called directly, so both labels are filled whether or not the slider reports being set.
  OnSliding();
  TransformUtil::SetLabel(node().Find("Pivot/Rem"), static_cast<std::uint16_t>(str::kBalance));
  TransformUtil::SetLabel(node().Find("Pivot/Exg"), static_cast<std::uint16_t>(str::kExchangeCoins));
  TransformUtil::SetLabel(node().Find("Pivot/Label"), static_cast<std::uint16_t>(str::kExchangeTitle));
  TransformUtil::SetLabel(node().Find("Pivot/Yes/Label"), static_cast<std::uint16_t>(str::kYes));
  TransformUtil::SetLabel(node().Find("Pivot/No/Label"), static_cast<std::uint16_t>(str::kNo));
}

void BatchSell::OnSliding() {
  const float value = _slider ? _slider->value() : 0.0F;
  // Truncation means a coin counts only once fully reached: with max 3, a slider at 0.5 gives 1.5,
  // so 1 coin.
  cur = std::clamp(static_cast<std::int32_t>(std::trunc(value * static_cast<float>(max))), 0, max);
  const std::int32_t tickets = GameMain::saveData ? GameMain::saveData->Ticket : 0;
  menus::SetText(_coin, "x" + engine::text::FormatGrouped(cur));
  menus::SetText(_ticket, "x" + engine::text::FormatGrouped(tickets - cur * Changerate));
}

void BatchSell::Yes() {
  // The tickets are read again: whatever happened since the window opened,
  // the exchange never takes more than there is.
  const std::int32_t held = GameMain::saveData ? GameMain::saveData->Ticket : 0;
  cur = std::clamp(cur, 0, std::max(0, held / Changerate));
  engine::log::Info(fmt::format("花費彩票:{}", cur * Changerate));
  engine::log::Info(fmt::format("得到金幣:{}", cur));
  if (GameMain::saveData) {
    AddToCounter(GameMain::saveData->Money, cur);
    // Widened before multiplying, so the product is formed in 64 bits.
    AddToCounter(GameMain::saveData->Ticket, -std::int64_t{cur} * Changerate);
  }
  if (UI_Main::Inst) UI_Main::Inst->UpdateAllPoints();
  if (SoundManager::Inst) SoundManager::Inst->PlaySound("money");
  menus::FloatHint(menus::Text(str::kExchangeDone));
  GameMain::Save();
  if (onSellFinish) {
    // Moved out and cleared first, so the member is already empty while the callback runs.
    const OnSellFinish done = std::move(onSellFinish);
    onSellFinish = nullptr;
    done();
  }
  No();
}

void BatchSell::No() {
  // A callback is for one completed exchange: closing without one drops it.
  onSellFinish = nullptr;
  node().SetActive(false);
}

}  // namespace game
