#include "game/screens/framework/transform_util.h"

#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/callback.h"
#include "engine/ui/label.h"
#include "game/data/data_table_manager.h"
#include "game/screens/common/ui_common.h"

namespace game {

void TransformUtil::HideAllChilds(engine::Node* t) {
  if (!t) return;
  for (const auto& child : t->children()) child->SetActive(false);
}

void TransformUtil::PlayerTweener(engine::Node* t) {
  if (!t) return;
  if (auto* tween = t->GetComponent<engine::tween::Tween>()) {
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void TransformUtil::PlayerTweener(engine::Node* t, std::function<void()> onfinish) {
  if (!t) return;
  if (auto* tween = t->GetComponent<engine::tween::Tween>()) {
    tween->AddOnFinished(engine::ui::Callback::Function(std::move(onfinish)), /*one_shot=*/true);
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void TransformUtil::PlayerAllTweener(engine::Node* t) {
  if (!t) return;
  for (const auto& component : t->components()) {
    if (auto* tween = dynamic_cast<engine::tween::Tween*>(component.get())) {
      tween->ResetToBeginning();
      tween->PlayForward();
    }
  }
}

void TransformUtil::PlayerTweenScale(engine::Node* t) {
  if (!t) return;
  auto* tween = t->GetComponent<engine::tween::TweenScale>();
  if (!tween) tween = &t->AddComponent<engine::tween::TweenScale>();
  if (UI_Common::Inst)
    if (auto* pulse = UI_Common::Inst->GlobalTweenScale.get()) tween->CopyPulseFrom(*pulse);
  tween->ResetToBeginning();
  tween->PlayForward();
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
