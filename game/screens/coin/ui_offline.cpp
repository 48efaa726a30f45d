#include "game/screens/coin/ui_offline.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/text/number_format.h"
#include "engine/time/local_clock.h"
#include "game/core/game_main.h"
#include "game/core/record_counters.h"
#include "game/screens/main/ui_main.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/framework/transform_util.h"
#include "game/services/common_function.h"

namespace game {

void UI_Offline::CheckOffline() {
  CommonFunction::DebugMsg("-- CheckOffline --");
  if (!GameMain::saveData) return;
  PlayerSaveData& s = *GameMain::saveData;
  const std::int64_t now = engine::LocalClock::NowTicks();
  if (s.Money < kCap && s.TimeTicks != 0) {
    // A clock set backwards gives negative minutes: nothing, and the stamp moves to now.
    // Whatever the record holds (a stamp from the far past or future), the time
    // away is a number in range: long absences are paid as the longest.
    const double minutes = static_cast<double>(engine::LocalClock::Between(s.TimeTicks, now)) /
                           static_cast<double>(engine::LocalClock::kTicksPerMinute);
    const auto whole = static_cast<std::int32_t>(
        std::clamp(minutes, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    if (whole > kMinutesToShow && UI_Common::Inst) {
      if (UI_Offline* window = UI_Common::Inst->_offline.get()) window->Show(whole);
    }
  }
  s.TimeTicks = now;
}

void UI_Offline::Show(std::int32_t Pass) {
  if (!GameMain::saveData) return;
  PlayerSaveData& s = *GameMain::saveData;
  node().SetActive(true);
  const std::int32_t gain = std::max(0, std::min(kCap - s.Money, Pass / kMinutesPerCoin));
  TransformUtil::SetLabel(node().Find("Pivot/Counter"), "x" + engine::text::FormatGrouped(gain));
  AddToCounter(s.Money, gain);
  CommonFunction::DebugMsg(fmt::format("offline reward: {} minutes away, {} coins", Pass, gain));
  if (UI_Main::Inst) UI_Main::Inst->UpdateAllPoints();
  TransformUtil::SetLabel(node().Find("Pivot/Label"), DataTableManager::GetTableString(str::kOfflineReward));
  TransformUtil::SetLabel(node().Find("Pivot/Collect/Label"), DataTableManager::GetTableString(str::kOfflineCollect));
}

void UI_Offline::Close() { node().SetActive(false); }

}  // namespace game
