/*
 * Checks how DebugLog filters, colours and limits its text, and when it holds the log's single
 * listener slot. Some tests call HandleLog directly on a loose object, while others activate a
 * panel in a scene and log through the engine. The panel text myLog is static and shared by both
 * kinds of object, so the fixture clears it before and after a test. The listener and the stderr
 * switch also outlive a fixture and are put back in TearDown.
 */
#include "game/services/debug_log.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/text/utf16.h"

namespace {

using engine::log::Severity;
using game::DebugLog;

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderrEnabled(false);
    DebugLog::myLog.clear();
    node = &engine.scene().CreateNode("Debug");
    // Deactivated before the component is added, so the panel does not go live until Activate has
    // set its flag.
    node->SetActive(false);
    panel = &node->AddComponent<DebugLog>();
  }
  void TearDown() override {
    // Runs while engine and panel still exist, so the listener is gone before they are.
    engine::log::SetListener(nullptr);
    engine::log::SetStderrEnabled(true);
    DebugLog::myLog.clear();
  }
  void Activate(bool debug_active = true) {
    // The flag must be set first, since going active is the moment the panel decides whether to
    // listen or to clear the slot.
    panel->DebugActive = debug_active;
    node->SetActive(true);
  }

  engine::Engine engine;
  engine::Node* node = nullptr;
  DebugLog* panel = nullptr;
};

TEST_F(DebugLogTest, OddCountersHideTheirKindOnlyAndEachLineCarriesItsColour) {
  struct Case {
    void (DebugLog::*toggle)();
    Severity hidden;
  };
  const Severity all[] = {Severity::Info, Severity::Warning, Severity::Error, Severity::Assert, Severity::Exception};
  for (const Case c : {Case{&DebugLog::ToggleLog, Severity::Info}, Case{&DebugLog::ToggleError, Severity::Error},
                       Case{&DebugLog::ToggleException, Severity::Exception}}) {
    // A new object starts with its counters even, so one toggle hides exactly the kind under test.
    DebugLog log;
    DebugLog::myLog.clear();
    (log.*c.toggle)();
    for (Severity s : all) log.HandleLog(std::string(engine::log::SeverityName(s)), "trace", s);
    for (Severity s : all) {
      const std::string line = std::string("\n") + std::string(DebugLog::ColorTag(s)) +
                               std::string(engine::log::SeverityName(s));
      // Compares two truths: the line must be present if its kind is shown and absent if it is
      // hidden.
      EXPECT_EQ(DebugLog::myLog.find(line) != std::string::npos, s != c.hidden) << DebugLog::myLog;
    }
    // A second step switches the kind back on.
    (log.*c.toggle)();
    log.HandleLog("again", "", c.hidden);
    EXPECT_EQ(log.output, "again");
  }
  EXPECT_EQ(DebugLog::ColorTag(Severity::Error), "[FF0000]");
  EXPECT_EQ(DebugLog::ColorTag(Severity::Exception), "[FF0000]");
  EXPECT_EQ(DebugLog::ColorTag(Severity::Warning), "[FFFF00]");
  EXPECT_EQ(DebugLog::ColorTag(Severity::Info), "[FFFFFF]");
  EXPECT_EQ(DebugLog::ColorTag(Severity::Assert), "[FFFFFF]");
}

// Lines of 1000 Chinese characters: 1009 UTF-16 units each (with the line
// break and the tag) but three times as many bytes, so counting bytes would
// empty the panel far too early.
TEST_F(DebugLogTest, PanelTextIsEmptiedByTheLineThatCrossesTheLimit) {
  std::string message;
  for (int i = 0; i < 1000; ++i) message += "字";
  DebugLog log;
  for (int i = 0; i < 17; ++i) log.HandleLog(message, "", Severity::Info);
  // A line is 1 + 8 + 1000 units, so 17 lines make 17153 and stay. The 18th would make 18162 and
  // empties the text, itself included. In bytes a line is 3009, and seven lines would already be
  // past that.
  EXPECT_EQ(engine::text::Utf16Length(DebugLog::myLog), 17U * 1009U);
  log.HandleLog(message, "", Severity::Info);
  EXPECT_TRUE(DebugLog::myLog.empty());
  log.HandleLog("next", "", Severity::Info);
  EXPECT_EQ(DebugLog::myLog, "\n[FFFFFF]next");
}

TEST_F(DebugLogTest, ListensWhileLiveAndGivesTheSlotBack) {
  Activate();
  engine::log::Warning("seen");
  EXPECT_EQ(panel->output, "seen");
  node->SetActive(false);
  EXPECT_FALSE(engine::log::GetListener());
  engine::log::Warning("not seen");
  EXPECT_EQ(panel->output, "seen");
  // Active again, so that the destruction itself has to give the slot back.
  node->SetActive(true);
  engine.scene().Destroy(*node);
  engine.Tick();
  engine::log::Warning("after the panel is gone");  // must not reach a destroyed panel
  EXPECT_FALSE(engine::log::GetListener());
}

TEST_F(DebugLogTest, InactivePanelClearsTheListener) {
  // A listener is put in first, so an empty slot afterwards shows that the panel cleared it.
  engine::log::SetListener([](Severity, std::string_view) {});
  Activate(/*debug_active=*/false);
  EXPECT_FALSE(engine::log::GetListener());
}

TEST_F(DebugLogTest, ClearEmptiesThePanel) {
  DebugLog log;
  log.HandleLog("one", "", Severity::Error);
  log.LogClear();
  EXPECT_TRUE(DebugLog::myLog.empty());
}

}  // namespace
