#include <gtest/gtest.h>

#include <utility>

#include "engine/core/engine.h"
#include "engine/scene/component_cast.h"

namespace {

// Two interfaces and a component that carries them behind other bases, so
// that each sits at an offset of its own inside the object.
struct Heard {
  virtual ~Heard() = default;
  virtual int Ear() const = 0;
};
struct Seen {
  virtual ~Seen() = default;
  int seen = 7;
};

class Plain : public engine::Component {
  MARBLE_COMPONENT(Plain)
};

class Loud : public engine::Component, public Seen, public Heard {
  MARBLE_COMPONENT(Loud)
 public:
  int Ear() const override { return 3; }
};

class Louder final : public Loud {
  MARBLE_COMPONENT(Louder)
};

class Quiet final : public engine::Component, public Seen {
  MARBLE_COMPONENT(Quiet)
};

// Many types, to grow the tables past their first size.
template <int N>
class Many final : public engine::Component, public Heard {
  MARBLE_COMPONENT(Many)
 public:
  int Ear() const override { return N; }
};

template <class T>
void ExpectSameAsDynamicCast(engine::Component* c) {
  EXPECT_EQ(engine::ComponentAs<T>(c), dynamic_cast<T*>(c));
  // The second look comes from the table, and must agree too.
  EXPECT_EQ(engine::ComponentAs<T>(c), dynamic_cast<T*>(c));
  const engine::Component* kept = c;
  EXPECT_EQ(engine::ComponentAs<T>(kept), dynamic_cast<const T*>(kept));
}

template <class... T>
void ExpectAll(engine::Component* c) {
  (ExpectSameAsDynamicCast<T>(c), ...);
}

TEST(ComponentCast, AnswersWhatDynamicCastAnswersForEveryPairOfTypes) {
  engine::Engine engine;
  engine::Node& node = engine.scene().root().AddChild("n");
  engine::Component* components[] = {&node.AddComponent<Plain>(), &node.AddComponent<Loud>(),
                                     &node.AddComponent<Louder>(), &node.AddComponent<Quiet>()};
  // Each type asked about each in turn, in both orders, so that a table
  // answering for one type what it learned of another would show.
  for (engine::Component* c : components) ExpectAll<Plain, Loud, Louder, Quiet, Heard, Seen, engine::Component>(c);
  for (auto it = std::rbegin(components); it != std::rend(components); ++it)
    ExpectAll<Heard, Seen, Louder, Loud, Plain, Quiet>(*it);
  // The interfaces found are the object's own, at their offsets.
  EXPECT_EQ(engine::ComponentAs<Heard>(components[2])->Ear(), 3);
  EXPECT_EQ(engine::ComponentAs<Seen>(components[3])->seen, 7);
  EXPECT_EQ(engine::ComponentAs<Heard>(static_cast<engine::Component*>(nullptr)), nullptr);
}

TEST(ComponentCast, KeepsEveryTypeWhenItsTableGrows) {
  engine::Engine engine;
  engine::Node& node = engine.scene().root().AddChild("n");
  std::vector<engine::Component*> components;
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (components.push_back(&node.AddComponent<Many<N>>()), ...);
  }(std::make_integer_sequence<int, 40>{});
  components.push_back(&node.AddComponent<Quiet>());
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < components.size(); ++i) {
      const Heard* heard = engine::ComponentAs<Heard>(components[i]);
      if (i + 1 == components.size()) {
        EXPECT_EQ(heard, nullptr);
      } else {
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->Ear(), static_cast<int>(i));
      }
    }
  // GetComponent goes the same way.
  EXPECT_EQ(node.GetComponent<Quiet>(), components.back());
  EXPECT_EQ(node.GetComponent<Heard>(), dynamic_cast<Heard*>(components.front()));
}

}  // namespace
