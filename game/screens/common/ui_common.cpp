#include "game/screens/common/ui_common.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/scene/callback.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/common/counters.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/batch_sell.h"
#include "game/services/common_function.h"

namespace game {
namespace {

engine::tween::Tween* FirstTween(engine::Node* node) {
  return node ? node->GetComponent<engine::tween::Tween>() : nullptr;
}

}  // namespace

void UI_Common::OnCreate() {
  Inst = this;
  // The free-coin window is a child of the overlay; it is registered here
  // because it starts hidden, so its own hooks do not run until it is opened.
  if (engine::Node* coin = node().Find("CheckCoin")) {
    if (auto* check = coin->GetComponent<CheckCoin>()) check->Wake();
  }
  // The exchange window is a child of the overlay: it registers itself and hides.
  if (auto* exchange = TransformUtil::FindChildComponent<BatchSell>(&node(), "ChangeWindow")) exchange->Wake();
}

void UI_Common::OnUpdate() {
  // A window that opens while a hint floats (a win counted while the last
  // refusal still rises) sends the hint below it, as if it had been open
  // when the hint came. Only while one is on its way: a faded hint stays
  // on its node, and the updates sleep the rest of the time.
  if (!floatHint) floatHint = node().Find("FloatHint");
  engine::Node* hint = floatHint.get();
  const auto* fade = hint && hint->active_self() && hint->child(0)
                         ? hint->child(0)->GetComponent<engine::tween::TweenAlpha>()
                         : nullptr;
  if (fade && fade->enabled()) PlaceFloatHint(*hint, /*only_lower=*/true);
  else SleepUpdates();  // until the next hint rises
}

void UI_Common::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void UI_Common::ShowFloatHint(const std::string& text) {
  // Whatever took the tutorial down, a hint is never held past it.
  if (holdingHints && !(howToPlay && howToPlay->node().ActiveInHierarchy())) ReleaseFloatHints();
  if (holdingHints) {
    heldHint = text;
    return;
  }
  engine::Node* hint = node().Find("FloatHint");
  if (!hint) return;
  PlaceFloatHint(*hint);
  hint->SetActive(true);
  TransformUtil::PlayerAllTweener(hint->child(0));
  TransformUtil::SetLabel(hint->Find("Pivot/Label"), text);
  WakeUpdates();  // it keeps clear of the windows while it floats
}

// A hint rising over an open window would cover its title or its figure
// (the free-coin window's coins, the question, the counted win): with a
// window open it rises in the free band below the lowest one instead.
void UI_Common::PlaceFloatHint(engine::Node& hint, bool only_lower) {
  if (!hintHome) hintHome = hint.local_position().y;
  std::optional<float> lowest;
  for (const auto& child : node().children()) {
    if (child.get() == &hint || !child->active_self()) continue;
    const engine::Node* pivot = child->Find("Pivot");
    const engine::Node* back = pivot ? pivot->Find("Back") : nullptr;
    const auto* plate = back ? back->GetComponent<engine::ui::Sprite>() : nullptr;
    if (!plate) continue;
    // At its full size: a window still popping in would move the hint with it.
    const float bottom = child->local_position().y + pivot->local_position().y + back->local_position().y -
                         plate->height * 0.5F * std::fabs(back->local_scale().y);
    if (!lowest || bottom < *lowest) lowest = bottom;
  }
  engine::Vec3 at = hint.local_position();
  at.y = lowest ? std::min(*hintHome, *lowest - kHintRise - kHintHalfHeight - 12) : *hintHome;
  if (at.y < hint.local_position().y || (!only_lower && at.y != hint.local_position().y)) hint.set_local_position(at);
}

void UI_Common::HoldFloatHints() {
  if (holdingHints) return;
  holdingHints = true;
  engine::Node* hint = node().Find("FloatHint");
  if (!hint || !hint->active_self()) return;
  // A hint stays on its node once faded out: it floats while its fade runs.
  auto* fade = TransformUtil::FindChildComponent<engine::tween::TweenAlpha>(hint, "Pivot");
  if (fade && fade->enabled())
    if (auto* label = TransformUtil::FindChildComponent<engine::ui::Label>(hint, "Pivot/Label")) heldHint = label->text();
  hint->SetActive(false);
}

void UI_Common::ReleaseFloatHints() {
  if (!holdingHints) return;
  holdingHints = false;
  std::string text = std::move(heldHint);
  heldHint.clear();
  if (!text.empty()) ShowFloatHint(text);
}

void UI_Common::ShowFloatHint(std::uint16_t sid) { ShowFloatHint(DataTableManager::GetTableString(sid)); }

void UI_Common::ShowPriceHint(const std::string& str, int to) {
  engine::Node* hint = node().Find("PriceHint");
  if (!hint) return;
  TransformUtil::SetLabel(hint->Find("Pivot/Label"), static_cast<std::uint16_t>(str::kHitCaption));
  engine::Node* pivot = hint->Find("Pivot");
  auto* pop = pivot ? pivot->GetComponent<engine::tween::TweenScale>() : nullptr;
  if (pop) {
    pop->delay = 0;
    // A hint shown again during the last one's pause or shrink: that one's
    // close must not end this one.
    pop->RemoveOnFinished(engine::Callback(this, &UI_Common::DisableCounting));
  }
  hint->SetActive(true);
  CommonFunction::CommonPlayTweener(FirstTween(pivot));
  TransformUtil::SetLabel(hint->Find("Pivot/Counter"), str);
  TransformUtil::SetLabel(hint->Find("Pivot/Counter2"), "0");
  auto* counter = TransformUtil::FindChildComponent<TweenCount>(hint, "Pivot/Counter2");
  if (!counter) return;
  counter->from = 0;
  counter->delay = 0.5F;
  counter->to = static_cast<double>(to);
  counter->ResetToBeginning();
  counter->PlayForward();
  counter->AddOnFinished(engine::Callback(this, &UI_Common::AfterCounting), /*one_shot=*/true);
}

void UI_Common::AfterCounting() {
  engine::Node* pivot = node().Find("PriceHint/Pivot");
  auto* pop = pivot ? pivot->GetComponent<engine::tween::TweenScale>() : nullptr;
  if (!pop) {
    DisableCounting();
    return;
  }
  pop->delay = 1.0F;
  pop->PlayReverse();
  pop->AddOnFinished(engine::Callback(this, &UI_Common::DisableCounting), /*one_shot=*/true);
}

void UI_Common::DisableCounting() { TransformUtil::SetActive(node().Find("PriceHint"), false); }

void UI_Common::ShowBigPriceHint(const std::string& str, int to) {
  engine::Node* hint = node().Find("BigPrice");
  if (!hint) return;
  hint->SetActive(true);
  CommonFunction::CommonPlayTweener(FirstTween(hint->Find("Pivot/Pic")));
  TransformUtil::SetLabel(hint->Find("Pivot/Counter"), str);
  TransformUtil::SetLabel(hint->Find("Pivot/Counter2"), "0");
  TransformUtil::SetLabel(hint->Find("Pivot/Label"), static_cast<std::uint16_t>(str::kBigWinCaption));
  // A close left armed by an earlier hint would let a tap end this one while it counts.
  if (auto* back = TransformUtil::FindChildComponent<engine::ui::Button>(hint, "Pivot/Back"))
    back->onClick.Remove(engine::Callback(this, &UI_Common::CloseBigPriceHint));
  auto* counter = TransformUtil::FindChildComponent<TweenCount>(hint, "Pivot/Counter2");
  if (!counter) return;
  counter->to = static_cast<double>(to);
  counter->from = 0;
  counter->duration = to <= 10 ? 0.5F : 2.0F;
  counter->ResetToBeginning();
  counter->PlayForward();
  counter->AddOnFinished(engine::Callback(this, &UI_Common::OnBPCounterOver), /*one_shot=*/true);
}

void UI_Common::OnBPCounterOver() {
  // Only now may a tap close it: not while it is still counting.
  if (auto* back = TransformUtil::FindChildComponent<engine::ui::Button>(node().Find("BigPrice"), "Pivot/Back"))
    back->onClick.Add(engine::Callback(this, &UI_Common::CloseBigPriceHint), /*one_shot=*/true);
}

void UI_Common::CloseBigPriceHint() { TransformUtil::SetActive(node().Find("BigPrice"), false); }

void UI_Common::ShowConfirmWindow(const std::string& content, SimpleDel yes, SimpleDel no) {
  OnconfirmYes = std::move(yes);
  OnconfirmNo = std::move(no);
  TransformUtil::SetActive(node().Find("ConfirmWindow"), true);
  TransformUtil::SetLabel(node().Find("ConfirmWindow/Pivot/Label"), content);
  TransformUtil::SetLabel(node().Find("ConfirmWindow/Pivot/Yes/Label"), static_cast<std::uint16_t>(str::kYes));
  TransformUtil::SetLabel(node().Find("ConfirmWindow/Pivot/No/Label"), static_cast<std::uint16_t>(str::kNo));
}

void UI_Common::ClickYes() {
  if (OnconfirmYes) {
    // Run a copy: the callback may ask again, which replaces the stored one
    // while it runs. The window closes after it, the new question with it.
    const SimpleDel yes = OnconfirmYes;
    yes();
    OnconfirmYes = nullptr;
  }
  TransformUtil::SetActive(node().Find("ConfirmWindow"), false);
  // A hint the answer showed was placed under this window, which is gone now.
  if (engine::Node* hint = node().Find("FloatHint"); hint && hint->active_self()) PlaceFloatHint(*hint);
}

void UI_Common::ClickNo() {
  TransformUtil::SetActive(node().Find("ConfirmWindow"), false);
  if (OnconfirmNo) {
    // Taken out before it runs: a callback that asks again stores the new
    // question's callbacks, and those must survive this answer.
    const SimpleDel no = std::move(OnconfirmNo);
    OnconfirmNo = nullptr;
    no();
  }
}

void UI_Common::ShowGetItemHint(const std::string& content, const std::string& icon, int value) {
  engine::Node* hint = node().Find("GetItemHint");
  if (!hint) return;
  hint->SetActive(true);
  TransformUtil::SetLabel(hint->Find("Pivot/Counter"), "x" + std::to_string(value));
  engine::Node* pic = hint->Find("Pivot/Pic");
  CommonFunction::CommonPlayTweener(FirstTween(pic));
  if (pic)
    if (auto* sprite = pic->GetComponent<engine::ui::Sprite>()) sprite->set_sprite_name(icon);
  TransformUtil::SetLabel(hint->Find("Pivot/Label"), content);
}

void UI_Common::DisableSelf(engine::Node* target) { TransformUtil::SetActive(target, false); }

}  // namespace game
