#include "game/screens/visual/sprite_animated.h"

#include "engine/time/time.h"

namespace game {

void SpriteAnimated::OnCreate() {
  MaxIndex = static_cast<int>(Sheets.size());
  ShowCurrent();
}

void SpriteAnimated::OnUpdate() {
  Timer += engine::Time::DeltaTime() * Speed;
  if (Timer <= 1) return;
  Timer = 0;
  CurIndex = CurIndex < MaxIndex - 1 ? CurIndex + 1 : 0;
  ShowCurrent();
}

void SpriteAnimated::ShowCurrent() {
  // An index outside the names (an empty list, a bad scene value) shows nothing new.
  if (CurIndex < 0 || CurIndex >= static_cast<int>(Sheets.size())) return;
  if (engine::ui::Sprite* sprite = Sprite.get()) sprite->set_sprite_name(Sheets[static_cast<std::size_t>(CurIndex)]);
}

}  // namespace game
