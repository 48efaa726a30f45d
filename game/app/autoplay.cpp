#include "game/app/autoplay.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "engine/playback/script_driver.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "engine/ui/ui_units.h"
#include "game/core/game_main.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/record_counters.h"
#include "game/core/round/round_events.h"
#include "game/screens/main/ui_main.h"

namespace game {
namespace {

constexpr const char* kStart = "Game/UIRoot/Main/Start/Start";
constexpr const char* kInsert = "Game/UIRoot/Main/GamePanel/InsertPoint";
constexpr const char* kStop = "Game/UIRoot/Main/GamePanel/Stop";
constexpr const char* kClose = "Game/UIRoot/Main/GamePanel/Close";
constexpr const char* kYes = "Game/UIRoot/Common/ConfirmWindow/Pivot/Yes";
constexpr const char* kBigBack = "Game/UIRoot/Common/BigPrice/Pivot/Back";
constexpr const char* kItemBack = "Game/UIRoot/Common/GetItemHint/Pivot/Back";
constexpr float kFullPullPixels = 0.2F * engine::ui::kPixelsPerUnit;  // the plunger's cap, in design pixels

// The bot's own hand, as commands (engine::Engine::Command): a recording
// keeps them and its replay carries them out again.
constexpr std::string_view kPurseCommand = "purse";        // purse N: N coins more
constexpr std::string_view kBallBackCommand = "ball-back"; // the ball back on the shoot point, at rest
constexpr std::string_view kStageCommand = "stage";        // stage S: play stage S
constexpr std::int32_t kRefill = 100;

// "word 123": the number after the word, if that is all there is.
std::optional<std::int32_t> NumberAfter(std::string_view command, std::string_view word) {
  if (command.size() <= word.size() + 1 || !command.starts_with(word) || command[word.size()] != ' ') return std::nullopt;
  const std::string_view digits = command.substr(word.size() + 1);
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

void CarryOut(const std::string& command) {
  UI_Main* main = UI_Main::Inst;
  if (!main || !GameMain::saveData) {
    engine::log::Warning(fmt::format("command \"{}\" before the main screen started: ignored", command));
    return;
  }
  if (const auto coins = NumberAfter(command, kPurseCommand)) {
    AddToCounter(GameMain::saveData->Money, *coins);
    main->UpdateAllPoints();
  } else if (command == kBallBackCommand) {
    if (engine::Node* b = main->_ball.get()) b->set_local_position(UI_Main::kBallReset);
    if (auto* body = main->_ballRig.get()) body->set_velocity({0, 0});
  } else if (const auto stage = NumberAfter(command, kStageCommand)) {
    GameMain::saveData->CurrentStage = *stage;
    main->ReloadStage();
  } else {
    engine::log::Warning(fmt::format("unknown command \"{}\": ignored", command));
  }
}

// What the bot is waiting for: its next decision, the ball to come to rest
// on the shoot point before a pull, or a launched ball to end its bet.
enum class Phase { Decide, AwaitRest, Flying };

// A ball counts as resting once Box2D has put it to sleep on the shoot point,
// or once it has stayed near its middle this many ticks at a crawl: at that
// speed it cannot roll off the point during the longest pull (27 ticks), so
// the pull does not have to wait the half second Box2D takes to sleep.
constexpr int kStillTicks = 3;
constexpr float kStillSpeed = 0.02F;  // world units per second

// What the round reported: points bet, tickets won, misses, hits by multiplier.
struct Totals {
  std::int64_t coin_count = 0, ticket = 0, p0 = 0;
  std::array<std::int64_t, 11> hits{};
};

// A node the bot looks at every tick, found by its path once and kept while
// it still stands at that path (alive, not on its way out, and the names up
// to the root still the path's): a path walk compares names at every level,
// so the names are compared again only once some node has been renamed,
// moved or queued for destruction since they last matched.
class Watched {
 public:
  explicit Watched(const char* path) : path_(path) {}
  bool Active(engine::Scene& scene) {
    const engine::Node* node = Resolve(scene);
    return node && node->ActiveInHierarchy();
  }

 private:
  const engine::Node* Resolve(engine::Scene& scene) {
    if (const engine::Node* kept = node_.get()) {
      if (seen_at_ == engine::Node::PathEpoch()) return kept;
      if (StillAt(*kept)) {
        seen_at_ = engine::Node::PathEpoch();
        return kept;
      }
    }
    engine::Node* found = scene.Find(path_);
    node_ = engine::Ref<engine::Node>(found);
    seen_at_ = engine::Node::PathEpoch();
    return found;
  }
  bool StillAt(const engine::Node& node) const {
    std::string_view rest = path_;
    const engine::Node* n = &node;
    while (!rest.empty()) {
      const auto slash = rest.rfind('/');
      const std::string_view part = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
      if (!n || n->destroy_queued() || n->name() != part) return false;
      n = n->parent();
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
    }
    return n && !n->parent();  // the path starts below the scene's root
  }
  const char* path_;
  engine::Ref<engine::Node> node_;
  std::uint64_t seen_at_ = 0;  // Node::PathEpoch() when node_ last stood at path_
};

class Bot {
 public:
  Bot(engine::Engine& engine, const AutoplayOptions& options, AutoplayReport& report)
      : engine_(engine), options_(options), report_(report), driver_(engine.scene()),
        random_(options.seed ^ 0x6D61726268ULL) {
    engine_.AddSystem(engine::Phase::EndOfFrame, &driver_);
    // The report counts what the round says happened, not the record's
    // counters: those stop at their ceiling, and a run from a record near it
    // would report nothing.
    if (UI_Main* main = UI_Main::Inst) {
      round_ = main;
      listener_ = main->round().Subscribe([this](const RoundEvent& e) { Count(e); });
    }
  }
  ~Bot() {
    if (round_ && UI_Main::Inst == round_) round_->round().Unsubscribe(listener_);
    engine_.RemoveSystem(&driver_);
  }
  // Everything the round reported since the bot began.
  const Totals& seen() const { return seen_; }
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // One decision before a tick; false once the run is over.
  bool Step() {
    UI_Main* main = UI_Main::Inst;
    if (!main || !GameMain::saveData) return true;  // the screen starts on the first ticks
    if (report_.bets >= options_.bets) return false;
    WatchBall(*main);
    if (!driver_.done()) return true;
    engine::Scene& scene = engine_.scene();

    // Popups first: they would swallow the taps below.
    if (confirm_.Active(scene)) return Tap(kYes), true;
    if (item_hint_.Active(scene)) {
      ++report_.bonus_targets;
      return Tap(kItemBack), true;
    }
    if (big_price_.Active(scene)) {
      // It closes on the first tap after it has counted: look again in a moment.
      big_hint_seen_ = !big_hint_seen_;
      if (big_hint_seen_) driver_.Wait(20);
      else Tap(kBigBack);
      return true;
    }

    if (phase_ == Phase::Flying) return Fly(*main), true;
    if (phase_ == Phase::AwaitRest) {
      CountFromHere(*main);
      if (main->passPoint == 0) {
        // The ball, rolling back, met a lamp target the new bet had armed:
        // the bet has ended before its pull, as it would for a player.
        EndBet(*main);
        return true;
      }
      if (ball_resting_) {
        if (stop_pending_) {
          // Stop nudges the resting ball a hundredth of a unit along the
          // floor's V: it rocks there, well within the launch tolerance.
          Tap(kStop);
          driver_.Wait(2);
          stop_pending_ = false;
        }
        Launch(*main);
      } else if (engine::Time::Now() - waiting_since_ > options_.ball_timeout_seconds) PutBallBack(*main, "come to rest");
      return true;
    }

    PlayerSaveData& save = *GameMain::saveData;
    if (start_.Active(scene)) {
      const std::int32_t cost = main->stageEffects ? main->stageEffects->RoundCost() : 10;
      if (save.Money < cost) {
        // The bot's purse: the economy is measured per round, not per coin.
        engine_.Command(fmt::format("{} {}", kPurseCommand, kRefill));
        report_.coins_refilled += kRefill;
      }
      report_.coins_spent += cost;
      ++report_.rounds;
      Tap(kStart);
      driver_.Wait(5);
      return true;
    }
    if (main->passPoint == 0) {
      // Cash out now and then, more often on a fat balance.
      const double close_chance = main->curPoint > 30 ? 0.25 : 0.06;
      if (main->curPoint > 0 && random_.Value01() < close_chance) {
        Tap(kClose);
        driver_.Wait(3);
        return true;
      }
      const int most = std::min(3, main->curPoint);
      const int bet = most > 0 ? random_.Range(1, most + 1) : 0;
      for (int i = 0; i < bet; ++i) Tap(kInsert);
      driver_.Wait(random_.Range(2, 40));  // the lamps spin a while (the ball may still be rolling back)
      AwaitRest();  // then Stop and the pull, once the ball rests
      stop_pending_ = true;
      counting_from_launch_ = true;
      return true;
    }
    return true;
  }

 private:
  // A tap's click is handled in the tick after its release: wait for it, so
  // the next look at the screen sees what the tap did.
  void Tap(const char* path) { driver_.Tap(path).Wait(1); }

  // Looked at every tick: a pull that began while the ball still rolled
  // back could let go with the ball off the shoot point, and the launch
  // would be lost.
  void WatchBall(const UI_Main& main) {
    ball_resting_ = false;
    const engine::Node* ball = main._ball.get();
    const engine::Node* shoot = main._shootPoint.get();
    const engine::physics::Rigidbody* body = main._ballRig.get();
    if (!ball || !shoot || !body) return;
    const float off = (ball->world_position() - shoot->world_position()).Length();
    const bool still = off < UI_Main::kLaunchTolerance / 2 && body->velocity().Length() < kStillSpeed;
    still_ticks_ = still ? still_ticks_ + 1 : 0;
    ball_resting_ = off < UI_Main::kLaunchTolerance && (!body->IsAwake() || still_ticks_ >= kStillTicks);
  }

  void Launch(const UI_Main& main) {
    const engine::Node* knob = main._joyStick ? main._joyStick->_button.get() : nullptr;
    if (!knob) return;
    const engine::Vec2 from = engine::ui::WorldToScreen(knob->world_position());
    const float pull = kFullPullPixels * random_.Range(0.55F, 1.0F);
    driver_.Drag(0, from, {from.x, from.y + pull}, random_.Range(8, 24));
    driver_.Wait(3);
    phase_ = Phase::Flying;
    still_ticks_ = 0;
    ball_resting_ = false;
    launched_at_ = engine::Time::Now();
    ++report_.launches;
  }

  // A ball that neither ends its bet nor comes to rest in time is counted
  // and put back on the shoot point by hand.
  void PutBallBack(const UI_Main& main, const char* what) {
    ++report_.stuck_balls;
    const engine::Node* ball = main._ball.get();
    const engine::Vec3 at = ball ? ball->local_position() : engine::Vec3{};
    engine::log::Warning(fmt::format("autoplay: the ball did not {} within {} s (it is at {:.0f}, {:.0f} on the "
                                     "board); back to the lane",
                                     what, options_.ball_timeout_seconds, at.x, at.y));
    engine_.Command(std::string(kBallBackCommand));
    AwaitRest();
  }
  void AwaitRest() {
    phase_ = Phase::AwaitRest;
    waiting_since_ = engine::Time::Now();
  }

  void Count(const RoundEvent& e) {
    switch (e.kind) {
      case RoundEventKind::BetInserted: ++seen_.coin_count; break;
      case RoundEventKind::Miss: ++seen_.p0; break;
      case RoundEventKind::Hit:
        if (e.multiplier >= 0 && static_cast<std::size_t>(e.multiplier) < seen_.hits.size())
          ++seen_.hits[static_cast<std::size_t>(e.multiplier)];
        break;
      case RoundEventKind::CashedOut: seen_.ticket += e.tickets; break;
      default: break;
    }
  }

  // The taps have played by now: the balance is what is left after the bet.
  void CountFromHere(const UI_Main& main) {
    if (!counting_from_launch_) return;
    counting_from_launch_ = false;
    before_ = seen_;
    balance_before_ = main.curPoint;
  }
  // The bet ended in a lamp target: paid or counted as a miss.
  void EndBet(const UI_Main& main) {
    const Totals after = seen_;
    ++report_.bets;
    report_.misses += after.p0 - before_.p0;
    for (std::size_t r = 0; r < after.hits.size(); ++r) report_.hits_by_rate[r] += after.hits[r] - before_.hits[r];
    report_.points_paid += std::max(0, main.curPoint - balance_before_);
    phase_ = Phase::Decide;
    stop_pending_ = false;
  }

  void Fly(UI_Main& main) {
    CountFromHere(main);
    if (main.passPoint == 0) {
      EndBet(main);
      return;
    }
    if (engine::Time::Now() - launched_at_ > options_.ball_timeout_seconds) {
      PutBallBack(main, "end its bet");
      return;
    }
    // Too weak a pull brings the ball back down the lane: pull again once it rests.
    if (ball_resting_) Launch(main);
  }

  engine::Engine& engine_;
  const AutoplayOptions& options_;
  AutoplayReport& report_;
  engine::input::ScriptDriver driver_;
  engine::random::Random random_;
  Watched confirm_{"Game/UIRoot/Common/ConfirmWindow"};
  Watched item_hint_{"Game/UIRoot/Common/GetItemHint"};
  Watched big_price_{"Game/UIRoot/Common/BigPrice"};
  Watched start_{kStart};
  Phase phase_ = Phase::Decide;
  Totals before_;
  Totals seen_;
  UI_Main* round_ = nullptr;
  int listener_ = 0;
  std::int32_t balance_before_ = 0;
  double launched_at_ = 0;
  double waiting_since_ = 0;
  bool counting_from_launch_ = false;
  bool big_hint_seen_ = false;
  int still_ticks_ = 0;
  bool ball_resting_ = false;
  bool stop_pending_ = false;
};

}  // namespace

std::string AutoplayReport::Summary() const {
  std::string hits;
  for (int r : {10, 8, 6, 4, 2}) hits += fmt::format(" x{}:{}", r, hits_by_rate[static_cast<std::size_t>(r)]);
  return fmt::format(
      "autoplay stage {}: {} rounds, {} bets ({} launches)\n"
      "  hits{}  misses:{}\n"
      "  points bet {}, paid {}, paid per point bet {:.3f}\n"
      "  bets per round {:.1f}, tickets won {} ({:.1f} per round), bonus targets {}\n"
      "  coins spent {}, refilled {}\n"
      "  balls that did not end within 30 s: {}\n"
      "  {} ticks in {:.1f} s: {:.0f} bets per second, {:.0f} ticks per second",
      stage, rounds, bets, launches, hits, misses, points_bet, points_paid, PaidPerPointBet(), BetsPerRound(),
      tickets, TicketsPerRound(), bonus_targets, coins_spent, coins_refilled, stuck_balls, ticks, seconds,
      seconds > 0 ? static_cast<double>(bets) / seconds : 0.0, seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0);
}

class AutoplayRun::Bot final : public ::game::Bot {
 public:
  using ::game::Bot::Bot;
};

AutoplayRun::AutoplayRun(engine::Engine& engine, const AutoplayOptions& options)
    : engine_(engine), options_(options), started_(std::chrono::steady_clock::now()) {}

AutoplayRun::~AutoplayRun() = default;

bool AutoplayRun::Start() {
  engine_.Tick();  // the main screen starts and builds its stage
  UI_Main* main = UI_Main::Inst;
  if (!main || !GameMain::saveData) {
    // Nothing would ever change on a screen that is not there: waiting for it would never end.
    report_.no_main_screen = true;
    engine::log::Error("autoplay: there is no main screen to play on (the main scene did not load)");
    return false;
  }
  if (options_.stage) engine_.Command(fmt::format("{} {}", kStageCommand, *options_.stage));
  bot_ = std::make_unique<Bot>(engine_, options_, report_);
  return true;
}

bool AutoplayRun::Step() {
  if (!bot_ || engine_.quit_requested() || !bot_->Step()) return false;
  engine_.Tick();
  ++report_.ticks;
  return true;
}

AutoplayReport AutoplayRun::Finish() {
  if (report_.no_main_screen) return report_;
  if (bot_) {
    report_.points_bet = bot_->seen().coin_count;
    report_.tickets = bot_->seen().ticket;
  }
  bot_.reset();
  if (GameMain::saveData) report_.stage = GameMain::saveData->CurrentStage;
  report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  return report_;
}

void InstallPlayCommands(engine::Engine& engine) { engine.SetCommandHandler(CarryOut); }

AutoplayReport RunAutoplay(engine::Engine& engine, const AutoplayOptions& options) {
  AutoplayRun run(engine, options);
  if (run.Start())
    while (run.Step()) {
    }
  return run.Finish();
}

}  // namespace game
