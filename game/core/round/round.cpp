#include "game/core/round/round.h"

#include <algorithm>

#include "game/core/record_counters.h"

namespace game {
namespace {

RoundEvent Refusal(RoundRefusal why) {
  RoundEvent e;
  e.kind = RoundEventKind::Refused;
  e.refusal = why;
  return e;
}

RoundEvent Event(RoundEventKind kind, std::int32_t balance) {
  RoundEvent e;
  e.kind = kind;
  e.balance = balance;
  return e;
}

}  // namespace

bool Round::Open(const RoundTerms& terms) {
  PlayerSaveData* s = Record();
  if (!s) return false;
  if (s->Money - terms.cost < 0) {
    RoundEvent e = Refusal(RoundRefusal::NotEnoughCoins);
    e.cost = terms.cost;
    Raise(e);
    return false;
  }
  AddToCounter(s->Money, -terms.cost);
  IsGameStart = true;
  curPoint = kPointsPerRound;
  passPoint = 0;
  RoundEvent e = Event(RoundEventKind::Opened, curPoint);
  e.cost = terms.cost;
  Raise(e);
  Persist();
  // Cleared after the save: the stored record still says so until the next one.
  if (s->FirstPlay) {
    s->FirstPlay = false;
    Raise(Event(RoundEventKind::FirstRound, curPoint));
  }
  return true;
}

bool Round::Insert(const RoundTerms& terms) {
  if (passPoint > terms.betCap) {
    RoundEvent e = Refusal(RoundRefusal::BetCapReached);
    e.cap = terms.betCap;
    e.bet = passPoint;
    e.balance = curPoint;
    Raise(e);
    return false;
  }
  if (!IsGameStart || curPoint < 1) {
    RoundEvent e = Refusal(RoundRefusal::NoPointsToBet);
    e.balance = curPoint;
    Raise(e);
    return false;
  }
  curPoint -= 1;
  passPoint += 1;
  if (PlayerSaveData* s = Record()) AddToCounter(s->Record_CoinCount, 1);
  RoundEvent e = Event(RoundEventKind::BetInserted, curPoint);
  e.bet = passPoint;
  // Once the roulette is stopped, a further point joins the bet at the multiplier on show.
  e.spins = !StopAlready;
  Raise(e);
  return true;
}

bool Round::StopRoulette(std::int32_t multiplier, bool big) {
  if (passPoint < 1) {
    Raise(Refusal(RoundRefusal::NothingBet));
    return false;
  }
  StopAlready = true;
  RoundEvent e = Event(RoundEventKind::RouletteStopped, curPoint);
  e.multiplier = multiplier;
  e.big = big;
  e.bet = passPoint;
  e.payout = passPoint * multiplier;
  Raise(e);
  return true;
}

bool Round::Launch(float pull, bool atShootPoint) {
  // A release away from the shoot point is lost without a word.
  if (!atShootPoint) return false;
  RoundEvent e = Event(RoundEventKind::BallLaunched, curPoint);
  e.pull = pull;
  e.speed = pull * kLaunchSpeedPerPull;
  e.bet = passPoint;
  Raise(e);
  return true;
}

void Round::Hit(std::int32_t multiplier, bool big) {
  const std::int32_t win = passPoint * multiplier;
  AddToCounter(curPoint, win);
  RoundEvent e = Event(RoundEventKind::Hit, curPoint);
  if (PlayerSaveData* s = Record()) {
    // The balance after the win, not the win alone.
    AddToCounter(s->Record_TotalMoney, curPoint);
    switch (multiplier) {
      case 2: AddToCounter(s->Record_P2, 1); break;
      case 4: AddToCounter(s->Record_P4, 1); break;
      case 6: AddToCounter(s->Record_P6, 1); break;
      case 8: AddToCounter(s->Record_P8, 1); break;
      case 10: AddToCounter(s->Record_P10, 1); break;
      default: break;
    }
    if (curPoint > s->Record_Score) {
      s->Record_Score = curPoint;
      e.highScore = true;
    }
  }
  e.multiplier = multiplier;
  e.big = big;
  e.bet = passPoint;
  e.payout = win;
  Raise(e);
}

void Round::Miss() {
  if (PlayerSaveData* s = Record()) AddToCounter(s->Record_P0, 1);
  RoundEvent e = Event(RoundEventKind::Miss, curPoint);
  e.bet = passPoint;
  Raise(e);
}

void Round::EndBet() {
  RoundEvent e = Event(RoundEventKind::BetEnded, curPoint);
  e.bet = passPoint;
  passPoint = 0;
  StopAlready = false;
  Raise(e);
  if (curPoint > 0) return;
  Raise(Event(RoundEventKind::RoundFinished, curPoint));
  Persist();
}

void Round::CashOut(const RoundTerms& terms) {
  if (passPoint > 0 || StopAlready) {
    // The ball on its way belongs to the round being closed: it can neither
    // pay into a closed round nor carry a stopped roulette into the next one.
    RoundEvent voided = Event(RoundEventKind::BetVoided, curPoint);
    voided.bet = passPoint;
    passPoint = 0;
    StopAlready = false;
    Raise(voided);
  }
  const std::int32_t tickets = terms.TicketsFor(curPoint);
  if (PlayerSaveData* s = Record()) {
    AddToCounter(s->Ticket, tickets);
    AddToCounter(s->Record_Ticket, tickets);
  }
  RoundEvent e = Event(RoundEventKind::CashedOut, 0);
  e.points = curPoint;
  e.tickets = tickets;
  curPoint = 0;
  Raise(e);
  Persist();
}

void Round::GrantVideoCoins() {
  PlayerSaveData* s = Record();
  if (!s) return;
  AddToCounter(s->Money, kVideoCoins);
  RoundEvent e = Event(RoundEventKind::VideoCoins, curPoint);
  e.coins = kVideoCoins;
  Raise(e);
  Persist();
}

void Round::SettleAtQuit() {
  PlayerSaveData* s = Record();
  if (!s || curPoint < 1) return;
  // No stage bonus, not counted as tickets earned; points bet on a ball in play are not converted.
  AddToCounter(s->Ticket, curPoint);
  curPoint = 0;
}

int Round::Subscribe(Listener listener) {
  const int id = next_listener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Round::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Round::Raise(const RoundEvent& event) {
  Show(event);
  // A copy: a listener may subscribe or unsubscribe while it hears the event.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners)
    if (listener) listener(event);
}

}  // namespace game
