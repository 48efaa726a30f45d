/*
 * Imitates an ad network with scene nodes: a panel with a countdown for videos and a strip for the
 * banner. Requests mostly just set state, and the per-frame updates carry it on to a result or a
 * visible banner. The video part lets its updates sleep while idle, so Show must wake them. State
 * is cleared before a callback runs, because the callback may ask for the next video at once.
 */
#include "game/services/ad_stand_in.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/time/time.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/framework/transform_util.h"
#include "game/services/common_function.h"

namespace game {
namespace {

std::string Text(std::uint32_t id) { return DataTableManager::GetTableString(id); }

// Replaces the first %a only and returns a text without one unchanged: "in %a s" with 5 becomes
// "in 5 s".
std::string ReplaceA(std::string text, const std::string& value) {
  if (const auto pos = text.find("%a"); pos != std::string::npos) text.replace(pos, 2, value);
  return text;
}

}  // namespace

void StandInVideoAd::Initialize(const std::string& gameId, bool testMode) {
  const GameSettings& settings = CurrentSettings();
  mode_ = settings.ad_video;
  length_ = static_cast<float>(settings.ad_video_seconds);
  CommonFunction::DebugMsg(fmt::format("stand-in video ads for game {}{}: {}, {} s", gameId,
                                       testMode ? " (test mode)" : "", AdVideoModeName(mode_), settings.ad_video_seconds));
}

bool StandInVideoAd::IsReady(const std::string& /*placementId*/) {
  // Fail mode still reports ready, so that the failure comes out of Show; Unavailable is never
  // ready.
  return mode_ != AdVideoMode::Unavailable && !playing_ && !pending_;
}

void StandInVideoAd::Show(const std::string& placementId, std::function<void(ShowResult)> onResult) {
  // The refusal goes to the new callback; on_result_ still belongs to the video in progress and
  // must not be overwritten.
  if (playing_ || pending_) {
    // One video at a time: a second request fails like a busy network would.
    if (onResult) onResult(ShowResult::Failed);
    return;
  }
  on_result_ = std::move(onResult);
  if (mode_ == AdVideoMode::Fail || mode_ == AdVideoMode::Unavailable) {
    CommonFunction::DebugWarning(fmt::format("stand-in video {} could not be shown", placementId));
    // Parked for the next OnUpdate, so the caller has left Show before it hears of the failure.
    pending_ = ShowResult::Failed;
    WakeUpdates();
    return;
  }
  playing_ = true;
  WakeUpdates();
  remaining_ = length_;
  watched_ = 0;
  // No countdown shows -1, so ShowSeconds writes the labels even if the last video stopped at the
  // same number.
  shown_seconds_ = -1;
  TransformUtil::SetLabel(_tag.get(), Text(str::kAdTag));
  TransformUtil::SetLabel(_skipLabel.get(), Text(str::kAdSkip));
  ShowSeconds();
  TransformUtil::SetActive(_panel.get(), true);
  CommonFunction::DebugMsg(fmt::format("stand-in video {} playing for {} s", placementId, length_));
}

void StandInVideoAd::ClickClose() {
  // A click when nothing is playing reports nothing.
  if (playing_) Finish(ShowResult::Skipped);
}

void StandInVideoAd::ShowSeconds() {
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time is left. The labels
  // are rewritten only when the whole number changes.
  const int seconds = std::max(0, static_cast<int>(std::ceil(remaining_)));
  if (seconds == shown_seconds_) return;
  shown_seconds_ = seconds;
  TransformUtil::SetLabel(_countdown.get(), std::to_string(seconds));
  TransformUtil::SetLabel(_caption.get(), ReplaceA(Text(str::kAdRewardIn), std::to_string(seconds)));
}

void StandInVideoAd::OnUpdate() {
  if (pending_) {
    const ShowResult result = *pending_;
    // Cleared before the callback, or a Show made from inside it would be refused as busy.
    pending_.reset();
    if (auto callback = std::move(on_result_)) callback(result);
    return;
  }
  if (!playing_) {
    SleepUpdates();  // until the next Show
    return;
  }
  const float dt = engine::Time::DeltaTime();
  remaining_ -= dt;
  watched_ += dt;
  // Tested before the end, so a long frame that passes both limits counts as a skip. A video
  // shorter than kSkipAfterSeconds can still finish.
  if (mode_ == AdVideoMode::Skip && watched_ >= kSkipAfterSeconds) {
    Finish(ShowResult::Skipped);
    return;
  }
  if (remaining_ <= 0) {
    Finish(ShowResult::Finished);
    return;
  }
  ShowSeconds();
}

// The callback comes last: with playing_ already false it can start another video, and the panel
// of that video is not hidden by this one's ending.
void StandInVideoAd::Finish(ShowResult result) {
  playing_ = false;
  remaining_ = 0;
  TransformUtil::SetActive(_panel.get(), false);
  CommonFunction::DebugMsg(result == ShowResult::Finished ? "stand-in video watched to its end"
                                                          : "stand-in video closed early");
  if (auto callback = std::move(on_result_)) callback(result);
}

namespace {

// The view is owned by whoever asked for it and may outlive the strip's component; LoadAd then
// does nothing.
class StandInBannerView final : public BannerView {
 public:
  StandInBannerView(StandInBanner& owner, AdPosition position) : owner_(&owner), position_(position) {}
  void LoadAd(const AdRequest& /*request*/) override {
    if (StandInBanner* owner = owner_.get()) owner->Load(position_);
  }

 private:
  engine::Ref<StandInBanner> owner_;
  AdPosition position_;
};

}  // namespace

void StandInBanner::Initialize(std::function<void()> onComplete) {
  // The network reports that it is ready on the next frame, as a real one would later.
  on_init_ = std::move(onComplete);
}

std::unique_ptr<BannerView> StandInBanner::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
  ++created_;
  CommonFunction::DebugMsg(fmt::format("stand-in banner {} ({}x{}) created", unitId, size.width, size.height));
  return std::make_unique<StandInBannerView>(*this, position);
}

// A load during another one restarts the wait, and the latest position wins.
void StandInBanner::Load(AdPosition position) {
  position_ = position;
  loading_ = kLoadSeconds;
}

bool StandInBanner::shown() const {
  const engine::Node* strip = _strip.get();
  return strip && strip->active_self();
}

void StandInBanner::OnUpdate() {
  if (auto callback = std::move(on_init_)) {
    // A moved-from std::function has no promised state, so it is emptied explicitly, and before
    // the call, so that a new Initialize from inside the callback is kept.
    on_init_ = nullptr;
    callback();
  }
  // Empty until the texts are first set; from then on a change of language redraws them.
  if (drawn_language_ && *drawn_language_ != DataTableManager::CurrentLanguage()) SetTexts();
  if (!loading_) return;
  *loading_ -= engine::Time::DeltaTime();
  if (*loading_ > 0) return;
  // The value doubles as the sign that a load is running, so clearing it makes the steps below run
  // once per load.
  loading_.reset();
  engine::Node* strip = _strip.get();
  if (!strip) return;
  engine::Vec3 at = strip->local_position();
  at.y = position_ == AdPosition::Top ? TopY : BottomY;
  // Moved and labelled before it is switched on, so the strip appears in place; x and z stay as
  // the scene set them.
  strip->set_local_position(at);
  SetTexts();
  strip->SetActive(true);
  CommonFunction::DebugMsg("stand-in banner loaded");
}

void StandInBanner::SetTexts() {
  TransformUtil::SetLabel(_tag.get(), Text(str::kAdTag));
  TransformUtil::SetLabel(_label.get(), Text(str::kAdBannerText));
  drawn_language_ = DataTableManager::CurrentLanguage();
}

}  // namespace game
