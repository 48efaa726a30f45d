#pragma once
// The ticket exchange window, a child of the common overlay: 30 tickets make
// one coin. A slider chooses how many of the coins the tickets pay for to
// take; the window shows the coins to receive and the tickets that remain,
// and Yes carries the exchange out.
#include <cstdint>
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

class BatchSell final : public engine::Component {
  MARBLE_COMPONENT(BatchSell)

 public:
  using OnSellFinish = std::function<void()>;

  // Set by Wake (the overlay calls it at its creation); cleared when destroyed.
  static inline BatchSell* Inst = nullptr;

  engine::Ref<engine::ui::Label> _ticket;  // tickets that will remain
  engine::Ref<engine::ui::Label> _coin;    // coins to receive
  engine::Ref<engine::ui::Slider> _slider;
  std::int32_t max = 0;  // coins the tickets pay for, fixed when the window opens
  std::int32_t cur = 0;  // coins chosen
  OnSellFinish onSellFinish;

  static constexpr std::int32_t kChangeRate = 30;

  void Wake();
  void Show(OnSellFinish callback);
  void OnSliding();
  void Yes();
  void No();

  void OnDestroy() override;

 private:
  std::int32_t Changerate = kChangeRate;
};

MARBLE_SCENE_COMPONENT(BatchSell, (_ticket, _coin, _slider), (OnSliding, Yes, No))

}  // namespace game
