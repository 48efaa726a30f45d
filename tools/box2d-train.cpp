// The training run of the profile-guided Box2D build (tools/box2d.sh): a few
// hundred shots of a marble through boards like the game's, on nothing but
// Box2D, so the cached library can be built before the game exists.
//   box2d-train [SHOTS]
// What the game asks of Box2D, in the same proportions: a static body holding
// a frame of two-sided chains, rows of small circle pins, sensor boxes for
// the lamps and the pushers; one bullet ball, fired up the lane, kicked on
// every pin it touches, stopped by a lamp and put back, left to settle and
// sleep on its shoot point between shots; eight steps a tick with the game's
// iterations. The shots are drawn from a fixed seed, so the profile (and the
// library built from it) is the same on every machine. Prints the ticks and
// where the ball ended, which are the same on every run.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr float kScale = 20.0F;  // the board's units per unit of the game's speeds, as the game's board
constexpr float kTick = 1.0F / 60.0F;

enum class Kind { Wall, Pin, Push, Lamp };

struct Role {
  Kind kind;
  b2Vec2 v;  // a pin's place, a pusher's push
};

// The same numbers on every machine: no standard distribution, whose
// mapping may differ between libraries.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : s_(seed) {}
  float Unit() {
    s_ ^= s_ << 13U;
    s_ ^= s_ >> 7U;
    s_ ^= s_ << 17U;
    return static_cast<float>(s_ >> 40U) / static_cast<float>(1U << 24U);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t s_;
};

struct Board {
  int rows, columns;
  float spacing;   // between pins of a row, world units
  int pushers;     // sensor boxes that set the ball's velocity
};

class Table : public b2ContactListener {
 public:
  explicit Table(const Board& board) : world_({0, -9.81F * kScale}) {
    world_.SetContactListener(this);
    world_.SetAutoClearForces(false);
    b2BodyDef ground_def;
    ground_ = world_.CreateBody(&ground_def);
    Frame();
    Pins(board);
    Lamps();
    for (int i = 0; i < board.pushers; ++i) {
      const float x = -4.0F + 6.0F * static_cast<float>(i);
      Box(Kind::Push, {x, 3.2F}, 0.65F, 0.65F, {(i % 2 == 0 ? 1.0F : -1.0F) * 4.7F, 31.6F});
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.allowSleep = true;
    def.position = kShoot;
    ball_ = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.27125F;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0.1F;
    fd.restitution = 0.25F;
    ball_->CreateFixture(&fd);
    b2MassData mass;
    ball_->GetMassData(&mass);
    mass.I *= 0.1F / mass.mass;
    mass.mass = 0.1F;
    ball_->SetMassData(&mass);
  }

  // Fires `shots` shots; returns the ticks they took.
  long Play(int shots, Draw& draw) {
    long ticks = 0;
    for (int shot = 0; shot < shots; ++shot) {
      // Settle on the shoot point, as the bot waits for the ball to rest.
      for (int t = 0; t < 240 && ball_->IsAwake(); ++t, ++ticks) Tick(draw);
      ball_->SetLinearVelocity({0, 6.0F * kScale * draw.Range(0.55F, 1.0F)});
      ball_->SetAwake(true);
      lamp_ = false;
      for (int t = 0; t < 20 * 60 && !lamp_; ++t, ++ticks) Tick(draw);
      ball_->SetTransform(kShoot, 0);
      ball_->SetLinearVelocity({0, 0});
      ball_->SetAngularVelocity(0);
    }
    return ticks;
  }

  b2Vec2 BallPosition() const { return ball_->GetPosition(); }
  long lamps() const { return lamps_; }
  long kicks() const { return kicks_; }

 private:
  static inline const b2Vec2 kShoot{-9.86F, -3.76F};

  void Tick(Draw& draw) {
    for (int i = 0; i < 8; ++i) world_.Step(kTick / 8.0F, 8, 3);
    world_.ClearForces();
    const float jitter = draw.Range(-0.1F, 0.1F);
    for (const Role* role : began_) {
      if (role->kind == Kind::Pin) {
        ++kicks_;
        b2Vec2 u = role->v - ball_->GetPosition();
        u.Normalize();
        ball_->SetLinearVelocity({u.x * 0.1F * kScale + jitter * kScale, u.y * 0.1F * kScale});
      } else if (role->kind == Kind::Push) {
        ball_->SetLinearVelocity(role->v);
      } else if (role->kind == Kind::Lamp) {
        lamp_ = true;
        ++lamps_;
      }
    }
    began_.clear();
  }

  void BeginContact(b2Contact* contact) override {
    for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()})
      if (auto* role = reinterpret_cast<const Role*>(f->GetUserData().pointer)) began_.push_back(role);
  }

  const Role* Keep(Kind kind, b2Vec2 v) {
    roles_.push_back(new Role{kind, v});
    return roles_.back();
  }

  // A chain solid from both sides: the line both ways.
  void Chain(std::vector<b2Vec2> points) {
    for (int direction = 0; direction < 2; ++direction) {
      b2ChainShape chain;
      const std::size_t n = points.size();
      const b2Vec2 before = points[0] + (points[0] - points[1]);
      const b2Vec2 after = points[n - 1] + (points[n - 1] - points[n - 2]);
      chain.CreateChain(points.data(), static_cast<int32>(n), before, after);
      b2FixtureDef def;
      def.shape = &chain;
      def.friction = 0.2F;
      def.restitution = 0.2F;
      def.userData.pointer = reinterpret_cast<std::uintptr_t>(Keep(Kind::Wall, {}));
      ground_->CreateFixture(&def);
      for (std::size_t i = 0; i < n / 2; ++i) std::swap(points[i], points[n - 1 - i]);
    }
  }

  // The outer wall with its rounded top, the launch lane and the lamps' dividers.
  void Frame() {
    std::vector<b2Vec2> outer{{-10.46F, -4.05F}};
    for (int i = 0; i <= 12; ++i) {  // the left corner, then the right
      const float a = 3.14159265F * (1.0F - 0.5F * static_cast<float>(i) / 12.0F);
      outer.push_back({-6.59F + 3.87F * std::cos(a), 9.79F + 3.87F * std::sin(a)});
    }
    for (int i = 0; i <= 12; ++i) {
      const float a = 3.14159265F * (0.5F - 0.5F * static_cast<float>(i) / 12.0F);
      outer.push_back({6.59F + 3.87F * std::cos(a), 9.79F + 3.87F * std::sin(a)});
    }
    outer.push_back({10.46F, -2.65F});
    outer.push_back({-9.26F, -3.97F});
    outer.push_back({-9.86F, -4.05F});
    outer.push_back({-10.46F, -4.05F});
    Chain(outer);
    Chain({{-9.26F, -3.16F}, {-9.26F, 9.4F}});
    for (int i = 0; i < 9; ++i) {
      const float x = -7.29F + 1.97F * static_cast<float>(i);
      Chain({{x, -1.57F}, {x, -0.44F}});
    }
  }

  void Pins(const Board& board) {
    const float width = board.spacing * static_cast<float>(board.columns - 1);
    for (int r = 0; r < board.rows; ++r) {
      const float y = 0.68F + 1.085F * static_cast<float>(r) * (10.0F / static_cast<float>(board.rows));
      const float shift = (r % 2 == 0) ? 0.0F : board.spacing / 2.0F;
      const int n = board.columns - ((r % 2 == 0) ? 0 : 1);
      for (int c = 0; c < n; ++c) {
        const b2Vec2 at{-width / 2.0F + 0.3F + shift + board.spacing * static_cast<float>(c), y};
        b2CircleShape circle;
        circle.m_p = at;
        circle.m_radius = 0.11625F;
        b2FixtureDef def;
        def.shape = &circle;
        def.friction = 0.1F;
        def.restitution = 0.35F;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(Keep(Kind::Pin, circle.m_p));
        ground_->CreateFixture(&def);
      }
    }
  }

  void Lamps() {
    for (int i = 0; i < 10; ++i) Box(Kind::Lamp, {-8.28F + 1.97F * static_cast<float>(i), -0.98F}, 0.79F, 0.29F, {});
  }

  void Box(Kind kind, b2Vec2 centre, float half_w, float half_h, b2Vec2 v) {
    b2PolygonShape box;
    box.SetAsBox(half_w, half_h, centre, 0);
    b2FixtureDef def;
    def.shape = &box;
    def.isSensor = true;
    def.restitution = 0.4F;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(Keep(kind, v));
    ground_->CreateFixture(&def);
  }

 public:
  ~Table() override {
    for (const Role* role : roles_) delete role;
  }

 private:
  b2World world_;
  b2Body* ground_ = nullptr;
  b2Body* ball_ = nullptr;
  bool lamp_ = false;
  long lamps_ = 0, kicks_ = 0;
  std::vector<const Role*> roles_;
  std::vector<const Role*> began_;
};

}  // namespace

int main(int argc, char** argv) {
  const int shots = argc > 1 ? std::atoi(argv[1]) : 150;
  if (shots <= 0) {
    std::fprintf(stderr, "usage: box2d-train [SHOTS]\n");
    return 2;
  }
  // A dense field like the first stage's, a sparse one, and one with pushers.
  const Board boards[] = {{10, 15, 1.24F, 0}, {6, 9, 2.0F, 0}, {9, 13, 1.4F, 2}};
  Draw draw(0x9e3779b97f4a7c15ULL);
  long ticks = 0;
  for (const Board& board : boards) {
    Table table(board);
    ticks += table.Play(shots, draw);
    const b2Vec2 p = table.BallPosition();
    std::printf("board %dx%d: %ld lamps, %ld kicks, ball at %.6f %.6f\n", board.rows, board.columns, table.lamps(),
                table.kicks(), static_cast<double>(p.x), static_cast<double>(p.y));
  }
  std::printf("%d shots a board, %ld ticks\n", shots, ticks);
  return 0;
}
