// The menu panels on the real game, driven by taps on their nodes: the
// collection, stage select, records, the ticket exchange and settings, with
// the saves each step makes counted.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/time/local_clock.h"
#include "engine/audio/audio.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "game/app/game_settings.h"
#include "game/core/sound_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/menus/batch_sell.h"
#include "game/screens/menus/menu_text.h"
#include "game/screens/menus/ui_dolls.h"
#include "game/screens/menus/ui_record.h"
#include "game/screens/menus/ui_settings.h"
#include "game/screens/menus/ui_stage.h"
#include "tests/game/screens/menus/menu_fixture.h"

namespace {

namespace str = game::str;
using menu_test::MenuFixture;

// ---- Collection -------------------------------------------------------------

class Collection : public MenuFixture {
 protected:
  // The index counts from zero while doll ids count from one, so cell 2 is doll 3. The panel is
  // looked up afresh on each call, and `at` throws on an index past the last cell instead of
  // reading beyond it.
  game::DollItem& Cell(int index) { return *game::UI_Dolls::Inst()->_items.at(static_cast<std::size_t>(index)); }
  // Goes through TapOn because the tap is aimed at the cell's place on the screen, which leaves it
  // to the panel to work out which cell was meant.
  void TapCell(int index) { TapOn(Cell(index).node()); }
};

// Tries the price less one and then the exact price on the same doll. The accepted purchase is
// followed through everything that depends on it: balance, ownership, save count, the cell, the
// panel's labels, the main screen and the large view.
TEST_F(Collection, ExactlyEnoughTicketsBuyADollAndOneLessIsRefused) {
  const game::DollData doll = game::DataTableManager::GetAllDoll().at(0);
  struct Case {
    std::int32_t tickets;
    bool bought;
  };
  // The refused case has to come first: it leaves the doll unowned, so the second pass still has
  // something to buy. The other way round, the cell would already belong to the player and no
  // question would be raised.
  for (const Case c : {Case{static_cast<std::int32_t>(doll.Price) - 1, false}, Case{static_cast<std::int32_t>(doll.Price), true}}) {
    SCOPED_TRACE(c.tickets);
    save().Ticket = c.tickets;
    OpenMenu("Collect");
    // Cleared after the panel is open, so that the count below covers the tap and its answer and
    // nothing that happened earlier.
    ClearSaves();
    ClearHint();
    TapCell(0);
    if (!c.bought) {
      EXPECT_FALSE(ConfirmOpen()) << "no question when the tickets are short";
      EXPECT_EQ(Hint(), Text(str::kNotEnoughTickets));
      EXPECT_EQ(save().Ticket, c.tickets);
      EXPECT_EQ(Saves(), 0);
      // The picture's tint tells the two states apart, and one channel is enough: red is 0 while
      // the doll is a silhouette and 1 once it is owned.
      EXPECT_EQ(Cell(0)._pic->color.r, 0) << "still a silhouette";
      continue;
    }
    ASSERT_TRUE(ConfirmOpen());
    EXPECT_EQ(ConfirmText(), Text(str::kConfirmBuyDoll));
    Yes();
    // The balance was set to exactly the price, so the purchase must take it to 0, neither leaving
    // a ticket nor going below.
    EXPECT_EQ(save().Ticket, 0);
    EXPECT_TRUE(game::GameMain::Inst->OwnsDoll(doll.ID));
    EXPECT_EQ(Saves(), 1) << "a purchase saves once";
    EXPECT_EQ(Cell(0)._pic->color.r, 1) << "in colour now";
    EXPECT_EQ(Cell(0)._price->text(), Text(str::kDollOwned));
    // The title is the menu's text, two spaces, then dolls owned over dolls in all; the first
    // purchase makes it 1/36.
    EXPECT_EQ(PanelText("UI_Dolls", "Label"), Text(str::kMenuCollection) + "  1/36");
    EXPECT_EQ(PanelText("UI_Dolls", "Ticket/Value"), "x0");
    EXPECT_EQ(LabelText(main()._ticket), "x0") << "the main screen follows at once";
    EXPECT_TRUE(InPanel("UI_Dolls", "Hint")->ActiveInHierarchy()) << "the new doll is shown large";
    EXPECT_EQ(PanelText("UI_Dolls", "Hint/Name"), Text(doll.NameID));
    EXPECT_FALSE(InPanel("UI_Dolls", "Hint/Text")->ActiveInHierarchy()) << "with no text under it";
    EXPECT_FALSE(game::GameMain::Inst->FindDoll(doll.ID)->buy_date.empty());
  }
}

// The purchase date speaks the game's language whatever the device speaks
// (the tests run under LANG=C.UTF-8, an English device).
TEST_F(Collection, ThePurchaseDateIsWrittenInTheGamesLanguage) {
  // The date comes from the game's clock: held at a morning, so that the day
  // half is the one the checks below name (an evening is another word in Chinese).
  struct MorningClock {
    // The constructor holds the clock and the destructor lets it go, so the clock is released even
    // when an ASSERT below returns from the test early. Otherwise later tests in the same process
    // would run at this fixed moment.
    MorningClock() { engine::LocalClock::Fix(639'337'034'880'000'000); }  // 2026-12-24 10:04:48
    ~MorningClock() { engine::LocalClock::Release(); }
  } morning;
  // The language number also picks the doll: pass 0 buys the first and pass 1 the second. Each
  // pass needs a doll not yet owned, since tapping an owned one shows the large view and asks
  // nothing.
  for (const std::int32_t language : {0, 1}) {
    SCOPED_TRACE(language);
    const game::DollData doll = game::DataTableManager::GetAllDoll().at(static_cast<std::size_t>(language));
    save().LanguageSet = language;
    save().Ticket = static_cast<std::int32_t>(doll.Price);
    OpenMenu("Collect");
    TapCell(language);
    ASSERT_TRUE(ConfirmOpen());
    Yes();
    const game::DollSave* bought = game::GameMain::Inst->FindDoll(doll.ID);
    ASSERT_NE(bought, nullptr);
    // Chinese names the part of the day in Chinese (上午, 下午, 晚上 ... by the hour);
    // English writes AM or PM.
    const bool chinese_words = std::any_of(bought->buy_date.begin(), bought->buy_date.end(),
                                           [](char c) { return static_cast<unsigned char>(c) >= 0xE4; });
    const bool english_day_half =
        bought->buy_date.find("AM") != std::string::npos || bought->buy_date.find("PM") != std::string::npos;
    // Each flag is compared with the language, so exactly one of them must hold in each pass; a
    // date with both kinds of word, or neither, fails. For example 上 begins with byte E4 in UTF-8
    // and meets the 0xE4 threshold, while digits, slashes, AM and PM are all below 0x80.
    EXPECT_EQ(chinese_words, language == 0) << bought->buy_date;
    EXPECT_EQ(english_day_half, language == 1) << bought->buy_date;
  }
}

// The doll is put straight into the record with a date of its own, so no purchase runs. A tap on
// its cell must then go to the large view without a question and without a save.
TEST_F(Collection, ADollBoughtEarlierShowsItsDateAndTheJoinedCaption) {
  game::DollSave earlier(3);
  // A fixed text, expected back character for character: the large view repeats the stored date
  // and does not format it again for the current language.
  earlier.buy_date = "2025/3/4 下午 05:06:07";
  game::GameMain::Inst->AddDoll(earlier);
  OpenMenu("Collect");
  ClearSaves();
  TapCell(2);
  EXPECT_FALSE(ConfirmOpen());
  EXPECT_EQ(PanelText("UI_Dolls", "Hint/Text"), earlier.buy_date + " \n" + Text(str::kDollJoinedCaption));
  EXPECT_EQ(Saves(), 0);
  // The veil closes the large view.
  Tap("Game/UIRoot/Panels/UI_Dolls/Hint/Dim");
  // The dimmed background is itself what takes the tap; only the large view goes, as the check is
  // on the Hint node and not on the panel.
  EXPECT_FALSE(InPanel("UI_Dolls", "Hint")->ActiveInHierarchy());
}

// Calls the cell's own hit test with world coordinates and no finger, so the edges can be probed
// more finely than a tap on a pixel would allow.
TEST_F(Collection, ATapPicksACellOnlyInsideTheSquareAroundItsCentre) {
  OpenMenu("Collect");
  const engine::Vec3 at = Cell(5).node().world_position();
  const float h = game::DollItem::kHitHalfSize;
  struct Case {
    float dx, dy;
    bool hit;
  };
  // The edges themselves are outside: an offset of exactly h, or of -h, misses. The near-corner
  // case, almost h on both axes, lies about 1.41 h from the centre and still hits, which a round
  // area of radius h would refuse.
  for (const Case c : {Case{0, 0, true}, Case{h - 0.001F, h - 0.001F, true}, Case{h, 0, false}, Case{0, -h, false},
                       Case{-h - 0.01F, 0, false}}) {
    EXPECT_EQ(Cell(5).IsInClik(at.x + c.dx, at.y + c.dy), c.hit) << c.dx << ", " << c.dy;
  }
}

// Both dolls are owned so that a tap opens the large view, whose name shows which cell took it.
// With unowned dolls the tap would lead to the ticket check instead and name neither.
TEST_F(Collection, WhereTwoCellsSquaresOverlapTheEarlierCellTakesTheTap) {
  game::GameMain::Inst->AddDoll(game::DollSave(1));
  game::GameMain::Inst->AddDoll(game::DollSave(2));
  OpenMenu("Collect");
  const engine::Vec3 a = Cell(0).node().world_position(), b = Cell(1).node().world_position();
  // The test means something only while this holds: if the centres were two half sizes apart or
  // more, no point could lie inside both squares.
  ASSERT_LT(b.x - a.x, 2 * game::DollItem::kHitHalfSize) << "the cells are closer than their squares";
  // A finger just inside cell 2's half, still inside cell 1's square.
  const engine::Vec2 screen = engine::ui::WorldToScreen({(a.x + b.x) / 2 + 0.005F, a.y, 0});
  // TapAt is queued directly because TapOn aims at a node's own place, and this tap has to land
  // between two of them.
  driver_->TapAt(screen).Wait(4);
  Play();
  // The finger is nearer to the second centre, yet doll 1 is shown: the first cell whose square
  // contains the point wins, not the closest one.
  EXPECT_EQ(PanelText("UI_Dolls", "Hint/Name"), Text(game::DataTableManager::GetDollData(1).NameID));
}

// Nine of the 36 dolls make a share of exactly 0.25, so the fraction, the "9/36" text and the
// "25%" label can all be checked without any rounding in the way.
TEST_F(Collection, TheSharesFollowThePurchasesOnTheMainScreenAndTheShelf) {
  for (std::uint16_t id = 1; id <= 9; ++id) game::GameMain::Inst->AddDoll(game::DollSave(id));
  EXPECT_FLOAT_EQ(game::UI_Dolls::ParseCollectPercent(), 0.25F);
  EXPECT_EQ(game::UI_Dolls::ParseCollectStr(), "9/36");
  OpenMenu("Collect");
  Tap("UI_Dolls/Close");
  EXPECT_EQ(LabelText(main()._collect_percent), "25%");
  // Shelf children count from zero, so child 8 is doll 9, the last one owned, and child 9 is doll
  // 10, which must stay hidden.
  EXPECT_TRUE(main()._collect->child(8)->active_self()) << "doll 9 is on the shelf";
  EXPECT_FALSE(main()._collect->child(9)->active_self());
}

// The back key closes what is on top first: the question over the panel
// (as No), then the panel; only with nothing open does it offer to quit.
TEST_F(Collection, TheBackKeyClosesTheTopmostFirstAndOnlyThenOffersToQuit) {
  game::GameMain::saveData->Ticket = 100000;
  OpenMenu("Collect");
  game::UI_Dolls* panel = game::UI_Dolls::Inst();
  ASSERT_TRUE(panel);
  // The callback fails the test if it ever runs, so a back key that dismissed the question by
  // answering Yes would be caught even though the window closes either way.
  game::menus::Confirm("Buy?", [] { FAIL() << "the back key answered Yes"; });
  Play();
  ASSERT_TRUE(ConfirmOpen());
  driver_->PressKey(engine::Key::Back).Wait(4);
  Play();
  EXPECT_FALSE(ConfirmOpen());
  EXPECT_TRUE(panel->node().ActiveInHierarchy()) << "one press closes one thing";
  driver_->PressKey(engine::Key::Back).Wait(4);
  Play();
  EXPECT_FALSE(panel->node().ActiveInHierarchy());
  EXPECT_FALSE(ConfirmOpen());
  // Third press: the question and the panel are both gone by now, so this one reaches the offer to
  // quit. The checks before it make sure that neither earlier press had already raised that offer.
  driver_->PressKey(engine::Key::Back).Wait(4);
  Play();
  EXPECT_TRUE(ConfirmOpen());
  EXPECT_EQ(ConfirmText(), "Exit the Game?");
}

// ---- Stages -----------------------------------------------------------------

class Stages : public MenuFixture {
 protected:
  // Stages are numbered from one and the panel's items from zero, hence the subtraction; stage 1
  // is item 0.
  game::StageItem& Item(int stage) { return *game::UI_Stage::Inst()->_items.at(static_cast<std::size_t>(stage - 1)); }
  // ParmC holds a string id, not a name, so it goes through the text table and comes out in the
  // language set at that moment.
  std::string StageName(int stage) { return Text(game::DataTableManager::GetEffData(static_cast<std::uint32_t>(stage)).ParmC); }
  std::string Cell(int stage) { return "Game/UIRoot/Panels/UI_Stage/Scroll/Content/Grid/Stage" + std::to_string(stage); }
};

// Three states are told apart here: stage 1 is unlocked and current, stage 2 has no lock and
// offers both ways to unlock it, and stages 3 to 8 show the lock because the stage before each is
// not unlocked yet.
TEST_F(Stages, ANewRecordHasStageOneCurrentStageTwoOpenAndTheRestLocked) {
  OpenMenu("Stage");
  ASSERT_EQ(game::UI_Stage::Inst()->_items.size(), 8U);
  EXPECT_TRUE(Item(1).IsEnable);
  EXPECT_TRUE(Item(1).Dot->active_self());
  EXPECT_FALSE(Item(1).node().Find("Ticket")->active_self()) << "an unlocked stage offers no unlock";
  EXPECT_FALSE(Item(2)._lock->active_self());
  EXPECT_TRUE(Item(2).node().Find("Ticket")->active_self());
  EXPECT_TRUE(Item(2).node().Find("Video")->active_self());
  for (int n = 3; n <= 8; ++n) EXPECT_TRUE(Item(n)._lock->active_self()) << n;
  EXPECT_EQ(Item(2)._ticket->text(), "x50");
  // Looking for the prefix at position 0 only makes this a "starts with" test: the text must open
  // with the green colour tag, and whatever follows it is free.
  EXPECT_EQ(Item(2)._dis->text().rfind("[00FF00]", 0), 0U);
  // One stage of eight is 12.5 per cent, which the label rounds up to 13; cutting off the fraction
  // would show 12.
  EXPECT_EQ(LabelText(main()._stage_percent), "13%") << "1/8 rounded";
  EXPECT_EQ(game::UI_Stage::GetStageStr(), "1/8");
}

TEST_F(Stages, TappingAnOpenStageOffersTheVideoAndAGatedOneNamesTheStageBefore) {
  OpenMenu("Stage");
  Tap(Cell(2));
  ASSERT_TRUE(ConfirmOpen());
  EXPECT_EQ(ConfirmText(), Text(str::kConfirmStageVideo));
  EXPECT_EQ(save().CurrentStage, 1);
  // The question has to be put away first, since the next check is that tapping stage 3 raises
  // none.
  No();
  ClearHint();
  Tap(Cell(3));
  EXPECT_FALSE(ConfirmOpen());
  EXPECT_EQ(Hint(), game::menus::ReplaceA(Text(str::kStageGated), StageName(2)));
  // A gated stage's ticket button asks, then refuses with the same message.
  save().Ticket = 10000;
  // The ticket button behaves differently from the cell: it asks first even for a gated stage, and
  // the gate is tested only after Yes. Stage 2 is still not unlocked, so the tickets must come
  // back untouched.
  Tap(Cell(3) + "/Ticket");
  Yes();
  EXPECT_EQ(save().Ticket, 10000);
  EXPECT_FALSE(game::UI_Stage::IsUnlocked(3));
}

TEST_F(Stages, TicketsUnlockTheNextStageWithNothingToSpareAndOneTooFewIsRefused) {
  // One ticket short comes first and must change nothing, so that stage 2 is still there to unlock
  // when the second pass has the full 50.
  for (const std::int32_t tickets : {49, 50}) {
    SCOPED_TRACE(tickets);
    save().Ticket = tickets;
    OpenMenu("Stage");
    ClearSaves();
    ClearHint();
    Tap(Cell(2) + "/Ticket");
    ASSERT_TRUE(ConfirmOpen());
    EXPECT_EQ(ConfirmText(), game::menus::ReplaceA(Text(str::kConfirmStageTickets), "50"));
    Yes();
    if (tickets < 50) {
      EXPECT_EQ(Hint(), Text(str::kNotEnoughTickets));
      EXPECT_FALSE(game::UI_Stage::IsUnlocked(2));
      EXPECT_EQ(Saves(), 0);
      // The refusal leaves the panel open; it is closed here so that the next pass opens it from
      // the menu with the new balance.
      Tap("UI_Stage/Close");
      continue;
    }
    EXPECT_TRUE(game::UI_Stage::IsUnlocked(2));
    EXPECT_EQ(save().Ticket, 0);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(Hint(), Text(str::kExchangeDone));
    EXPECT_EQ(LabelText(main()._ticket), "x0");
    EXPECT_FALSE(Item(2).node().Find("Ticket")->active_self());
    // Stage 3 was gated only by stage 2, so its lock goes in the same step without the panel being
    // opened again.
    EXPECT_FALSE(Item(3)._lock->active_self()) << "the stage after it opens for unlocking";
    EXPECT_EQ(save().CurrentStage, 1) << "unlocked, not chosen";
  }
}

TEST_F(Stages, ChoosingAStageMovesTheMarkRebuildsTheBoardAndSurvivesAQuit) {
  // Stage 4 is added to the record without stages 2 and 3. Choosing a stage asks only whether that
  // stage is unlocked; the stage before it matters just for unlocking.
  game::GameMain::Inst->_stageSaves.push_back(4);
  OpenMenu("Stage");
  ClearSaves();
  Tap(Cell(4));
  EXPECT_EQ(save().CurrentStage, 4);
  EXPECT_TRUE(Item(4).Dot->active_self());
  EXPECT_FALSE(Item(1).Dot->active_self());
  EXPECT_EQ(Hint(), Text(str::kStageChosen));
  ASSERT_NE(main().stageEffects.get(), nullptr);
  EXPECT_EQ(main().stageEffects->ID, 4) << "the playfield is stage 4's";
  // The new board must replace the old one under the group. If the old one stayed, there would be
  // two children here and two playfields at once.
  EXPECT_EQ(main()._stageGroup->child_count(), 1U) << "the old board is gone";
  EXPECT_EQ(Saves(), 0) << "a choice is not saved by itself";
  // The save count was still zero a line ago, so the quit inside this call is what must write the
  // choice. After it `save()` and `main()` speak for the newly started game.
  RestartGame();
  EXPECT_EQ(save().CurrentStage, 4) << "the quit path saved it";
  EXPECT_EQ(main().stageEffects->ID, 4);
}

// ---- Records ----------------------------------------------------------------

class Records : public MenuFixture {
 protected:
  // Reads the value labels in row order, so a test can compare the whole table at once or pick a
  // row by its index.
  std::vector<std::string> Values() {
    std::vector<std::string> out;
    for (const auto& row : game::UI_Record::Inst()->_item)
      out.push_back(row->node().Find("Value")->GetComponent<engine::ui::Label>()->text());
    return out;
  }
};

TEST_F(Records, AFreshRecordShowsZerosAndTheTwoRatiosAndBigCountsAreGrouped) {
  OpenMenu("Record");
  // Nearly everything starts at zero; the exceptions in form are dolls owned over all dolls and
  // stages unlocked over all stages, where stage 1 already counts, giving 1/8.
  EXPECT_EQ(Values(), (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0/36", "1/8", "0"}));
  // A reference, not a copy: it is read again after the panel has been closed and reopened, so the
  // size check at the end sees rows added by a second opening.
  auto& rows = game::UI_Record::Inst()->_item;
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i]->node().Find("Name")->GetComponent<engine::ui::Label>()->text(),
              Text(str::kRecordTitleFirst + static_cast<std::uint32_t>(i)));
  Tap("UI_Record/Close");
  save().Record_TotalMoney = 1234567;
  // Larger than 2,147,483,647, so it would not survive a 32-bit signed integer anywhere between
  // the record and the label.
  save().Record_CoinCount = 3'000'000'000LL;
  OpenMenu("Record");
  EXPECT_EQ(Values()[0], "1,234,567");
  EXPECT_EQ(Values()[2], "3,000,000,000");
  EXPECT_EQ(rows.size(), 12U) << "a second opening makes no more rows";
  // Counts the nodes under the grid as well as the list above, so rows left behind in the scene
  // but dropped from the list would also show up.
  EXPECT_EQ(game::UI_Record::Inst()->_Grid->node().child_count(), 12U);
}

// ---- Exchange ---------------------------------------------------------------

class Exchange : public MenuFixture {
 protected:
  game::BatchSell& Window() { return *game::BatchSell::Inst; }
  std::string Shown(std::string_view path) { return LabelText(std::string(menu_test::kExchange) + "/" + std::string(path)); }
};

TEST_F(Exchange, TheSliderChoosesCoinsUpToWhatTheTicketsPayFor) {
  ASSERT_NE(game::BatchSell::Inst, nullptr) << "the overlay registered the window";
  EXPECT_FALSE(Window().node().active_self()) << "closed at start";
  // At 30 tickets a coin, 89 tickets pay for 2 coins and leave 29 over: one ticket short of a
  // third coin.
  save().Ticket = 89;
  Window().Show(nullptr);
  EXPECT_EQ(Window().max, 2);
  EXPECT_EQ(Window().cur, 0) << "nothing is taken until the slider moves";
  struct Case {
    float value;
    int coins;
    const char* left;
  };
  // Coins are the slider's share of the maximum, rounded down: 0.5 of 2 is 1, while 0.49 of 2 is
  // 0.98 and gives 0. The tickets left are 89 less 30 for each coin, so 2 coins leave 29 and 1
  // leaves 59.
  for (const Case c : {Case{1, 2, "x29"}, Case{0.5F, 1, "x59"}, Case{0.49F, 0, "x89"}, Case{0, 0, "x89"}}) {
    // Setting the value is enough to update the window's count and both labels, so no finger is
    // needed for these cases.
    Window()._slider->set_value(c.value);
    EXPECT_EQ(Window().cur, c.coins) << c.value;
    EXPECT_EQ(Shown("Pivot/Coin/Value"), "x" + std::to_string(c.coins));
    EXPECT_EQ(Shown("Pivot/Ticket/Value"), c.left);
  }
}

TEST_F(Exchange, YesExchangesAndSavesEvenForNothingAndACallbackRunsOnceOnlyAfterYes) {
  save().Ticket = 89;
  save().Money = 5;
  int finished = 0;
  Window().Show([&finished] { ++finished; });
  // The finger drags the knob to the end of the track.
  const engine::Vec2 track = ScreenOf(Window()._slider->node());
  driver_->Drag(0, {track.x - 240, track.y}, {track.x + 300, track.y}, 10).Wait(2);
  Play();
  EXPECT_EQ(Window().cur, 2);
  ClearSaves();
  Tap(std::string(menu_test::kExchange) + "/Pivot/Yes");
  // Two coins at 30 tickets each: money goes from 5 to 7 and tickets from 89 to 29.
  EXPECT_EQ(save().Money, 7);
  EXPECT_EQ(save().Ticket, 29);
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Window().node().active_self());
  EXPECT_EQ(LabelText(main()._money), "x7");

  // Fewer than 30 tickets: nothing to take, yet the hint and the save.
  ClearSaves();
  ClearHint();
  // The 29 tickets left by the first exchange are one too few for a coin, so this opening starts
  // with a maximum of 0.
  Window().Show(nullptr);
  EXPECT_EQ(Window().max, 0);
  Tap(std::string(menu_test::kExchange) + "/Pivot/Yes");
  EXPECT_EQ(save().Money, 7);
  EXPECT_EQ(save().Ticket, 29);
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(Hint(), Text(str::kExchangeDone));

  // No keeps everything and never runs the callback, not even after a later Yes.
  ClearSaves();
  Window().Show([&finished] { ++finished; });
  Tap(std::string(menu_test::kExchange) + "/Pivot/No");
  Window().Show(nullptr);
  Tap(std::string(menu_test::kExchange) + "/Pivot/Yes");
  // Still the 1 from the very first Yes: neither No nor the later Yes, given to a window shown
  // without a callback, may add to it.
  EXPECT_EQ(finished, 1);
}

// ---- Settings ---------------------------------------------------------------

class Settings : public MenuFixture {
 protected:
  // Hides the fixture's Panel(name) inside these tests. InPanel and PanelText are unaffected,
  // because they are compiled in the base class and go on using the lookup by name.
  game::UI_Settings& Panel() { return *game::UI_Settings::Inst(); }
};

TEST_F(Settings, TheLanguageChangesThePanelAndTheMainScreenAtOnceAndIsKeptAfterAQuit) {
  // Starts from a known language, so that the change to English is a real one whatever language
  // the record began with.
  UseLanguage(0);
  OpenMenu("Settings");
  EXPECT_TRUE(Panel()._ch->active_self());
  EXPECT_FALSE(Panel()._en->active_self());
  ClearSaves();
  Tap("UI_Settings/En");
  EXPECT_EQ(save().LanguageSet, 1);
  EXPECT_EQ(PanelText("UI_Settings", "Label"), "Game Settings");
  EXPECT_EQ(PanelText("UI_Settings", "CloseDoll/Price"), Text(str::kSettingsDollShelf));
  EXPECT_TRUE(Panel()._en->active_self());
  EXPECT_FALSE(Panel()._ch->active_self());
  EXPECT_EQ(LabelText("Start/Menu/Record/Label"), "Records") << "the main screen too, at once";
  EXPECT_EQ(LabelText("Start/Start/Label"), Text(str::kStartButton));
  // A second tap on the language already chosen must leave it alone; the button selects and does
  // not toggle.
  Tap("UI_Settings/En");
  EXPECT_EQ(save().LanguageSet, 1);
  EXPECT_EQ(Saves(), 0) << "the choice waits for the next save";
  RestartGame();
  EXPECT_EQ(save().LanguageSet, 1) << "stored at quit, and it wins over the device language";
  EXPECT_EQ(LabelText("Start/Menu/Record/Label"), "Records");
}

TEST_F(Settings, TheShelfSwitchGoesBothWaysAndTheExchangeOpensWithNothingChosen) {
  game::GameMain::Inst->AddDoll(game::DollSave(1));
  // The doll went into the record directly and not through a purchase, so the shelf is told to
  // look again; child 0 is then there to be checked when the shelf comes back on.
  main().CheckCollect();
  OpenMenu("Settings");
  EXPECT_TRUE(Panel().collectBt->active_self()) << "a new record has the shelf on";
  ClearSaves();
  Tap("UI_Settings/CloseDoll");
  EXPECT_FALSE(save().IsCollectOpen);
  EXPECT_FALSE(Panel().collectBt->active_self());
  EXPECT_FALSE(main()._collect->active_self());
  Tap("UI_Settings/CloseDoll");
  EXPECT_TRUE(save().IsCollectOpen);
  EXPECT_TRUE(main()._collect->active_self());
  EXPECT_TRUE(main()._collect->child(0)->active_self());
  EXPECT_EQ(Saves(), 0);

  save().Ticket = 300;
  Tap("UI_Settings/Exchange");
  ASSERT_TRUE(game::BatchSell::Inst->node().active_self());
  // 300 tickets at 30 each allow 10 coins, but the choice still starts at 0, so answering Yes at
  // once would take nothing.
  EXPECT_EQ(game::BatchSell::Inst->max, 10);
  EXPECT_EQ(game::BatchSell::Inst->cur, 0);
  EXPECT_EQ(LabelText(std::string(menu_test::kExchange) + "/Pivot/Yes/Label"), Text(str::kYes));
}

TEST_F(Settings, TheVolumeSlidersSetTheVolumesWhichAreStoredAndAppliedAtTheNextStart) {
  OpenMenu("Settings");
  EXPECT_FLOAT_EQ(Panel()._bgmSlider->value(), 1) << "the stored volume";
  ClearSaves();
  // Drag the music knob to the track's middle, the effects knob to its start.
  for (const auto& [slider, share] : {std::pair{Panel()._bgmSlider.get(), 0.5F}, std::pair{Panel()._soundSlider.get(), 0.0F}}) {
    // The foreground sprite serves as the track: its left edge is half its width left of its
    // centre, and that local point is turned into world and then screen coordinates. The track's
    // width is then added to the screen x as it is, which holds only while one unit of width
    // covers one screen unit.
    const auto* track = slider->foreground.get();
    const engine::Vec2 left = engine::ui::WorldToScreen(track->node().LocalToWorld({-track->width / 2, 0, 0}));
    const engine::Vec2 at{left.x + track->width * share, left.y};
    // The drag starts 80 to the right of the target and ends on it, so the finger really moves and
    // the value is settled by where it lets go.
    driver_->Drag(0, {at.x + 80, at.y}, at, 6).Wait(2);
    Play();
  }
  // The music volume gets a small tolerance because it depends on the exact spot of the release;
  // the effects volume ends at the start of the track and must be exactly 0.
  EXPECT_NEAR(save().BGM_Volume, 0.5F, 0.01F);
  EXPECT_FLOAT_EQ(save().Sound_Volume, 0);
  ASSERT_NE(game::SoundManager::Inst, nullptr);
  EXPECT_NEAR(game::SoundManager::Inst->Bgm->volume, 0.5F, 0.01F);
  EXPECT_FLOAT_EQ(game::SoundManager::Inst->syncSound->volume, 0);
  EXPECT_EQ(Saves(), 0);
  // Nothing has been saved so far, so the volumes found after this call can only have come through
  // the save made on quitting.
  RestartGame();
  EXPECT_NEAR(game::SoundManager::Inst->Bgm->volume, 0.5F, 0.01F) << "applied at start";
  EXPECT_FLOAT_EQ(game::SoundManager::Inst->syncSound->volume, 0);
  OpenMenu("Settings");
  EXPECT_NEAR(Panel()._bgmSlider->value(), 0.5F, 0.01F);
}

}  // namespace

namespace {

// ---- Saves ------------------------------------------------------------------

class MenuSaves : public menu_test::MenuFixture {};

TEST_F(MenuSaves, BrowsingSavesNothingAndAQuitAtAnyMomentKeepsWhatWasBoughtAndUnlocked) {
  // Exactly what the test spends: 10 for the first doll and 50 for stage 2. The balance must
  // therefore be 0 in the store and after the restart.
  save().Ticket = 10 + 50;
  ClearSaves();
  for (const char* menu : {"Collect", "Stage", "Record", "Settings"}) {
    OpenMenu(menu);
    Tap(std::string(menu == std::string("Collect") ? "UI_Dolls" : menu == std::string("Stage") ? "UI_Stage"
                    : menu == std::string("Record")                                          ? "UI_Record"
                                                                                             : "UI_Settings") +
        "/Close");
  }
  EXPECT_EQ(Saves(), 0) << "opening and closing the panels";

  OpenMenu("Collect");
  TapOn(game::UI_Dolls::Inst()->_items.at(0)->node());
  Yes();
  // The large view covers the panel after a purchase, so it is put away before the panel's own
  // close button is tapped.
  Tap("Game/UIRoot/Panels/UI_Dolls/Hint/Dim");  // the new doll shown large, tapped away
  Tap("UI_Dolls/Close");
  OpenMenu("Stage");
  Tap("Game/UIRoot/Panels/UI_Stage/Scroll/Content/Grid/Stage2/Ticket");
  Yes();
  EXPECT_EQ(Saves(), 2) << "one for the doll, one for the stage";
  // Already in the store, before any quit: a crash now loses neither.
  const auto stored = nlohmann::json::parse(prefs().GetString("PlayerSaveJ").value_or("{}"));
  EXPECT_EQ(stored["dollSave"].size(), 1U);
  EXPECT_EQ(stored["dollSave"][0]["id"], 1);
  // Stage 1 belongs to a new record from the start, so one unlock makes the stored list 1 and 2,
  // in that order.
  EXPECT_EQ(stored["stageSave"], nlohmann::json::array({1, 2}));
  EXPECT_EQ(stored["Ticket"], 0);
  Tap("Game/UIRoot/Panels/UI_Stage/Scroll/Content/Grid/Stage2");
  Tap("UI_Stage/Close");
  OpenMenu("Settings");
  Tap("UI_Settings/En");
  Tap("UI_Settings/CloseDoll");
  EXPECT_EQ(Saves(), 2) << "choosing a stage and the settings wait for the next save";

  // The panel still open: the player quits.
  ClearSaves();
  // Quits with the settings panel open and with the stage, language and shelf choices not yet
  // saved. The purchases were stored earlier; these three are what the quit itself has to keep.
  RestartGame();
  EXPECT_TRUE(game::GameMain::Inst->OwnsDoll(1));
  EXPECT_TRUE(game::UI_Stage::IsUnlocked(2));
  EXPECT_EQ(save().Ticket, 0);
  EXPECT_EQ(save().CurrentStage, 2);
  EXPECT_EQ(save().LanguageSet, 1);
  EXPECT_FALSE(save().IsCollectOpen);
  EXPECT_FALSE(game::GameMain::Inst->FindDoll(1)->buy_date.empty()) << "the date of purchase is kept";
}

}  // namespace

namespace {

// ---- Stage unlock by video --------------------------------------------------

// The stand-in video service of the scene, in the mode a test picks.
class StageVideo : public menu_test::MenuFixture, public ::testing::WithParamInterface<game::AdVideoMode> {
 protected:
  // The settings must be in place before the base SetUp, because that is where the game is started
  // and its video service with it.
  void SetUp() override {
    game::GameSettings settings;
    settings.ad_video = GetParam();
    settings.ad_video_seconds = 2;
    game::SetCurrentSettings(settings);
    MenuFixture::SetUp();
  }
  // The reverse order of SetUp: the game goes down while its settings still stand, and only then
  // are the defaults put back, so the next test does not inherit this video mode.
  void TearDown() override {
    MenuFixture::TearDown();
    game::SetCurrentSettings({});
  }
  static std::string Cell(int stage) {
    return "Game/UIRoot/Panels/UI_Stage/Scroll/Content/Grid/Stage" + std::to_string(stage);
  }
};

TEST_P(StageVideo, OnlyAVideoWatchedToItsEndUnlocksTheStage) {
  const game::AdVideoMode mode = GetParam();
  save().Ticket = 77;
  // Stage 2 is unlocked in the record so that stage 3 is the next one in line; otherwise the gate
  // would refuse it whatever the video did.
  game::GameMain::Inst->_stageSaves.push_back(2);
  OpenMenu("Stage");
  ClearSaves();
  ClearHint();
  Tap(Cell(3) + "/Video");
  ASSERT_TRUE(ConfirmOpen());
  EXPECT_EQ(ConfirmText(), Text(str::kConfirmStageVideo));
  Yes();
  // Only these two modes put a video on the screen. Fail and Unavailable never show the panel,
  // though only Unavailable is expected to answer with the hint checked below.
  const bool plays = mode == game::AdVideoMode::Finish || mode == game::AdVideoMode::Skip;
  EXPECT_EQ(ActiveAt("Game/UIRoot/AdVideo/Panel"), plays) << "the video is on the screen";
  if (mode == game::AdVideoMode::Unavailable) {
    EXPECT_EQ(Hint(), Text(str::kNoVideoReady));
  } else if (mode == game::AdVideoMode::Skip) {
    // The player closes it early, with its Skip button.
    driver_->WaitSeconds(1.2F).Tap("Game/UIRoot/AdVideo/Panel/Skip").Wait(5);
    Play();
  } else {
    // SetUp made the video 2 seconds long, so 3 seconds run past its end. Fail comes this way too,
    // which gives a late unlock time to appear if there were one.
    driver_->WaitSeconds(3).Wait(5);  // the whole video, and its result
    Play();
  }
  const bool unlocked = mode == game::AdVideoMode::Finish;
  EXPECT_EQ(game::UI_Stage::IsUnlocked(3), unlocked);
  EXPECT_EQ(Saves(), unlocked ? 1 : 0);
  EXPECT_EQ(save().Ticket, 77) << "a video costs no tickets";
  EXPECT_EQ(save().CurrentStage, 1) << "unlocked is not chosen";
  if (unlocked) {
    EXPECT_EQ(Hint(), Text(str::kStageUnlockedByVideo));
    // Item 2 is stage 3, as items count from zero; an unlocked stage no longer offers its video
    // button.
    EXPECT_FALSE(game::UI_Stage::Inst()->_items[2]->node().Find("Video")->active_self());
  }
}

// Runs the test once for each of the four outcomes and names each run after its mode, so a failure
// in the log says which outcome broke.
INSTANTIATE_TEST_SUITE_P(EveryVideoOutcome, StageVideo,
                         ::testing::Values(game::AdVideoMode::Finish, game::AdVideoMode::Skip, game::AdVideoMode::Fail,
                                           game::AdVideoMode::Unavailable),
                         [](const auto& info) { return std::string(game::AdVideoModeName(info.param)); });

}  // namespace
