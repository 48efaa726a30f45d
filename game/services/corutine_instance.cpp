#include "game/services/corutine_instance.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include "engine/log/log.h"
#include "engine/random/random.h"

namespace game {
namespace {

// In whole seconds: a 32-bit count of minutes overflows the clock's
// nanosecond time points, but not a time_t.
std::time_t MinutesFromNow(int min) {
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + std::time_t{min} * 60;
}

}  // namespace

void CorutineInstance::OnCreate() {
  if (!inst_) inst_ = this;
}

void CorutineInstance::OnDestroy() {
  if (inst_.get() == this) inst_.Reset();
}

void CorutineInstance::TimeWaitEvent(TimeWaitEventback evn, float timeDelay) {
  timeWaitEventback = std::move(evn);
  StartRoutine(TimeWait(timeDelay));
}

engine::Routine CorutineInstance::TimeWait(float delay) {
  // Hold a checked handle: the routine may be started on another host and
  // outlive this one.
  const engine::Ref<CorutineInstance> self(this);
  co_await engine::WaitSeconds{delay};
  if (!self) co_return;
  // A copy, so that a callback which issues the next TimeWaitEvent (and so
  // replaces the slot) is not destroyed while it runs.
  const TimeWaitEventback callback = self->timeWaitEventback;
  if (callback) callback();
}

std::string CorutineInstance::LocalDateTimeText(std::time_t seconds) {
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return std::to_string(static_cast<long long>(seconds));
  std::ostringstream text;
  text << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
  return text.str();
}

void CorutineInstance::NotificationMessage(std::string_view /*message*/, int min, bool /*isRepeatDay*/) {
  // The time is worked out as a real scheduler would need it; there is none
  // to hand it to.
  (void)MinutesFromNow(min);
}

void CorutineInstance::NotificationMessage(std::string_view /*message*/,
                                           std::chrono::system_clock::time_point /*newDate*/,
                                           bool /*isRepeatDay*/) {}

void CorutineInstance::NotificationMessage(std::string_view key, std::string_view /*message*/, int min) {
  engine::log::Info("本地推送 " + LocalDateTimeText(MinutesFromNow(min)) + "  key:" + std::string(key));
}

void CorutineInstance::CleanNotification() {}

void CorutineInstance::CancelLocalNotification(std::string_view /*key*/) {}

std::string CorutineInstance::RandomUrlParam() {
  return "?p=" + std::to_string(engine::random::Shared().Range(0, 10000000));
}

}  // namespace game
