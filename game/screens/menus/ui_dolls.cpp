/*
 * Shows the doll table as a grid of cells and sells dolls for tickets. UI_Dolls keeps the table
 * rows and the cells in two lists paired by index, and Show refills each cell from its row. A tap
 * goes from OnPanelClick to the cell under it, whose CheckBuy either shows the owned doll or asks
 * before ConfirmBuy charges the tickets and adds the doll. Ownership is read from GameMain, so a
 * cell's isPurchase is only a copy that Init must refresh.
 */
#include "game/screens/menus/ui_dolls.h"

#include <chrono>
#include <cmath>

#include "engine/text/date_time.h"
#include "engine/text/locale.h"
#include "engine/text/number_format.h"
#include "engine/time/local_clock.h"
#include "game/core/feedback/feedback.h"
#include "game/core/game_main.h"
#include "game/core/record_counters.h"
#include "game/screens/main/ui_main.h"
#include "game/data/string_ids.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/menu_text.h"
#include "game/services/common_function.h"

namespace game {

using menus::Text;

// ---- DollItem ---------------------------------------------------------------

void DollItem::Init(const DollData& d) {
  // ConfirmBuy passes the cell's own dollData, so d can be that very member: don't reset dollData
  // before d has been read.
  isPurchase = GameMain::Inst && GameMain::Inst->OwnsDoll(d.ID);
  if (engine::ui::Sprite* pic = _pic.get()) {
    // Not owned: the same picture in black, a silhouette.
    pic->color = isPurchase ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
    pic->set_sprite_name(d.Art2D);
  }
  menus::SetText(_price, isPurchase ? Text(str::kDollOwned) : "x" + engine::text::FormatGrouped(d.Price));
  node().SetActive(true);
  dollData = d;
}

// A square test, not a circle: each axis must differ by strictly less than kHitHalfSize from the
// cell's centre, so a tap exactly on the edge misses.
bool DollItem::IsInClik(float x, float y) const {
  const engine::Vec3 at = node().world_position();
  return std::fabs(at.x - x) < kHitHalfSize && std::fabs(at.y - y) < kHitHalfSize;
}

// Relies on isPurchase from the last Init. An owned doll is only shown, with its date above the
// caption; the others go through the ticket check and the question.
void DollItem::CheckBuy() {
  if (isPurchase) {
    const DollSave* owned = GameMain::Inst ? GameMain::Inst->FindDoll(dollData.ID) : nullptr;
    if (UI_Dolls* panel = UI_Dolls::Inst())
      panel->ShowDollHint(dollData, (owned ? owned->buy_date : std::string()) + " \n" + Text(str::kDollJoinedCaption));
    return;
  }
  if (!GameMain::saveData) return;
  // A price equal to the tickets held is enough; only a higher one is refused.
  if (static_cast<std::int64_t>(GameMain::saveData->Ticket) < static_cast<std::int64_t>(dollData.Price)) {
    menus::FloatHint(Text(str::kNotEnoughTickets));
    return;
  }
  // The window answers later, so the callback holds a Ref and tests it before use instead of
  // capturing a bare this.
  menus::Confirm(Text(str::kConfirmBuyDoll), [self = engine::Ref<DollItem>(this)] {
    if (self) self->ConfirmBuy();
  });
}

namespace {

// The purchase date is written in the game's language, not the device's: a
// Chinese game on an English desktop shows a Chinese date. The device's own
// locale is kept when it speaks the game's language (its regional forms).
std::string DateLocaleForGameLanguage() {
  const bool chinese = DataTableManager::CurrentLanguage() == 0;
  const std::string device = engine::text::DisplayLocaleName();
  // rfind with position 0 tests only the start of the name. In an English game a device set to
  // en_GB keeps en_GB, while a zh device gets en_US.
  if (device.rfind(chinese ? "zh" : "en", 0) == 0) return device;
  return chinese ? "zh_TW" : "en_US";
}

}  // namespace

// Runs once the question is answered yes. The charge, the new doll and the refreshed panel all
// come before the save, so one save covers the whole purchase.
void DollItem::ConfirmBuy() {
  GameMain* game = GameMain::Inst;
  if (!game || !GameMain::saveData) return;
  // A second answer to the same question must not charge twice.
  if (game->OwnsDoll(dollData.ID)) return;
  PlayerSaveData& save = *GameMain::saveData;
  AddToCounter(save.Ticket, -static_cast<std::int64_t>(dollData.Price));
  if (UI_Main::Inst) UI_Main::Inst->UpdateAllPoints();
  DollSave bought(dollData.ID);
  // The game's own clock (a recorded run's follows its ticks), local time as it
  // reads, in the locale of the game's language.
  bought.buy_date =
      engine::text::FormatDateTimeTicks(engine::LocalClock::NowTicks(), DateLocaleForGameLanguage());
  // AddDoll has to come before Init and Show below, since both read ownership and the owned count
  // from GameMain.
  game->AddDoll(std::move(bought));
  UI_Dolls* panel = UI_Dolls::Inst();
  if (panel) panel->ShowDollHint(dollData);
  menus::FloatHint("[FFFF00]" + Text(str::kExchangeDone));
  feedback::DollBought();
  Init(dollData);
  if (panel) panel->Show();
  GameMain::Save();
}

// ---- UI_Dolls ---------------------------------------------------------------

void UI_Dolls::OnCreate() {
  // The table is copied once here; Show pairs row i with cell i, so the order of _dolls and _items
  // must stay the same.
  _dolls = DataTableManager::GetAllDoll();
  engine::ui::Grid* grid = _Grid.get();
  // The grid's first child serves as the template cell and must be in _items before the list is
  // brought to the table's size.
  if (grid && grid->node().child_count() > 0)
    if (auto* first = grid->node().child(0)->GetComponent<DollItem>()) _items.emplace_back(first);
  CommonFunction::CommonInitSize<DollItem>(static_cast<int>(_dolls.size()), _items, grid);
  // An empty table leaves the template cell with nothing to show.
  for (std::size_t i = _dolls.size(); i < _items.size(); ++i)
    if (DollItem* item = _items[i].get()) item->node().SetActive(false);
  // Cells are placed first, then the scroll bounds are measured over them.
  if (grid) grid->Reposition();
  if (engine::ui::ScrollView* scroll = _scroll.get()) scroll->RecalculateBounds();
}

void UI_Dolls::Show() {
  node().SetActive(true);
  // Stops at the shorter list, so a missing cell or row is passed over. Each Init also reads
  // ownership anew, which is why ConfirmBuy calls Show after a purchase.
  for (std::size_t i = 0; i < _dolls.size() && i < _items.size(); ++i)
    if (DollItem* item = _items[i].get()) item->Init(_dolls[i]);
  const std::size_t owned = GameMain::Inst ? GameMain::Inst->_dollSaves.size() : 0;
  TransformUtil::SetLabel(node().Find("Label"),
                          Text(str::kMenuCollection) + "  " + std::to_string(owned) + "/" + std::to_string(_dolls.size()));
  const std::int32_t tickets = GameMain::saveData ? GameMain::saveData->Ticket : 0;
  TransformUtil::SetLabel(node().Find("Ticket/Value"), "x" + engine::text::FormatGrouped(tickets));
}

void UI_Dolls::Close() {
  node().SetActive(false);
  // The collection may have grown while the panel was open, so the main screen is told on the way
  // out.
  if (UI_Main::Inst) {
    UI_Main::Inst->UpdatePercent();
    UI_Main::Inst->CheckCollect();
  }
}

void UI_Dolls::OnPanelClick() {
  const engine::Vec3 at = GameMain::GetUICamClickPos();
  // The panel takes the tap as a whole and looks for the cell itself. Inactive cells are skipped,
  // and the first hit ends the search, so one tap acts on one doll at most.
  for (const auto& ref : _items) {
    DollItem* item = ref.get();
    if (!item || !item->node().ActiveInHierarchy() || !item->IsInClik(at.x, at.y)) continue;
    TransformUtil::PlayerTweenScale(&item->node());
    item->CheckBuy();
    return;
  }
}

void UI_Dolls::ShowDollHint(const DollData& doll) { ShowDollHint(doll, std::string()); }

void UI_Dolls::ShowDollHint(const DollData& doll, const std::string& content) {
  engine::Node* hint = node().Find("Hint");
  if (!hint) return;
  hint->SetActive(true);
  if (engine::Node* pic = hint->Find("Pic")) {
    if (auto* sprite = pic->GetComponent<engine::ui::Sprite>()) sprite->set_sprite_name(doll.Art2D);
    TransformUtil::PlayerTweener(pic);
  }
  // No text (a doll just bought) leaves no empty line under the picture.
  TransformUtil::SetLabel(hint->Find("Text"), content);
  TransformUtil::SetActive(hint->Find("Text"), !content.empty());
  TransformUtil::SetLabel(hint->Find("Name"), Text(doll.NameID));
}

void UI_Dolls::CloseHint() { TransformUtil::SetActive(node().Find("Hint"), false); }

float UI_Dolls::ParseCollectPercent() {
  const std::size_t total = DataTableManager::GetAllDoll().size();
  if (total == 0) return 0;
  const std::size_t owned = GameMain::Inst ? GameMain::Inst->_dollSaves.size() : 0;
  // With 36 dolls in the table and 9 owned this gives about 0.25; the early return above keeps an
  // empty table from dividing by zero.
  return (1.0F / static_cast<float>(total)) * static_cast<float>(owned);
}

std::string UI_Dolls::ParseCollectStr() {
  const std::size_t owned = GameMain::Inst ? GameMain::Inst->_dollSaves.size() : 0;
  return std::to_string(owned) + "/" + std::to_string(DataTableManager::GetAllDoll().size());
}

}  // namespace game
