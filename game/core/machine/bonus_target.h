#pragma once
// The bonus target: shows up at a random place on some stages after a bet and
// pays random coins or tickets when the ball takes it.
#include "engine/scenedata/component_table.h"
#include <string>

#include "engine/physics/contact_listener.h"
#include "engine/scene/component.h"

namespace game {

class SpecialBonus final : public engine::Component, public engine::physics::ContactListener {
  MARBLE_COMPONENT(SpecialBonus)

 public:
  // Set at creation; cleared when this target is destroyed.
  static inline SpecialBonus* Inst = nullptr;

  // The icon on the child "Sprite".
  void SetIcon(const std::string& sp);
  // A random place on the board, then visible; a visible target just moves.
  void Show();
  void Hide();

  void OnCreate() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;
};

MARBLE_SCENE_COMPONENT(SpecialBonus, (), (Show))

}  // namespace game
