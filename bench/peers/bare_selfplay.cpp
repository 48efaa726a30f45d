// The bare Box2D peer of self-play (`marble-machine --headless --autoplay`):
// the same board, read from a file marble_board_dump wrote from the scene
// files, played by the same bot rules with nothing but Box2D, SQLite and the
// standard library:
//   bare_selfplay BOARD BETS SEED FOLDER
// A round, as the game's bot plays it: opened with Start (the purse topped up
// by 100 coins when it cannot pay), then bets until its points are gone, or
// cashed out (Close, then Yes) at a decision with points left, by the same
// chances as the bot. A bet: one to three points inserted (two ticks a tap),
// the lamps left spinning 2 to 39 ticks, the wait for the ball to rest on the
// shoot point (near it and at a crawl for three ticks, or asleep), Stop (four
// ticks, which freezes the roulette on one of its six patterns), a pull of 8
// to 23 ticks and three more, the launch at 55 to 100 % of a full pull (6
// world units a second at full), then the flight until the ball enters a
// lamp: a lit one pays the bet times the pattern's multiplier. A pull too
// weak to leave the lane is pulled again once the ball rests. Each tick is
// eight Box2D steps of 1/480 s with the game's iterations, then the pins'
// kicks and the pushers' pushes for the contacts that began, as the game
// does. The barrier stays open (the game closes it only between rounds).
//
// The player record is kept as the game keeps it: a JSON text of the same
// fields under one key of a SQLite table in FOLDER/record.db, in WAL mode
// with synchronous=FULL, written by one upsert in one transaction (so one
// sync of the log) when a round opens, when it ends, at a cash-out and when
// the run ends: the game's save points.
//
// Built twice: on Debian's libbox2d as installed, and on the build the game
// links (tools/box2d.sh). Prints a summary line that ends as the game's does
// (the bets and ticks a second), with the rounds and saves it played.
#include <box2d/box2d.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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
  b2Vec2 v{};     // Pin: where it is; Push: the velocity it gives
  int lamp = -1;  // Lamp: its place in the roulette's list
};

// What the game's record holds, as numbers that change in play.
struct Counters {
  std::int64_t money = 0, ticket = 0, score = 0, total_money = 0, coin_count = 0, p0 = 0, tickets_won = 0;
  std::array<std::int64_t, 11> hits{};  // index = multiplier
};

// The player record in a bare SQLite database, set up and written as the
// game's store does it.
class Record {
 public:
  ~Record() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_close(db_);
  }

  bool Open(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return Fail("open");
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
      return Fail("set up");
    const char* upsert = "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) != SQLITE_OK)
      return Fail("prepare");
    return true;
  }

  // One durable transaction: the record is on disk when this returns.
  bool Save(const Counters& c) {
    const int n = std::snprintf(
        text_, sizeof text_,
        "{\"UID\":0,\"PlayerName\":\"\",\"StatusTag\":\"- - - -\",\"Inheritcode\":\"- - - -\",\"FirstLogin\":false,"
        "\"FirstPlay\":false,\"LanguageSet\":1,\"Record_Score\":%lld,\"Money\":%lld,\"Ticket\":%lld,"
        "\"TimeTicks\":639338363297649863,\"Sound_Volume\":1,\"BGM_Volume\":1,\"IsCollectOpen\":true,"
        "\"dollSave\":[],\"stageSave\":[1],\"CurrentStage\":1,\"Record_TotalMoney\":%lld,\"Record_CoinCount\":%lld,"
        "\"Record_P2\":%lld,\"Record_P4\":%lld,\"Record_P6\":%lld,\"Record_P8\":%lld,\"Record_P10\":%lld,"
        "\"Record_P0\":%lld,\"Record_Ticket\":%lld}",
        static_cast<long long>(c.score), static_cast<long long>(c.money), static_cast<long long>(c.ticket),
        static_cast<long long>(c.total_money), static_cast<long long>(c.coin_count),
        static_cast<long long>(c.hits[2]), static_cast<long long>(c.hits[4]), static_cast<long long>(c.hits[6]),
        static_cast<long long>(c.hits[8]), static_cast<long long>(c.hits[10]), static_cast<long long>(c.p0),
        static_cast<long long>(c.tickets_won));
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text_) return Fail("format");
    if (Step(begin_) != SQLITE_DONE) return Fail("begin");
    sqlite3_bind_text(upsert_, 1, "PlayerSaveJ", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, text_, n, SQLITE_STATIC);
    if (Step(upsert_) != SQLITE_DONE || Step(commit_) != SQLITE_DONE) return Fail("write");
    ++saves_;
    return true;
  }
  long saves() const { return saves_; }

 private:
  static int Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
  }
  bool Fail(const char* step) {
    std::fprintf(stderr, "record: %s: %s\n", step, db_ ? sqlite3_errmsg(db_) : "no database");
    return false;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  char text_[1024] = {};
  long saves_ = 0;
};

class Peer : public b2ContactListener {
 public:
  bool Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    b2BodyDef ground_def;
    ground_ = world_.CreateBody(&ground_def);
    bool have_ball = false, have_shoot = false, have_round = false;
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
      } else if (what == "round") {
        s >> cost_ >> points_ >> ticket_bonus_;
        for (std::int32_t& rate : rates_) s >> rate;
        have_round = static_cast<bool>(s);
      }
    }
    if (!have_ball || !have_shoot || !have_round) return false;
    world_.SetContactListener(this);
    world_.SetAutoClearForces(false);
    ball_->SetTransform(shoot_, 0);
    return true;
  }

  // Plays `bets` bets, saving the record at the game's save points; returns
  // the ticks it took, or -1 when a save failed.
  long Play(int bets, unsigned seed, Record& record) {
    std::mt19937 random(seed);
    const auto range = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(random); };
    const auto range_f = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    enum class Phase { Decide, Pause, Wait, AwaitRest, Pull, Flying } phase = Phase::Decide;
    int wait = 0, done = 0;
    long ticks = 0;
    double flight_start = 0;
    float pull = 0;
    bool stopped = false;
    const auto pull_again = [&] {
      wait = (stopped ? 0 : 4) + range(8, 24) + 3;
      if (!stopped) Spin(range(0, 6), random);
      stopped = true;
      pull = range_f(0.55F, 1.0F);
      phase = Phase::Pull;
    };
    while (done < bets) {
      switch (phase) {
        case Phase::Decide:
          if (!round_open_) {
            // Start (its tap and the bot's wait after it).
            if (c_.money < cost_) c_.money += 100;
            c_.money -= cost_;
            points_left_ = points_;
            round_open_ = true;
            if (!record.Save(c_)) return -1;
            wait = 3 + 5;
            phase = Phase::Pause;
          } else if (points_left_ > 0 && range_f(0.0F, 1.0F) < (points_left_ > 30 ? 0.25F : 0.06F)) {
            CashOut();
            if (!record.Save(c_)) return -1;
            wait = 3 + 3 + 3;  // Close, the bot's wait, Yes
            phase = Phase::Pause;
          } else {
            bet_ = range(1, std::min(3, points_left_) + 1);
            points_left_ -= bet_;
            c_.coin_count += bet_;
            wait = 2 * bet_ + range(2, 40);
            stopped = false;
            phase = Phase::Wait;
          }
          break;
        case Phase::Pause:
          if (--wait <= 0) phase = Phase::Decide;
          break;
        case Phase::Wait:
          if (--wait <= 0) phase = Phase::AwaitRest;
          break;
        case Phase::AwaitRest:
          if (resting_) pull_again();
          break;
        case Phase::Pull:
          if (--wait <= 0) {
            ball_->SetLinearVelocity({0, Physics(6.0F * pull)});
            ball_->SetAwake(true);
            lamp_hit_ = nullptr;
            still_ = 0;
            resting_ = false;
            flight_start = static_cast<double>(ticks);
            phase = Phase::Flying;
          }
          break;
        case Phase::Flying:
          if (lamp_hit_) {
            EndBet();
            ++done;
            if (!round_open_ && !record.Save(c_)) return -1;
            phase = Phase::Decide;
          } else if (static_cast<double>(ticks) - flight_start > 20 * 60) {
            ball_->SetTransform(shoot_, 0);  // stuck: back to the lane, as the bot does
            ball_->SetLinearVelocity({0, 0});
            phase = Phase::AwaitRest;
          } else if (resting_) {
            pull_again();
          }
          break;
      }
      Tick(range_f(-0.1F, 0.1F));
      ++ticks;
    }
    return ticks;
  }

  // The game's quit: the points of an open round become tickets, and the
  // record is saved. Outside the timed run, as in the game's own figure.
  bool Quit(Record& record) {
    c_.ticket += points_left_;
    points_left_ = 0;
    return record.Save(c_);
  }

  long rounds() const { return rounds_; }

 private:
  static float Physics(float world) { return world * scale_; }

  // The roulette frozen by Stop on pattern `type` (0 to 5), lit as the game lights it.
  void Spin(int type, std::mt19937& random) {
    lit_.fill(false);
    const int n = lamps_;
    const auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(random); };
    const auto light = [&](int i) {
      if (i >= 0 && i < static_cast<int>(lit_.size())) lit_[static_cast<std::size_t>(i)] = true;
    };
    if (type > 4) {
      for (int i : {1, 3, 5, 7, 9}) light(i);
      type = 5;
    } else if (type <= 1) {
      light(pick(0, n));
    } else if (type == 2) {
      light(pick(0, n / 2));
      light(pick(n / 2, n));
    } else if (type == 3) {
      std::array<int, 10> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
      std::shuffle(order.begin(), order.end(), random);
      for (int i = 0; i < 3; ++i) light(order[static_cast<std::size_t>(i)]);
    } else {
      for (int i : {0, 2, 4, 6, 8}) light(i);
    }
    rate_ = rates_[static_cast<std::size_t>(type)];
  }

  // The ball entered a lamp: paid when it is lit, a miss otherwise; a round
  // whose points are gone ends.
  void EndBet() {
    const int lamp = lamp_hit_->lamp;
    if (lamp >= 0 && lamp < static_cast<int>(lit_.size()) && lit_[static_cast<std::size_t>(lamp)]) {
      points_left_ += bet_ * rate_;
      c_.total_money += points_left_;
      if (rate_ >= 0 && rate_ < static_cast<int>(c_.hits.size())) ++c_.hits[static_cast<std::size_t>(rate_)];
      c_.score = std::max<std::int64_t>(c_.score, points_left_);
    } else {
      ++c_.p0;
    }
    bet_ = 0;
    if (points_left_ == 0) {
      round_open_ = false;
      ++rounds_;
    }
  }

  void CashOut() {
    const auto tickets = static_cast<std::int64_t>(ticket_bonus_ * static_cast<float>(points_left_));
    c_.ticket += tickets;
    c_.tickets_won += tickets;
    points_left_ = 0;
    round_open_ = false;
    ++rounds_;
  }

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
    } else if (kind == "lamp") {
      role->kind = Role::Lamp;
      s >> role->lamp;
      lamps_ = std::max(lamps_, role->lamp + 1);
    } else {
      role->kind = kind == "sensor" ? Role::Sensor : Role::Wall;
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
        lamp_hit_ = role;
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
  const Role* lamp_hit_ = nullptr;
  bool resting_ = false;
  int still_ = 0;
  // The round and the record.
  std::int32_t cost_ = 10, points_ = 10;
  float ticket_bonus_ = 1;
  std::array<std::int32_t, 6> rates_{};
  int lamps_ = 0;
  std::array<bool, 16> lit_{};
  int rate_ = 0, bet_ = 0, points_left_ = 0;
  bool round_open_ = false;
  long rounds_ = 0;
  Counters c_;
  std::vector<std::unique_ptr<Role>> roles_;
  std::vector<const Role*> began_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bare_selfplay BOARD BETS SEED FOLDER\n");
    return 2;
  }
  Peer peer;
  if (!peer.Load(argv[1])) {
    std::fprintf(stderr, "cannot read the board %s\n", argv[1]);
    return 1;
  }
  const int bets = std::stoi(argv[2]);
  // The game's figure, too, leaves out its start-up (the store opened) and its quit.
  Record record;
  std::error_code made;
  std::filesystem::create_directories(argv[4], made);
  if (!record.Open((std::filesystem::path(argv[4]) / "record.db").string())) return 1;
  const auto start = std::chrono::steady_clock::now();
  const long ticks = peer.Play(bets, static_cast<unsigned>(std::stoul(argv[3])), record);
  if (ticks < 0) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!peer.Quit(record)) return 1;
  std::printf("%d bets, %ld rounds, %ld saves, %ld ticks in %.2f s: %.0f bets per second, %.0f ticks per second\n",
              bets, peer.rounds(), record.saves(), ticks, seconds, bets / seconds, static_cast<double>(ticks) / seconds);
  return 0;
}
