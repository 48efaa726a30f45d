/*
 * Null-tolerant helpers that hide nodes, write labels and replay tweens for the screens. Every
 * replay ends in CommonFunction::CommonPlayTweener, so how a tween restarts is settled there and
 * not here. The press pulse takes its shape from the overlay's template, and label texts given by
 * id go through the string table first.
 */
#include "game/screens/framework/transform_util.h"

#include "engine/scene/component_cast.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/scene/callback.h"
#include "engine/ui/label.h"
#include "game/data/data_table_manager.h"
#include "game/screens/common/ui_common.h"
#include "game/services/common_function.h"

namespace game {

void TransformUtil::HideAllChilds(engine::Node* t) {
  if (!t) return;
  for (const auto& child : t->children()) child->SetActive(false);
}

void TransformUtil::PlayerTweener(engine::Node* t) {
  if (!t) return;
  CommonFunction::CommonPlayTweener(t->GetComponent<engine::tween::Tween>());
}

void TransformUtil::PlayerTweener(engine::Node* t, std::function<void()> onfinish) {
  if (!t) return;
  if (auto* tween = t->GetComponent<engine::tween::Tween>()) {
    // Armed before the replay starts. On a node without a tween the callback is dropped unrun, so
    // a caller cannot count on it for work that must happen.
    tween->AddOnFinished(engine::Callback::Function(std::move(onfinish)), /*one_shot=*/true);
    CommonFunction::CommonPlayTweener(tween);
  }
}

void TransformUtil::PlayerAllTweener(engine::Node* t) {
  if (!t) return;
  for (const auto& component : t->components()) {
    if (auto* tween = engine::ComponentAs<engine::tween::Tween>(component.get())) CommonFunction::CommonPlayTweener(tween);
  }
}

void TransformUtil::PlayerTweenScale(engine::Node* t) {
  if (!t) return;
  auto* tween = t->GetComponent<engine::tween::TweenScale>();
  // A node pressed for the first time gets its own scale tween, and later presses reuse it.
  // Without the overlay or its template, the tween plays with the values it already has.
  if (!tween) tween = &t->AddComponent<engine::tween::TweenScale>();
  // Only the shape of the pulse is the template's: its start and end scale,
  // its length and its curve. The delay (and the rest) stay this tween's.
  if (UI_Common::Inst)
    if (const auto* pulse = UI_Common::Inst->GlobalTweenScale.get()) {
      tween->from = pulse->from;
      tween->to = pulse->to;
      tween->duration = pulse->duration;
      tween->animationCurve = pulse->animationCurve;
    }
  CommonFunction::CommonPlayTweener(tween);
}

void TransformUtil::SetLabel(engine::Node* t, std::string_view text) {
  if (!t) return;
  if (auto* label = t->GetComponent<engine::ui::Label>()) label->set_text(std::string(text));
}

void TransformUtil::SetLabel(engine::Node* t, std::uint16_t strID) { SetLabel(t, DataTableManager::GetTableString(strID)); }

void TransformUtil::SetTweenScaleEnabled(engine::Node* t, bool enabled) {
  if (!t) return;
  if (auto* tween = t->GetComponent<engine::tween::TweenScale>()) tween->set_enabled(enabled);
}

}  // namespace game
