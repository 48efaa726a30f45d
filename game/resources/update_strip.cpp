/*
 * Polls the live updater's station each frame and turns its progress into a line of text and a
 * bar. A missing updater or station gives default progress. The last visibility, text and fill are
 * remembered, so the scene is touched only when one of them changes.
 */
#include "game/resources/update_strip.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/resources/resource_updater.h"

namespace game {

std::string UI_UpdateStrip::Text(bool checking, int finished, int requested) {
  if (checking && requested == 0) return DataTableManager::GetTableString(str::kCheckingForUpdates);
  const std::string format = DataTableManager::GetTableString(str::kUpdatingData);
  try {
    // Counts the table in progress: 0 finished of 3 reads as 1, and 3 of 3 stays at 3 instead of
    // reaching 4.
    return fmt::format(fmt::runtime(format), std::min(finished + 1, requested), requested);
  } catch (const fmt::format_error&) {
    // A downloaded string table with a broken pattern must not stop the strip.
    return format;
  }
}

void UI_UpdateStrip::Show(bool visible) {
  // shown_ starts true, so a first Show(false) does hide the pivot.
  if (visible == shown_) return;
  shown_ = visible;
  if (engine::Node* pivot = _Pivot.get()) pivot->SetActive(visible);
}

void UI_UpdateStrip::OnStart() { OnUpdate(); }

void UI_UpdateStrip::OnUpdate() {
  ResourceUpdater* updater = ResourceUpdater::Inst();
  ResourceStation* station = updater ? updater->Station() : nullptr;
  const ResourceLoader::Progress p = station ? station->GetProgress() : ResourceLoader::Progress{};
  const bool checking = station && station->_loader->IsCheckRunning();
  if (!p.active) {
    Show(false);
    return;
  }
  Show(true);
  const std::string text = Text(checking, p.finished, p.requested);
  if (text != text_) {
    text_ = text;
    if (engine::ui::Label* label = _Label.get()) label->set_text(text);
  }
  // One table finished, 0.5 of the current one and 3 requested give 1.5 / 3 = 0.5. With nothing
  // requested the bar stays empty, which also avoids a division by zero.
  const float fill =
      p.requested > 0
          ? std::clamp((static_cast<float>(p.finished) + p.current) / static_cast<float>(p.requested), 0.0F, 1.0F)
          : 0.0F;
  if (fill != fill_) {
    fill_ = fill;
    if (engine::Node* bar = _Bar.get()) {
      // The bar grows from the strip's left end.
      bar->set_local_scale({std::max(fill, 0.001F), 1, 1});
      // With BarWidth 600 and a fill of 0.5 the centre moves to -150, and a bar 300 wide then
      // starts at -300.
      bar->set_local_position({-BarWidth / 2 + BarWidth * fill / 2, bar->local_position().y, 0});
    }
  }
}

}  // namespace game
