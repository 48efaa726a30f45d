// The bare Box2D peer of self-play (`marble-machine --headless --autoplay`):
// the same board, read from a file marble_board_dump wrote from the scene
// files, played by the same bot rules with nothing but Box2D and the
// standard library:
//   bare_selfplay BOARD BETS SEED
// A bet, as the game's bot plays it: the coins inserted (two ticks a tap,
// one to three taps), the lamps left spinning 2 to 39 ticks, the wait for
// the ball to rest on the shoot point (near it and at a crawl for three
// ticks, or asleep), Stop (four ticks), a pull of 8 to 23 ticks and three
// more, the launch at 55 to 100 % of a full pull (6 world units a second at
// full), then the flight until the ball enters a lamp; a pull too weak to
// leave the lane is pulled again once the ball rests. Each tick is eight
// Box2D steps of 1/480 s with the game's iterations, then the pins' kicks
// and the pushers' pushes for the contacts that began, as the game does.
// The barrier stays open (the game closes it only between rounds).
//
// Built twice: on Debian's libbox2d as installed, and on the build the game
// links (tools/box2d.sh). Prints the same summary line as the game.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kTick = 1.0F / 60.0F;
constexpr int kStillTicks = 3;

struct Role {
  enum Kind { Wall, Pin, Push, Lamp, Sensor } kind = Wall;
  b2Vec2 v{};  // Pin: where it is; Push: the velocity it gives
};

class Peer : public b2ContactListener {
 public:
  bool Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    b2BodyDef ground_def;
    ground_ = world_.CreateBody(&ground_def);
    bool have_ball = false, have_shoot = false;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string what;
      s >> what;
      if (what == "shape") {
        if (!Shape(s)) return false;
      } else if (what == "ball") {
        float radius, friction, restitution, mass, linear, angular, gravity;
        int bullet, sleep, fixed;
        s >> radius >> friction >> restitution >> mass >> streath_ >> linear >> angular >> gravity >> bullet >> sleep >>
            fixed;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = bullet != 0;
        def.allowSleep = sleep != 0;
        def.fixedRotation = fixed != 0;
        def.linearDamping = linear;
        def.angularDamping = angular;
        def.gravityScale = gravity;
        ball_ = world_.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = radius;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = friction;
        fd.restitution = restitution;
        ball_->CreateFixture(&fd);
        b2MassData data;
        ball_->GetMassData(&data);
        const float ratio = mass / data.mass;
        data.mass = mass;
        data.I *= ratio;
        ball_->SetMassData(&data);
        have_ball = static_cast<bool>(s);
      } else if (what == "shoot") {
        float gravity;
        s >> shoot_.x >> shoot_.y >> gravity >> scale_;
        world_.SetGravity({0, gravity});
        have_shoot = static_cast<bool>(s);
      }
    }
    if (!have_ball || !have_shoot) return false;
    world_.SetContactListener(this);
    world_.SetAutoClearForces(false);
    ball_->SetTransform(shoot_, 0);
    return true;
  }

  // Plays `bets` bets; returns the ticks it took.
  long Play(int bets, unsigned seed) {
    std::mt19937 random(seed);
    const auto range = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(random); };
    const auto range_f = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    enum class Phase { Decide, Wait, AwaitRest, Pull, Flying } phase = Phase::Decide;
    int wait = 0, done = 0;
    long ticks = 0;
    double flight_start = 0;
    float pull = 0;
    while (done < bets) {
      switch (phase) {
        case Phase::Decide:
          wait = 2 * range(1, 4) + range(2, 40);
          phase = Phase::Wait;
          break;
        case Phase::Wait:
          if (--wait <= 0) phase = Phase::AwaitRest;
          break;
        case Phase::AwaitRest:
          if (resting_) {
            wait = 4 + range(8, 24) + 3;
            pull = range_f(0.55F, 1.0F);
            phase = Phase::Pull;
          }
          break;
        case Phase::Pull:
          if (--wait <= 0) {
            ball_->SetLinearVelocity({0, Physics(6.0F * pull)});
            ball_->SetAwake(true);
            lamp_hit_ = false;
            still_ = 0;
            resting_ = false;
            flight_start = static_cast<double>(ticks);
            phase = Phase::Flying;
          }
          break;
        case Phase::Flying:
          if (lamp_hit_) {
            ++done;
            phase = Phase::Decide;
          } else if (static_cast<double>(ticks) - flight_start > 20 * 60) {
            ball_->SetTransform(shoot_, 0);  // stuck: back to the lane, as the bot does
            ball_->SetLinearVelocity({0, 0});
            phase = Phase::AwaitRest;
          } else if (resting_) {
            wait = range(8, 24) + 3;
            pull = range_f(0.55F, 1.0F);
            phase = Phase::Pull;
          }
          break;
      }
      Tick(range_f(-0.1F, 0.1F));
      ++ticks;
    }
    return ticks;
  }

 private:
  static float Physics(float world) { return world * scale_; }

  bool Shape(std::istringstream& s) {
    auto role = std::make_unique<Role>();
    std::string kind;
    s >> kind;
    if (kind == "pin") {
      role->kind = Role::Pin;
      s >> role->v.x >> role->v.y;
    } else if (kind == "push") {
      role->kind = Role::Push;
      s >> role->v.x >> role->v.y;
    } else {
      role->kind = kind == "lamp" ? Role::Lamp : kind == "sensor" ? Role::Sensor : Role::Wall;
    }
    b2FixtureDef def;
    int sensor = 0;
    std::string shape;
    s >> def.friction >> def.restitution >> sensor >> shape;
    def.isSensor = sensor != 0;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(role.get());
    const auto point = [&s] {
      b2Vec2 p;
      s >> p.x >> p.y;
      return p;
    };
    if (shape == "circle") {
      b2CircleShape circle;
      circle.m_p = point();
      s >> circle.m_radius;
      def.shape = &circle;
      ground_->CreateFixture(&def);
    } else if (shape == "box") {
      b2Vec2 corners[4];
      for (b2Vec2& c : corners) c = point();
      b2PolygonShape box;
      box.Set(corners, 4);
      def.shape = &box;
      ground_->CreateFixture(&def);
    } else if (shape == "chain") {
      int loop = 0;
      std::size_t n = 0;
      s >> loop >> n;
      std::vector<b2Vec2> points(n);
      for (b2Vec2& p : points) p = point();
      // Solid from both sides, as the game's layer makes it: the line both ways.
      for (int direction = 0; direction < 2; ++direction) {
        if (direction == 1) std::reverse(points.begin(), points.end());
        b2ChainShape chain;
        if (loop != 0) {
          chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
        } else {
          const b2Vec2 before = points[0] + (points[0] - points[1]);
          const b2Vec2 after = points.back() + (points.back() - points[points.size() - 2]);
          chain.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
        }
        def.shape = &chain;
        ground_->CreateFixture(&def);
      }
    } else {
      return false;
    }
    roles_.push_back(std::move(role));
    return static_cast<bool>(s);
  }

  void Tick(float jitter) {
    const float h = kTick / 8.0F;
    for (int i = 0; i < 8; ++i) world_.Step(h, 8, 3);
    world_.ClearForces();
    for (const Role* role : began_) {
      if (role->kind == Role::Pin) {
        b2Vec2 u = role->v - ball_->GetPosition();
        u.Normalize();
        const float s = Physics(streath_);
        ball_->SetLinearVelocity({u.x * s + Physics(jitter), u.y * s});
      } else if (role->kind == Role::Push) {
        ball_->SetLinearVelocity(role->v);
      } else if (role->kind == Role::Lamp) {
        lamp_hit_ = true;
      }
    }
    began_.clear();
    // The bot's look at the ball.
    const float off = (ball_->GetPosition() - shoot_).Length() / scale_;
    const float speed = ball_->GetLinearVelocity().Length() / scale_;
    const bool still = off < 0.02F && speed < 0.02F;
    still_ = still ? still_ + 1 : 0;
    resting_ = off < 0.04F && (!ball_->IsAwake() || still_ >= kStillTicks);
  }

  void BeginContact(b2Contact* contact) override {
    for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()})
      if (auto* role = reinterpret_cast<const Role*>(f->GetUserData().pointer)) began_.push_back(role);
  }

  static inline float scale_ = 1.0F;  // physics units per world unit, from the file
  b2World world_{{0, -9.81F}};
  b2Body* ground_ = nullptr;
  b2Body* ball_ = nullptr;
  b2Vec2 shoot_{};
  float streath_ = 0.1F;
  bool lamp_hit_ = false, resting_ = false;
  int still_ = 0;
  std::vector<std::unique_ptr<Role>> roles_;
  std::vector<const Role*> began_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bare_selfplay BOARD BETS SEED\n");
    return 2;
  }
  Peer peer;
  if (!peer.Load(argv[1])) {
    std::fprintf(stderr, "cannot read the board %s\n", argv[1]);
    return 1;
  }
  const int bets = std::stoi(argv[2]);
  const auto start = std::chrono::steady_clock::now();
  const long ticks = peer.Play(bets, static_cast<unsigned>(std::stoul(argv[3])));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d bets, %ld ticks in %.2f s: %.0f bets per second, %.0f ticks per second\n", bets, ticks, seconds,
              bets / seconds, static_cast<double>(ticks) / seconds);
  return 0;
}
