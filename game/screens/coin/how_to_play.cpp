/*
 * Steps through tutorial cards that are the direct children of this node. Show hides them all,
 * plays the first and fills in the texts; ClickNext hides the clicked control and plays the step
 * its name gives. Child order and control names therefore carry the sequence, and changing one
 * means checking the other.
 */
#include "game/screens/coin/how_to_play.h"

#include <charconv>
#include <string>

#include <fmt/format.h>

#include "engine/tween/tween.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/framework/transform_util.h"
#include "game/services/common_function.h"

namespace game {

void HowToPlay::Show() {
  // Paired with ReleaseFloatHints in Close: a tutorial hidden some other way would leave the hints
  // held.
  if (UI_Common::Inst) UI_Common::Inst->HoldFloatHints();
  node().SetActive(true);
  // Clears what an earlier run left visible, and must come before PlayStep, which activates only
  // its own step.
  for (std::size_t i = 0; i < node().child_count(); ++i) node().child(i)->SetActive(false);
  PlayStep(0);
  for (std::size_t i = 0; i < node().child_count(); ++i) {
    // Text ids follow child order, so child 2 takes kTutorialFirst + 2; a child inserted between
    // steps shifts the texts of those after it.
    const auto id = static_cast<std::uint32_t>(str::kTutorialFirst + i);
    engine::Node* step = node().child(i);
    TransformUtil::SetLabel(step->Find("Label"), DataTableManager::GetTableString(id));
    // The step's frame: its title, how to go on, and the last step's close button.
    TransformUtil::SetLabel(step->Find("Title"), DataTableManager::GetTableString(str::kTutorialTitle));
    // The desktop game always has keys (and maybe a controller) besides the mouse.
    TransformUtil::SetLabel(step->Find("Tap"), DataTableManager::GetTableString(str::kTutorialKeyOrTap));
    TransformUtil::SetLabel(step->Find("Done/Label"), DataTableManager::GetTableString(str::kTutorialDone));
    // The last step also names the desktop keys.
    TransformUtil::SetLabel(step->Find("Keys"), DataTableManager::GetTableString(str::kTutorialKeys));
  }
}

void HowToPlay::PlayStep(int index) {
  // Also catches names that parse but fit no child, such as "-1" or an index past the last step.
  if (index < 0 || static_cast<std::size_t>(index) >= node().child_count()) {
    CommonFunction::DebugWarning(fmt::format("HowToPlay: there is no step {}", index));
    return;
  }
  engine::Node* step = node().child(static_cast<std::size_t>(index));
  step->SetActive(true);
  TransformUtil::PlayerTweener(step);
}

void HowToPlay::ClickNext(engine::Node* bt) {
  if (!bt) return;
  const std::string& name = bt->name();
  int index = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  bt->SetActive(false);
  // The whole name must be a number: for "2b" parsing succeeds with 2 but stops at the "b", so it
  // is refused.
  if (ec != std::errc() || end != name.data() + name.size()) {
    CommonFunction::DebugWarning(fmt::format("HowToPlay: the control \"{}\" names no step", name));
    return;
  }
  PlayStep(index);
}

void HowToPlay::Close() {
  node().SetActive(false);
  if (UI_Common::Inst) UI_Common::Inst->ReleaseFloatHints();
}

}  // namespace game
