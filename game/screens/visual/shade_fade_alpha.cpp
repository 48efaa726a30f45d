#include "game/screens/visual/shade_fade_alpha.h"

#include "engine/time/time.h"

namespace game {

void ShadeFadeAlpha::OnStart() {
  render = node().GetComponent<engine::ui::Widget>();
  if (engine::ui::Widget* widget = render.get()) c = widget->color;
  read_ = true;
  value = c.a;
  IsPlay = true;
}

void ShadeFadeAlpha::OnEnable() {
  // The first enable comes before the first activation's read; OnStart starts that fade.
  if (!read_) return;
  IsPlay = true;
  value = c.a;
}

void ShadeFadeAlpha::OnUpdate() {
  if (!IsPlay) return;
  value -= engine::Time::DeltaTime() * Speed;
  if (engine::ui::Widget* widget = render.get()) widget->color = {c.r, c.g, c.b, value};
}

}  // namespace game
