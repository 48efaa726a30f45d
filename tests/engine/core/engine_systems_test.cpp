// The systems of a phase run in the order they were added; one that adds or
// removes systems while the phase runs changes the next pass, never skips or
// repeats a system already due, and a removed one is not called again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"

namespace {

struct Recorder final : engine::TickSystem {
  Recorder(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}
  void Tick(float /*dt*/) override {
    log_ += name_;
    if (then) then();
  }
  std::function<void()> then;

 private:
  std::string name_;
  std::string& log_;
};

TEST(EngineSystems, AddedAndRemovedWhileAPhaseRunsTakeEffectFromTheNextPass) {
  engine::Engine engine;
  std::string log;
  Recorder a("a", log), b("b", log), c("c", log), late("L", log), physics("p", log);
  engine.AddSystem(engine::Phase::Update, &a);
  engine.AddSystem(engine::Phase::Update, &b);
  engine.AddSystem(engine::Phase::Update, &c);
  engine.AddSystem(engine::Phase::Physics, &physics);
  // b drops c (due after it in this pass) and itself, and adds a late one.
  b.then = [&] {
    engine.RemoveSystem(&c);
    engine.RemoveSystem(&b);
    engine.AddSystem(engine::Phase::Update, &late);
    b.then = nullptr;
  };
  engine.Tick();
  EXPECT_EQ(log, "abp");
  log.clear();
  engine.Tick();
  EXPECT_EQ(log, "aLp");
  log.clear();
  // Removed outside a pass, and a phase with none left.
  engine.RemoveSystem(&a);
  engine.RemoveSystem(&late);
  engine.RemoveSystem(&physics);
  engine.Tick();
  EXPECT_EQ(log, "");
}

}  // namespace
