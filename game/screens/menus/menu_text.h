#pragma once
// The few chores every menu panel repeats: a text of the string table, "%a"
// filled in, a label set through its reference, and the overlay's hint and
// confirm window (skipped when there is no overlay, as in a bare test scene).
#include <cstdint>
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/label.h"
#include "game/data/data_table_manager.h"
#include "game/screens/common/ui_common.h"

namespace game::menus {

inline std::string Text(std::uint32_t id) { return DataTableManager::GetTableString(id); }

inline std::string ReplaceA(std::string text, const std::string& value) {
  for (auto pos = text.find("%a"); pos != std::string::npos; pos = text.find("%a", pos + value.size()))
    text.replace(pos, 2, value);
  return text;
}

inline void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (engine::ui::Label* l = label.get()) l->set_text(text);
}

inline void FloatHint(const std::string& text) {
  if (UI_Common::Inst) UI_Common::Inst->ShowFloatHint(text);
}

inline void Confirm(const std::string& text, UI_Common::SimpleDel yes) {
  if (UI_Common::Inst) UI_Common::Inst->ShowConfirmWindow(text, std::move(yes), nullptr);
}

}  // namespace game::menus
