/*
 * Keeps short-lived effects as plain state and turns that state into draw items. The public calls
 * add particles, label rolls or display drops, or start a shake; OnUpdate then ages them all by
 * the frame's time and removes what has run out, and CollectDraw reads the result without changing
 * it. Particles share one list and one cap, and their kind decides how they move and are drawn.
 * Rolls and drops act on real nodes instead, so they also run when nothing can be seen.
 */
#include "game/core/feedback/effect_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/pictures.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_units.h"
#include "game/app/game_settings.h"
#include "game/core/feedback/fx_random.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBallRadius = 17;  // design pixels of the drawn ball
constexpr std::size_t kTrailPoints = 9;
constexpr std::size_t kMaxParticles = 600;  // a safety cap: a flood of calls draws no more

bool ReduceMotion() { return CurrentSettings().reduce_motion; }

// The clamp lets callers pass a fade that runs slightly past its ends.
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, std::clamp(a, 0.0F, 1.0F)}; }

// Fast at first, slow at the end: half the time gives 1 - 0.125 = 0.875 of the way.
float EaseOutCubic(float t) {
  const float u = 1 - std::clamp(t, 0.0F, 1.0F);
  return 1 - u * u * u;
}

// A coin turning over as it flies: its width follows the turn, so it needs
// no rotated copy (costly in a software renderer).
engine::render::DrawItem CoinItem(Vec2 at, float size, float turn_degrees, Color tint, int depth);

engine::render::DrawItem SpriteItem(const std::string& name, Vec2 at, float size, float rotation, Color tint,
                                    int depth) {
  engine::render::DrawItem item;
  item.kind = engine::render::DrawItem::Kind::Sprite;
  item.depth = depth;
  item.sprite.sprite = name;
  item.sprite.center = at;
  item.sprite.size = {size, size};
  item.sprite.rotation = rotation;
  item.sprite.tint = tint;
  return item;
}

engine::render::DrawItem CoinItem(Vec2 at, float size, float turn_degrees, Color tint, int depth) {
  engine::render::DrawItem item = SpriteItem("icon_16", at, size, 0, tint, depth);
  // Edge on, at 90 degrees, the cosine is 0; the floor of 0.15 keeps a 30 pixel coin 4.5 pixels
  // wide instead of letting it vanish.
  item.sprite.size.x = size * std::max(0.15F, std::fabs(std::cos(turn_degrees * kPi / 180.0F)));
  return item;
}

}  // namespace

Vec2 EffectLayer::DesignOf(const engine::Node& node) { return engine::ui::WorldToDesign(node.world_position()); }

bool EffectLayer::Shows() { return engine::render::PicturesPossible(); }

void EffectLayer::OnCreate() { Inst = this; }

void EffectLayer::OnDestroy() {
  // A layer created later may already own Inst; leave that one alone.
  if (Inst == this) Inst = nullptr;
}

// Updates would no longer finish a shake or a drop, so both are undone here. Particles and rolls
// are kept as they are.
void EffectLayer::OnDisable() {
  // Whatever was moved goes back to its place.
  StopShake();
  for (Nudge& n : nudges_)
    if (engine::Node* node = n.node.get()) node->set_local_position(n.home);
  nudges_.clear();
}

void EffectLayer::Sparks(Vec2 at, int count, Color color, float speed) {
  if (!Shows()) return;
  auto& rng = FxRandom();
  // At the cap the loop just stops, so a call may add fewer sparks than asked.
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    Particle p;
    p.kind = Kind::Spark;
    p.pos = at;
    const float angle = rng.Range(0.0F, 2 * kPi);
    // The spread from 35% to 100% of the speed fills the burst, where equal speeds would draw a
    // ring.
    const float v = rng.Range(0.35F, 1.0F) * speed;
    p.vel = {std::cos(angle) * v, std::sin(angle) * v};
    p.life = rng.Range(0.25F, 0.5F);
    p.size = rng.Range(10.0F, 22.0F);
    p.spin = rng.Range(-360.0F, 360.0F);
    p.gravity = -500;
    p.color = color;
    particles_.push_back(std::move(p));
  }
}

void EffectLayer::Flash(Vec2 at, float size, Color color, float seconds) {
  if (!Shows() || ReduceMotion() || particles_.size() >= kMaxParticles) return;
  Particle p;
  p.kind = Kind::Glow;
  p.pos = at;
  p.size = size;
  p.life = seconds;
  p.color = color;
  particles_.push_back(std::move(p));
}

// Scale 1 gives a ring of 70, a glow of 150 and 14 sparks. With reduce motion Flash adds nothing,
// so only the ring and sparks remain. Each part checks the cap for itself.
void EffectLayer::Burst(Vec2 at, Color color, float scale) {
  if (!Shows()) return;
  if (particles_.size() < kMaxParticles) {
    Particle ring;
    ring.kind = Kind::Ring;
    ring.pos = at;
    ring.size = 70 * scale;
    ring.life = 0.45F;
    ring.color = color;
    particles_.push_back(std::move(ring));
  }
  Flash(at, 150 * scale, color, 0.35F);
  Sparks(at, static_cast<int>(14 * scale), color, 340 * scale);
}

void EffectLayer::FlyCoins(Vec2 from, int count) {
  if (!Shows()) return;
  // The target is read once, at launch: coins already flying do not follow it if it moves.
  const Vec2 to = coinTarget ? DesignOf(*coinTarget) : Vec2{-60, -196};
  auto& rng = FxRandom();
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    Particle p;
    p.kind = Kind::FlyingCoin;
    p.from = from + Vec2{rng.Range(-18.0F, 18.0F), rng.Range(-10.0F, 10.0F)};
    p.to = to + Vec2{rng.Range(-12.0F, 12.0F), 0};
    p.pos = p.from;
    // Coins leave 0.05 s apart, so the tenth starts after 0.45 s and lands about 0.55 s later.
    p.delay = 0.05F * static_cast<float>(i);
    p.life = 0.55F;
    p.size = 30;
    p.spin = rng.Range(-200.0F, 200.0F);
    // The arc bulges to one side or the other.
    p.vel = {rng.Range(-160.0F, 160.0F), rng.Range(60.0F, 180.0F)};
    p.color = {1, 1, 1, 1};
    particles_.push_back(std::move(p));
  }
}

void EffectLayer::CoinShower(int count) {
  if (!Shows()) return;
  auto& rng = FxRandom();
  // Coins start 40 to 300 pixels above the top edge, so they enter the screen at different times.
  const float top = engine::ui::kDesignHeight * 0.5F + 40;
  const float half = engine::ui::kDesignWidth * 0.5F;
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    Particle p;
    p.kind = Kind::Coin;
    p.pos = {rng.Range(-half, half), top + rng.Range(0.0F, 260.0F)};
    p.vel = {rng.Range(-40.0F, 40.0F), rng.Range(-260.0F, -120.0F)};
    p.gravity = -900;
    p.life = 2.2F;
    p.size = rng.Range(28.0F, 44.0F);
    p.spin = rng.Range(-300.0F, 300.0F);
    p.rotation = rng.Range(0.0F, 360.0F);
    p.color = {1, 1, 1, 1};
    p.over = true;
    particles_.push_back(std::move(p));
  }
}

void EffectLayer::Cue(std::string text, Vec2 at, Color color, float size, float seconds, bool over) {
  if (!Shows() || particles_.size() >= kMaxParticles) return;
  Particle p;
  p.kind = Kind::Text;
  p.pos = at;
  // With no gravity the text rises steadily: 55 pixels over the default 1.1 s.
  p.vel = {0, 50};
  p.size = size;
  p.life = seconds;
  p.color = color;
  p.text = std::move(text);
  p.over = over;
  particles_.push_back(std::move(p));
}

void EffectLayer::Shake(float pixels, float seconds) {
  if (!Shows() || ReduceMotion() || seconds <= 0 || pixels <= 0) return;
  if (!shakeTarget) return;
  // A stronger shake takes over; a weaker one does not cut a strong one short.
  if (shake_left_ > 0 && pixels * seconds < shake_pixels_ * shake_left_) return;
  // No WakeUpdates is needed here or for particles: the layer sleeps only when nothing can be
  // shown, and then these calls return early.
  shake_pixels_ = pixels;
  shake_left_ = seconds;
  shake_total_ = seconds;
}

void EffectLayer::RollUp(engine::Node* label, std::string prefix, std::int64_t from, std::int64_t to, float seconds) {
  if (!label || !label->GetComponent<engine::ui::Label>() || from == to || seconds <= 0) return;
  // One roll per label: two would each take the other's text for the owner's and stop.
  std::erase_if(rolls_, [&](const Roll& r) { return r.label.get() == label; });
  rolls_.push_back({engine::Ref<engine::Node>(label), std::move(prefix), from, to, 0, seconds, {}, {}});
  WakeUpdates();
}

// Tells its own writes from the owner's by comparing the label with the text it last wrote. If the
// owner sets the target text, the roll remembers it, goes on counting over it and puts it back at
// the end. Any other text, or the target set a second time, ends the roll and is left standing.
void EffectLayer::StepRolls(float dt) {
  for (Roll& r : rolls_) {
    engine::Node* node = r.label.get();
    auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
    if (!label) {
      // An age equal to the full time marks the roll for removal below.
      r.age = r.seconds;
      continue;
    }
    const std::string target = r.prefix + std::to_string(r.to);
    const std::string& now = label->text();
    if (!r.written.empty() && now != r.written) {
      // Set by its owner since our last step: to the end of the roll, or to something newer.
      if (now == target && r.final.empty()) {
        r.final = now;
      } else {
        r.age = r.seconds;
        continue;
      }
    } else if (r.written.empty() && now == target) {
      r.final = now;
    }
    r.age += dt;
    if (r.age >= r.seconds) {
      if (!r.final.empty()) label->set_text(r.final);
      continue;
    }
    const float t = EaseOutCubic(r.age / r.seconds);
    // Rolling from 1000 to 1200, half the time gives 1000 + floor(200 * 0.875) = 1175.
    const auto shown = r.from + static_cast<std::int64_t>(std::floor(static_cast<float>(r.to - r.from) * t));
    r.written = r.prefix + std::to_string(shown);
    label->set_text(r.written);
  }
  std::erase_if(rolls_, [](const Roll& r) { return r.age >= r.seconds; });
}

void EffectLayer::Drop(engine::Node* display, float pixels, float seconds) {
  if (!display) return;
  // While a drop runs, the node's position is not its home, so reading it again would leave the
  // display displaced for good. The first home is kept, along with the first call's pixels and
  // seconds.
  for (Nudge& n : nudges_) {
    if (n.node.get() == display) {
      n.age = 0;  // already moving: start the drop again from its place
      return;
    }
  }
  nudges_.push_back({engine::Ref<engine::Node>(display), display->local_position(), 0, seconds, pixels});
  WakeUpdates();
}

void EffectLayer::StopShake() {
  if (engine::ui::ViewOffset* target = shakeTarget.get()) target->offset = {};
  shake_left_ = 0;
  shake_offset_ = {};
}

void EffectLayer::StepShake(float dt) {
  if (shake_left_ <= 0) return;
  // The setting can be switched on while a shake is running.
  if (ReduceMotion()) {
    StopShake();
    return;
  }
  shake_left_ -= dt;
  if (shake_left_ <= 0) {
    StopShake();
    return;
  }
  auto& rng = FxRandom();
  // shake_total_ cannot be 0 here, as Shake refuses a time of 0 or less. The square makes the end
  // soft: with half the time left, 20 pixels have become 5.
  const float k = shake_left_ / shake_total_;
  const float amp = shake_pixels_ * k * k;
  shake_offset_ = {rng.Range(-amp, amp), rng.Range(-amp, amp)};
  if (engine::ui::ViewOffset* target = shakeTarget.get()) target->offset = shake_offset_;
}

// Works out the roll from how far the ball moved on screen since the last look. A missing or
// inactive ball forgets its last place, so its return is not taken for movement.
void EffectLayer::StepBall(float dt) {
  engine::Node* b = ball.get();
  if (!b || !b->ActiveInHierarchy()) {
    ball_seen_ = false;
    trail_.clear();
    return;
  }
  // A node no one wrote since the last look is where it was: nothing to
  // roll, and a trail already gone has nothing left to fade.
  const std::uint64_t stamp = b->LatestPoseStamp();
  if (ball_seen_ && b == ball_node_ && stamp <= ball_stamp_ && trail_.empty()) return;
  // This pointer is only ever compared, never followed, so it may outlive the node.
  ball_node_ = b;
  ball_stamp_ = engine::Node::PoseEpoch();
  const Vec2 now = DesignOf(*b);
  if (ball_seen_) {
    const Vec2 d = now - ball_last_;
    const float travelled = d.Length();
    // A jump (the ball put back on the shoot point) is no roll.
    if (travelled < 200) {
      // Rolling to the right turns it clockwise.
      const float sign = d.x >= 0 ? -1.0F : 1.0F;
      // Distance over radius is the turn in radians: 17 pixels to the right turn the ball by about
      // -57 degrees.
      ball_angle_ = std::fmod(ball_angle_ + sign * travelled / kBallRadius * 180.0F / kPi, 360.0F);
    }
    if (travelled > 1.5F && travelled < 200 && !ReduceMotion()) {
      // The newest point is at the back, and the oldest leaves from the front once there are more
      // than nine.
      trail_.push_back(now);
      if (trail_.size() > kTrailPoints) trail_.erase(trail_.begin());
    } else if (!trail_.empty()) {
      trail_.erase(trail_.begin());  // at rest the trail fades away
    }
  }
  (void)dt;
  ball_seen_ = true;
  ball_last_ = now;
}

void EffectLayer::OnUpdate() {
  const float dt = engine::Time::DeltaTime();
  StepShake(dt);
  if (Shows()) StepBall(dt);
  StepRolls(dt);
  for (Particle& p : particles_) {
    // A waiting particle does not age, so its whole life is still ahead when the delay runs out.
    if (p.delay > 0) {
      p.delay -= dt;
      continue;
    }
    p.age += dt;
    p.rotation += p.spin * dt;
    if (p.kind == Kind::FlyingCoin) {
      const float t = EaseOutCubic(p.age / p.life);
      // A curve from `from` to `to` bulging by `vel`.
      const Vec2 straight = p.from + (p.to - p.from) * t;
      // For a flying coin vel is a sideways offset, not a speed. The factor is 0 at both ends and
      // 1 in the middle, so the coin starts and lands exactly on its points.
      p.pos = straight + p.vel * (4 * t * (1 - t));
      continue;
    }
    p.vel.y += p.gravity * dt;
    p.pos = p.pos + p.vel * dt;
  }
  // The delay is tested too, so a particle still waiting is never removed.
  std::erase_if(particles_, [](const Particle& p) { return p.delay <= 0 && p.age >= p.life; });
  for (Nudge& n : nudges_) {
    n.age += dt;
    engine::Node* node = n.node.get();
    if (!node) continue;
    // Down fast, then a damped spring back up.
    const float t = std::clamp(n.age / n.seconds, 0.0F, 1.0F);
    // Both halves give 1 at t = 0.2, so there is no jump. The spring then swings past home, about
    // 17% of the drop above it near t = 0.55.
    const float down = t < 0.2F ? EaseOutCubic(t / 0.2F) : std::exp(-5 * (t - 0.2F)) * std::cos(9 * (t - 0.2F));
    // From t = 1 the offset is exactly 0, so the last step puts the node back home before its
    // entry is removed.
    node->set_local_position(n.home + engine::Vec3{0, -n.pixels * (t >= 1 ? 0 : down), 0});
  }
  std::erase_if(nudges_, [](const Nudge& n) { return !n.node || n.age >= n.seconds; });
  // Unseen, nothing but a roll or a drop has work to do: none left, the
  // layer sleeps until the next one.
  if (!Shows() && rolls_.empty() && nudges_.empty()) SleepUpdates();
}

void EffectLayer::CollectDraw(engine::render::DrawList& list) const {
  // The trail: fading, shrinking steel dots under the ball.
  for (std::size_t i = 0; i < trail_.size(); ++i) {
    // Runs from the oldest dot to the newest: with nine dots k goes from 0.1 to 0.9, and the
    // radius from 6.8 to 13.6.
    const float k = static_cast<float>(i + 1) / static_cast<float>(trail_.size() + 1);
    engine::render::DrawItem item;
    item.kind = engine::render::DrawItem::Kind::Circle;
    item.depth = ballDepth - 1;
    item.circle.center = trail_[i];
    item.circle.radius = kBallRadius * (0.35F + 0.5F * k);
    item.circle.color = {0.78F, 0.86F, 1.0F, 0.35F * k};
    list.Add(std::move(item));
  }
  // The ball's shine turning with its roll, over the ball's own sprite.
  if (ball_seen_)
    list.Add(SpriteItem("ball_spin", ball_last_, kBallRadius * 2, ball_angle_, {1, 1, 1, 1}, ballDepth));
  for (const Particle& p : particles_) {
    if (p.delay > 0) continue;
    const float t = std::clamp(p.age / p.life, 0.0F, 1.0F);
    switch (p.kind) {
      case Kind::Spark:
        // A twinkle that shrinks as it fades (unrotated: cheap in any renderer).
        list.Add(SpriteItem("sparkle", p.pos, p.size * (1 - 0.5F * t) * (0.8F + 0.2F * std::sin(p.rotation * 0.1F)), 0,
                            WithAlpha(p.color, 1 - t * t), depth));
        break;
      case Kind::Glow:
        list.Add(SpriteItem("glow", p.pos, p.size * (0.8F + 0.4F * t), 0, WithAlpha(p.color, 0.9F * (1 - t)), depth));
        break;
      case Kind::Ring:
        // Grows to 2.6 times its size while fading: a ring of 70 ends at 182.
        list.Add(SpriteItem("lamp_ring", p.pos, p.size * (1 + 1.6F * EaseOutCubic(t)), 0,
                            WithAlpha(p.color, 1 - t), depth));
        break;
      case Kind::Coin:
        // Solid for the first 80% of its life, then fading evenly: at t = 0.9 the alpha is 0.5.
        list.Add(CoinItem(p.pos, p.size, p.rotation, WithAlpha(p.color, t > 0.8F ? (1 - t) * 5 : 1), showerDepth));
        break;
      case Kind::FlyingCoin:
        // Shrinks to 65% on the way and does not fade; it is gone on arrival.
        list.Add(CoinItem(p.pos, p.size * (1 - 0.35F * t), p.rotation, p.color, depth + 1));
        break;
      case Kind::Text: {
        engine::render::DrawItem item;
        item.kind = engine::render::DrawItem::Kind::Text;
        item.depth = p.over ? showerDepth + 1 : depth + 2;
        item.text.pieces.push_back({p.text, p.color});
        item.text.anchor = p.pos;
        item.text.box = {600, p.size * 1.6F};
        // Pops in from 70% to full size over the first 15% of its life; both formulas meet at 1.
        item.text.font_size = p.size * (t < 0.15F ? 0.7F + 2 * t : 1.0F);
        item.text.outline = true;
        item.text.fit = true;
        // Opaque until 60% of its life, then down to 0: at t = 0.8 it is half gone.
        item.text.alpha = t > 0.6F ? (1 - t) / 0.4F : 1;
        list.Add(std::move(item));
        break;
      }
    }
  }
}

}  // namespace game
