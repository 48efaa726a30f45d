/*
 * Lists the player's statistics as rows of title and value. The constructor fixes the title ids,
 * OnCreate takes the grid's first child as the template row, and Show brings the rows to the
 * number of titles and fills them from ValueTexts. Titles and values are matched by position
 * alone.
 */
#include "game/screens/menus/ui_record.h"

#include "engine/text/number_format.h"
#include "game/core/game_main.h"
#include "game/data/string_ids.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/menu_text.h"
#include "game/screens/menus/ui_dolls.h"
#include "game/screens/menus/ui_stage.h"
#include "game/services/common_function.h"

namespace game {

// The ids are consecutive, so the string table's order of titles decides the order of the rows.
UI_Record::UI_Record() {
  for (std::uint32_t i = 0; i < str::kRecordTitleCount; ++i)
    titles.push_back(static_cast<std::uint16_t>(str::kRecordTitleFirst + i));
}

void UI_Record::OnCreate() {
  engine::ui::Grid* grid = _Grid.get();
  if (grid && grid->node().child_count() > 0)
    if (auto* first = grid->node().child(0)->GetComponent<engine::ui::Sprite>()) _item.emplace_back(first);
}

std::vector<std::string> UI_Record::ValueTexts() {
  // Without a loaded record, a default-constructed one supplies the values.
  const PlayerSaveData fresh;
  const PlayerSaveData& s = GameMain::saveData ? *GameMain::saveData : fresh;
  using engine::text::FormatGrouped;
  // The order must follow the titles: inserting or moving a value here without its title shifts
  // each later row onto the wrong caption.
  return {FormatGrouped(s.Record_TotalMoney), FormatGrouped(s.Record_Score), FormatGrouped(s.Record_CoinCount),
          FormatGrouped(s.Record_P2),         FormatGrouped(s.Record_P4),    FormatGrouped(s.Record_P6),
          FormatGrouped(s.Record_P8),         FormatGrouped(s.Record_P10),   FormatGrouped(s.Record_P0),
          UI_Dolls::ParseCollectStr(),        UI_Stage::GetStageStr(),       FormatGrouped(s.Record_Ticket)};
}

void UI_Record::Show() {
  node().SetActive(true);
  CommonFunction::CommonInitSize<engine::ui::Sprite>(static_cast<int>(titles.size()), _item, _Grid.get());
  const std::vector<std::string> values = ValueTexts();
  // Bounded by both lists; a title with no value gets an empty text instead of a read past the
  // end.
  for (std::size_t i = 0; i < titles.size() && i < _item.size(); ++i) {
    engine::ui::Sprite* row = _item[i].get();
    if (!row) continue;
    TransformUtil::SetLabel(row->node().Find("Name"), titles[i]);
    TransformUtil::SetLabel(row->node().Find("Value"), i < values.size() ? values[i] : std::string());
  }
  if (engine::ui::Grid* grid = _Grid.get()) grid->Reposition();
  TransformUtil::SetLabel(node().Find("Label"), static_cast<std::uint16_t>(str::kMenuRecords));
}

void UI_Record::Close() { node().SetActive(false); }

}  // namespace game
