// The replay text: what is written reads back the same (quotes, line breaks
// and Chinese in the stored record included), and damaged files are refused
// with the line that is wrong.
#include "engine/playback/replay.h"

#include "engine/core/engine.h"
#include "engine/time/local_clock.h"

#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::Key;
using engine::input::Replay;
using engine::input::TickClock;

TEST(Replay, WhatIsWrittenReadsBackTheSame) {
  Replay r;
  // The largest 64-bit value, 2^64 - 1: a reader that went through a signed integer or a double
  // would not give it back.
  r.seed = 18446744073709551615ULL;
  r.overlay = true;
  r.clock = 639337056636461098;
  // The line breaks, quotes and # belong to the value and must not be taken for the line structure
  // of the replay text around it.
  r.config = "ad-video = skip\n# a \"comment\"\n";
  r.settings = {{"ad-video", "fail"}};
  r.start = {{"PlayerSaveJ", R"({"PlayerName":"小明 \"Ming\"\n","Money":50})"}, {"empty", ""}};
  // Ticks may repeat but not fall, since the reader refuses an event earlier than the one before
  // it. The last one, on tick 12, lies within end_tick 13. 1e-3 has no exact binary form, so it
  // shows whether enough digits are written.
  r.events = {{0, {InputEventKind::FingerDown, 0, {360.5F, 1000.25F}, Key::Other}},
              {0, {InputEventKind::FingerMove, 3, {-12.125F, 1e-3F}, Key::Other}},
              {2, {InputEventKind::FingerUp, 3, {1, 2}, Key::Other}},
              {2, {InputEventKind::KeyDown, 0, {}, Key::Space}},
              {9, {InputEventKind::KeyUp, 0, {}, Key::Backspace}},
              {9, {InputEventKind::FocusLost, 0, {}, Key::Other}},
              {10, {InputEventKind::FocusGained, 0, {}, Key::Other}},
              {11, {InputEventKind::Text, 0, {}, Key::Other, false, "a \"b\" 中\n"}},
              {11, {InputEventKind::Wheel, 0, {200.5F, 640}, Key::Other, false, "", -2.5F}},
              {12, {InputEventKind::QuitRequest, 0, {}, Key::Other}}};
  r.end_tick = 13;
  r.final = {{"PlayerSaveJ", "{}"}};
  const std::string text = r.ToText();
  std::string error;
  const auto back = Replay::Parse(text, &error);
  ASSERT_TRUE(back) << error;
  // Writing the parsed replay again must give the same text, which also covers what ToText writes
  // but the checks below leave out.
  EXPECT_EQ(back->ToText(), text);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->config, r.config);
  EXPECT_EQ(back->start, r.start);
  // Ends the test on a wrong count, because the loop indexes both event lists.
  ASSERT_EQ(back->events.size(), r.events.size());
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const InputEvent &a = r.events[i].event, &b = back->events[i].event;
    EXPECT_EQ(back->events[i].tick, r.events[i].tick);
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.finger, b.finger) << i;
    EXPECT_EQ(a.position.x, b.position.x) << i;  // exact: shortest round-trip digits
    EXPECT_EQ(a.position.y, b.position.y) << i;
    EXPECT_EQ(a.key, b.key) << i;
    EXPECT_EQ(a.text, b.text) << i;
    EXPECT_EQ(a.wheel, b.wheel) << i;
  }
  // Windows line ends read the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(Replay::Parse(crlf, &error)) << error;
}

TEST(Replay, DamagedFilesAreRefusedWithTheirLine) {
  const std::string head = "marble replay 1\nseed 1\n";
  const struct {
    std::string text;
    // The line the error must name; 0 when it must name none.
    int line;
  } cases[] = {
      {"", 0},
      {"marble replay 2\n", 1},
      {"marble replay 1\nend 3\n", 2},                      // no seed
      {head + "at 4 down 0 1 2\n", 3},                       // cut short: no end
      {head + "at 4 down 0 1\nend 9\n", 3},                  // a coordinate missing
      {head + "at 4 down 0 1 2 3\nend 9\n", 3},              // one too many
      {head + "at 5 key-down warp\nend 9\n", 3},             // no such key
      {head + "at 5 up 0 1 2\nat 4 up 0 1 2\nend 9\n", 4},   // ticks backwards
      {head + "at 5 up 0 1 2\nend 4\n", 4},                  // end before the last event
      {head + "pref \"k\" nope\nend 4\n", 3},                // value not a JSON string
      {head + "pref \"k\" 12\nend 4\n", 3},                  // a JSON number is not a value
      {head + "end 4\npref \"k\" \"v\"\n", 4},               // the start after the end
      {head + "final \"k\" \"v\"\nend 4\n", 3},              // the end before the end
      {head + "at 1 text nope\nend 4\n", 3},
      {head + "seed -1\nend 4\n", 3},
      {head + "teleport\nend 4\n", 3},
      {head + "end 18446744073709551615\n", 3},              // for ever: longer than any run may be
      {head + "end 1000000001\n", 3},                        // one past the longest run
      {head + "at 1000000001 quit\nend 1000000001\n", 3},
      {head + "at 1 command nope\nend 4\n", 3},             // a command is a JSON string
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Replay::Parse(c.text, &error)) << c.text;
    if (c.line > 0) {
      EXPECT_NE(error.find("line " + std::to_string(c.line) + ":"), std::string::npos) << c.text << " -> " << error;
    } else {
      EXPECT_EQ(error.find("line "), std::string::npos) << "an empty file has no line to name: " << error;
    }
  }
}

// The limit itself is accepted, both as the end and as the tick of an event, so an event may fall
// on the end tick. The table above holds the refusal one tick further on.
TEST(Replay, TheLongestRunIsAReplay) {
  const std::string text =
      "marble replay 1\nseed 1\nat " + std::to_string(Replay::kMaxTicks) + " quit\nend " + std::to_string(Replay::kMaxTicks) + "\n";
  std::string error;
  const auto replay = Replay::Parse(text, &error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->end_tick, Replay::kMaxTicks);
}

TEST(Replay, DifferentKeysNamesChangedMissingAndExtraKeys) {
  const engine::input::StoreSnapshot a = {{"same", "1"}, {"changed", "x"}, {"gone", "g"}};
  const engine::input::StoreSnapshot b = {{"changed", "y"}, {"same", "1"}, {"new", "n"}};
  // "gone" is only in the first snapshot and "new" only in the second; both count as different.
  // The names come in alphabetical order.
  EXPECT_EQ(engine::input::DifferentKeys(a, b), (std::vector<std::string>{"changed", "gone", "new"}));
  EXPECT_TRUE(engine::input::DifferentKeys(a, a).empty());
}

TEST(Replay, AClockAtTheEndOfTimeStaysThere) {
  engine::Engine engine;
  {
    // Starts 200,000 clock ticks before the last value. The first two engine ticks leave it
    // 166,666 further on, with 33,334 to go, so the three after that would run past the end if
    // nothing held it.
    TickClock clock(engine, engine::LocalClock::kMaxTicks - 200'000);
    engine.AddSystem(engine::Phase::Input, &clock);
    engine.RunTicks(2);
    EXPECT_EQ(engine::LocalClock::NowTicks(), engine::LocalClock::kMaxTicks - 200'000 + 166'666)
        << "two ticks of 1/60 s, in whole clock ticks";
    engine.RunTicks(3);
    EXPECT_EQ(engine::LocalClock::NowTicks(), engine::LocalClock::kMaxTicks) << "held at the end, not wrapped";
    // The engine was given a pointer to this local clock, so it has to let go before the block
    // ends.
    engine.RemoveSystem(&clock);
  }
  // With the TickClock gone, LocalClock must no longer be fixed, or later tests in this process
  // would read a stopped time.
  EXPECT_FALSE(engine::LocalClock::fixed());
}

}  // namespace
