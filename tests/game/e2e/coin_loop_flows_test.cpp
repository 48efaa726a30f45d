// The coin loop through the real program, headless, driven by scripts: the
// free coin, the coin window's video in every mode of the stand-in, the main
// screen's video, the offline reward and the tutorial. Each flow runs in both
// languages; its screenshots are checked by their pixels (the window is there,
// its texts are drawn, and they differ between the languages), its record by
// what the next start reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "engine/time/local_clock.h"
#include "tests/game/e2e/screenshot_pixels.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using e2e_pixels::Box;
using e2e_pixels::Picture;

constexpr int kChinese = 0;
constexpr int kEnglish = 1;

// One run of the program in its own data folder.
class Player {
 public:
  explicit Player(int language, nlohmann::json record = nlohmann::json::object()) {
    record["LanguageSet"] = language;
    record["FirstLogin"] = false;
    fs::create_directories(data());
    std::string error;
    auto prefs = engine::storage::Preferences::Open(data() / "preferences.db", &error);
    EXPECT_TRUE(prefs) << error;
    if (!prefs) return;
    prefs->SetString("PlayerSaveJ", record.dump());
    EXPECT_TRUE(prefs->Flush());
  }

  // Runs the program with `script` (if any) and `flags`; the exit code.
  int Run(const std::string& script, const std::string& flags = "") {
    std::string command = fmt::format("{} --headless --data-dir '{}' {}", MARBLE_PROGRAM, data().string(), flags);
    if (!script.empty()) {
      const fs::path file = dir_.path() / fmt::format("script{}.txt", ++runs_);
      std::ofstream(file) << script;
      command += fmt::format(" --script '{}'", file.string());
    }
    command += fmt::format(" >'{}' 2>&1", (dir_.path() / "out.txt").string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  nlohmann::json Record() const {
    std::string error;
    auto prefs = engine::storage::Preferences::Open(data() / "preferences.db", &error);
    if (!prefs) return {};
    auto record = nlohmann::json::parse(prefs->GetString("PlayerSaveJ").value_or("{}"), nullptr, false);
    return record.is_object() ? record : nlohmann::json::object();
  }
  int Money() const { return Record().value("Money", -1); }
  std::string Log() const {
    std::ifstream in(data() / "marble.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteConfig(const std::string& text) const { std::ofstream(data() / "marble.conf") << text; }
  fs::path Shot(const std::string& name) const { return dir_.path() / (name + ".png"); }
  Picture Load(const std::string& name) const {
    Picture p = Picture::Load(Shot(name));
    EXPECT_TRUE(p.ok()) << p.error();
    return p;
  }

 private:
  fs::path data() const { return dir_.path() / "data"; }
  testing_support::TempDir dir_;
  int runs_ = 0;
};

// A share of a box's pixels, checked with the numbers in the message.
#define EXPECT_SHARE_ABOVE(picture, box, match, least) \
  EXPECT_GT((picture).Share(box, match), least) << #box " " #match
#define EXPECT_SHARE_BELOW(picture, box, match, most) \
  EXPECT_LT((picture).Share(box, match), most) << #box " " #match

// Where the windows put things (design pixels, y up).
namespace coin_window {
constexpr Box kCream{0, 115, 440, 20};
constexpr Box kTitle{0, 308, 300, 40};
constexpr Box kNext{0, 70, 400, 40};
constexpr Box kTime{0, 0, 240, 70};
constexpr Box kVideo{30, -130, 200, 60};
}  // namespace coin_window
namespace video_panel {
constexpr Box kDial{0, -170, 150, 150};
constexpr Box kShade{0, -450, 600, 60};
constexpr Box kCaption{0, -300, 420, 50};
}  // namespace video_panel
// The main screen's Video button, wherever the scene puts it: its position
// summed down the path in the scene file (nothing on the way is scaled).
Box MainScreenBox(const std::vector<std::string>& path, float w, float h) {
  std::ifstream in(fs::path(MARBLE_ASSET_DIR) / "scenes" / "main.json");
  nlohmann::json node = nlohmann::json::parse(in, nullptr, false);
  Box box{0, 0, w, h};
  if (!node.is_object()) {
    ADD_FAILURE() << "cannot read the main scene";
    return box;
  }
  for (const std::string& name : path) {
    const nlohmann::json* next = nullptr;
    if (node.contains("children"))
      for (const auto& child : node["children"])
        if (child.value("name", "") == name) next = &child;
    if (!next) {
      ADD_FAILURE() << "main.json has no node " << name;
      return box;
    }
    nlohmann::json child = *next;  // a copy: `next` points into `node`
    node = std::move(child);
    if (node.contains("position")) {
      box.x += node["position"][0].get<float>();
      box.y += node["position"][1].get<float>();
    }
  }
  return box;
}
Box MainVideoButton() { return MainScreenBox({"UIRoot", "Main", "Video"}, 70, 70); }
constexpr Box kFloatHint{0, 140, 560, 100};
// With the coin window open a hint rises in the band below it, clear of the window.
constexpr Box kFloatHintUnderCoinWindow{0, -400, 560, 100};

void ExpectCoinWindow(const Picture& p, bool video_offered) {
  using namespace coin_window;
  EXPECT_SHARE_ABOVE(p, kCream, e2e_pixels::Cream, 0.8);
  EXPECT_SHARE_ABOVE(p, kTitle, e2e_pixels::NearWhite, 0.05);
  EXPECT_SHARE_ABOVE(p, kNext, e2e_pixels::Ink, 0.03);
  EXPECT_SHARE_ABOVE(p, kTime, e2e_pixels::Gold, 0.01);
  if (video_offered) EXPECT_SHARE_ABOVE(p, kVideo, e2e_pixels::Blue, 0.3);
  else EXPECT_SHARE_BELOW(p, kVideo, e2e_pixels::Blue, 0.05);
}

void ExpectVideoPanel(const Picture& p) {
  using namespace video_panel;
  EXPECT_SHARE_ABOVE(p, kDial, e2e_pixels::Gold, 0.08);
  EXPECT_SHARE_ABOVE(p, kShade, e2e_pixels::Dark, 0.8);
  EXPECT_SHARE_ABOVE(p, kCaption, e2e_pixels::NearWhite, 0.03);
}

void ExpectNoVideoPanel(const Picture& p) {
  EXPECT_SHARE_BELOW(p, video_panel::kShade, e2e_pixels::Dark, 0.5);
}

// The texts of a window differ between the two languages' pictures.
void ExpectLanguagesDiffer(const Picture& zh, const Picture& en, Box text) {
  EXPECT_GT(zh.ShareDifferent(en, text), 0.03) << "the same picture in both languages";
}

TEST(CoinLoopFlows, WithNoCoinsTheCountdownRunsOutAndGivesACoin) {
  Picture shots[2];
  for (const int language : {kChinese, kEnglish}) {
    SCOPED_TRACE(language);
    // Waiting out the countdown on the main screen, by --frames: 180 s of game time.
    Player waiting(language, {{"Money", 0}, {"FirstPlay", false}});
    ASSERT_EQ(waiting.Run("", fmt::format("--frames 10790 --screenshot '{}'", waiting.Shot("early").string())), 0);
    EXPECT_EQ(waiting.Money(), 0) << "a moment early";
    Player patient(language, {{"Money", 0}, {"FirstPlay", false}});
    ASSERT_EQ(patient.Run("", fmt::format("--frames 10810 --screenshot '{}'", patient.Shot("gift").string())), 0);
    EXPECT_EQ(patient.Money(), 1) << "the free coin is stored by the quit";
    // The gift's hint is on the main screen a moment after it came.
    EXPECT_GT(patient.Load("gift").ShareDifferent(waiting.Load("early"), kFloatHint), 0.1);

    // The same wait with the coin window open, which shows the coin and the new countdown.
    Player watching(language, {{"Money", 0}, {"FirstPlay", false}});
    ASSERT_EQ(watching.Run(fmt::format("tap Top/Money\nwait 181s\nscreenshot \"{}\"\n", watching.Shot("coin").string())), 0);
    EXPECT_EQ(watching.Money(), 1);
    shots[language] = watching.Load("coin");
    ExpectCoinWindow(shots[language], true);
  }
  ExpectLanguagesDiffer(shots[kChinese], shots[kEnglish], coin_window::kNext);
}

// The coin window's video, in each mode of the stand-in service.
TEST(CoinLoopFlows, TheCoinWindowsVideoInEveryMode) {
  struct Case {
    const char* mode;
    int money_after;  // from the new record's 50
    bool panel_shown;
    bool offered_after;
  };
  const Case cases[] = {
      {"finish", 80, true, true},
      {"skip", 50, true, true},
      {"fail", 50, false, false},
      {"unavailable", 50, false, true},
  };
  std::map<std::string, Picture> mid[2];
  for (const int language : {kChinese, kEnglish}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{} in language {}", c.mode, language));
      Player player(language, {{"FirstPlay", false}});
      const std::string script = fmt::format(
          "tap Top/Money\nwait 10\ntap CheckCoin/Pivot/Video\nwait 5\ntap ConfirmWindow/Pivot/Yes\nwait 20\n"
          "screenshot \"{}\"\nwait 6s\nscreenshot \"{}\"\ntap CheckCoin/Pivot/Close\nwait 5\nscreenshot \"{}\"\n",
          player.Shot("mid").string(), player.Shot("end").string(), player.Shot("main").string());
      ASSERT_EQ(player.Run(script, fmt::format("--ad-video {}", c.mode)), 0);
      EXPECT_EQ(player.Money(), c.money_after);
      const Picture during = player.Load("mid");
      if (c.panel_shown) ExpectVideoPanel(during);
      else ExpectNoVideoPanel(during);
      const Picture after = player.Load("end");
      ExpectNoVideoPanel(after);
      ExpectCoinWindow(after, c.offered_after);
      const Picture main = player.Load("main");
      if (std::string(c.mode) == "fail" || std::string(c.mode) == "unavailable") {
        EXPECT_SHARE_BELOW(main, MainVideoButton(), e2e_pixels::Blue, 0.02) << "no video offer on the main screen";
      } else {
        EXPECT_SHARE_ABOVE(main, MainVideoButton(), e2e_pixels::Blue, 0.1) << "the main screen offers a video";
      }
      mid[language][c.mode] = during;
    }
    // The not-ready hint is on the picture where the failed show has none.
    EXPECT_GT(mid[language]["unavailable"].ShareDifferent(mid[language]["fail"], kFloatHintUnderCoinWindow), 0.05);
    EXPECT_EQ(mid[language]["unavailable"].ShareDifferent(mid[language]["fail"], kFloatHint), 0)
        << "nothing of the hint over the window";
  }
  ExpectLanguagesDiffer(mid[kChinese]["finish"], mid[kEnglish]["finish"], video_panel::kCaption);
}

TEST(CoinLoopFlows, TheConfigFileSetsTheAdModeAndTheFlagWins) {
  Player player(kEnglish, {{"FirstPlay", false}});
  player.WriteConfig("# a test run\nad-video = unavailable\nad-video = sometimes\n");
  ASSERT_EQ(player.Run("", fmt::format("--frames 5 --screenshot '{}'", player.Shot("file").string())), 0);
  EXPECT_NE(player.Log().find("ad video: unavailable"), std::string::npos);
  EXPECT_NE(player.Log().find("marble.conf:3: ad-video"), std::string::npos) << "the bad line is named";
  EXPECT_SHARE_BELOW(player.Load("file"), MainVideoButton(), e2e_pixels::Blue, 0.02);
  ASSERT_EQ(player.Run("", fmt::format("--ad-video finish --frames 5 --screenshot '{}'", player.Shot("flag").string())), 0);
  EXPECT_NE(player.Log().find("ad video: finish"), std::string::npos);
  EXPECT_SHARE_ABOVE(player.Load("flag"), MainVideoButton(), e2e_pixels::Blue, 0.1);
  EXPECT_NE(player.Run("", "--ad-video maybe --frames 1"), 0) << "a bad flag value is refused";
}

TEST(CoinLoopFlows, TheMainScreensVideoPaysFiftyOnlyAfterItEndsAndTheQuitKeepsThem) {
  Picture shots[2];
  for (const int language : {kChinese, kEnglish}) {
    SCOPED_TRACE(language);
    const std::string offer = "tap Main/Video\nwait 5\ntap ConfirmWindow/Pivot/Yes\nwait 2s\n";
    // Quitting while the video plays: nothing was granted.
    Player early(language, {{"FirstPlay", false}});
    ASSERT_EQ(early.Run(offer + fmt::format("screenshot \"{}\"\n", early.Shot("video").string())), 0);
    EXPECT_EQ(early.Money(), 50);
    shots[language] = early.Load("video");
    ExpectVideoPanel(shots[language]);

    // Watched to its end, then quit through the back key's question at once.
    Player watched(language, {{"FirstPlay", false}});
    ASSERT_EQ(watched.Run(offer + "wait 3s\nkey back\nwait 2\ntap ConfirmWindow/Pivot/Yes\nwait 30\n"), 0);
    EXPECT_EQ(watched.Money(), 100);
    // Starting again shows them.
    ASSERT_EQ(watched.Run("", fmt::format("--frames 5 --screenshot \"{}\"", watched.Shot("again").string())), 0);
    EXPECT_EQ(watched.Money(), 100);
    EXPECT_TRUE(watched.Load("again").ok());
  }
  ExpectLanguagesDiffer(shots[kChinese], shots[kEnglish], video_panel::kCaption);
}

TEST(CoinLoopFlows, AnHourAwayWithFortyFiveCoinsShowsTheOfflineReward) {
  constexpr Box kMoon{0, 170, 200, 140};
  constexpr Box kLabel{0, 35, 440, 100};
  constexpr Box kCounter{20, -60, 90, 60};
  constexpr Box kCollect{0, -155, 240, 80};
  Picture shots[2];
  for (const int language : {kChinese, kEnglish}) {
    SCOPED_TRACE(language);
    const std::int64_t hour_ago = engine::LocalClock::SystemNowTicks() - 60 * engine::LocalClock::kTicksPerMinute;
    Player player(language, {{"Money", 45}, {"TimeTicks", hour_ago}, {"FirstPlay", false}});
    ASSERT_EQ(player.Run("", fmt::format("--frames 30 --screenshot \"{}\"", player.Shot("offline").string())), 0);
    EXPECT_NE(player.Log().find("offline reward: 60 minutes away, 5 coins"), std::string::npos);
    EXPECT_EQ(player.Money(), 50);
    EXPECT_GT(player.Record().value("TimeTicks", std::int64_t{0}), hour_ago);
    const Picture p = player.Load("offline");
    EXPECT_SHARE_ABOVE(p, kMoon, e2e_pixels::Gold, 0.15);
    EXPECT_SHARE_ABOVE(p, kLabel, e2e_pixels::Ink, 0.03);
    EXPECT_SHARE_ABOVE(p, kCounter, e2e_pixels::Gold, 0.05);
    EXPECT_SHARE_ABOVE(p, kCollect, e2e_pixels::Green, 0.3);
    shots[language] = p;
  }
  ExpectLanguagesDiffer(shots[kChinese], shots[kEnglish], kLabel);
}

TEST(CoinLoopFlows, TheFirstRoundOpensTheTutorialItRunsToItsEndAndHelpReopensIt) {
  constexpr Box kCardCream{0, -255, 480, 20};
  constexpr Box kLabel{0, -155, 520, 120};
  constexpr Box kDone{0, -300, 240, 70};
  Picture first[2];
  for (const int language : {kChinese, kEnglish}) {
    SCOPED_TRACE(language);
    Player player(language);
    const std::string script = fmt::format(
        "tap Start/Start\nwait 30\nscreenshot \"{}\"\n"
        "tap HowToPlay/1\nwait 20\ntap HowToPlay/2\nwait 20\ntap HowToPlay/3\nwait 20\ntap HowToPlay/4\nwait 20\n"
        "screenshot \"{}\"\ntap HowToPlay/Last/Done\nwait 10\nscreenshot \"{}\"\n"
        "tap GamePanel/Help\nwait 30\nscreenshot \"{}\"\n",
        player.Shot("first").string(), player.Shot("last").string(), player.Shot("closed").string(),
        player.Shot("again").string());
    ASSERT_EQ(player.Run(script), 0);
    EXPECT_EQ(player.Record().value("FirstPlay", true), false);
    const Picture shown = player.Load("first");
    EXPECT_SHARE_ABOVE(shown, kCardCream, e2e_pixels::Cream, 0.8);
    EXPECT_SHARE_ABOVE(shown, kLabel, e2e_pixels::Ink, 0.03);
    const Picture last = player.Load("last");
    EXPECT_SHARE_ABOVE(last, kDone, e2e_pixels::Green, 0.3);
    EXPECT_GT(last.ShareDifferent(shown, kLabel), 0.03) << "the last step says something else";
    EXPECT_SHARE_BELOW(player.Load("closed"), kCardCream, e2e_pixels::Cream, 0.5);
    const Picture again = player.Load("again");
    EXPECT_LT(again.ShareDifferent(shown, kLabel), 0.01) << "Help opens the first step again";
    first[language] = shown;
  }
  ExpectLanguagesDiffer(first[kChinese], first[kEnglish], kLabel);
}

}  // namespace
