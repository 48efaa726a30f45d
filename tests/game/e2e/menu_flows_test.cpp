// What a player does on the menus, played with a scripted finger on the real
// game and looked at: every flow draws its screens with the software renderer
// (written to menu_shots/ as PNGs) and checks what their pixels show, once in
// Chinese and once in English.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.h"
#include "engine/text/number_format.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "game/data/string_ids.h"
#include "game/screens/menus/batch_sell.h"
#include "game/screens/menus/ui_dolls.h"
#include "game/screens/menus/ui_record.h"
#include "game/screens/menus/ui_stage.h"
#include "tests/game/screens/menus/menu_fixture.h"

namespace {

namespace str = game::str;
using menu_test::Around;
using menu_test::Box;
using menu_test::Count;
using menu_test::Differences;

// Each test runs twice, with parameter 0 for Chinese and 1 for English. The tests change the save
// directly to set up a case, act through taps and drags, then compare shots taken before and after
// inside small boxes, so that a failure points at one widget.
class MenuFlows : public menu_test::MenuFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // language would be set on a game that never started properly.
    if (HasFatalFailure()) return;
    UseLanguage(GetParam());
  }
  // The suffix keeps the pictures of the two language runs apart; without it the second run would
  // use the same names as the first.
  std::string Name(const std::string& what) const { return what + (GetParam() == 0 ? "_zh" : "_en"); }
  auto Shoot(const std::string& what) { return Shot(Name(what)); }

  // Cells count from zero while the tests' messages count dolls from one: doll 2 is Cell(1). An
  // index past the end throws instead of reading a wrong cell.
  game::DollItem& Cell(int index) { return *game::UI_Dolls::Inst()->_items.at(static_cast<std::size_t>(index)); }
  // Unlike Cell, this takes the stage number itself, starting at one: Stage(2) is item 1.
  game::StageItem& Stage(int n) { return *game::UI_Stage::Inst()->_items.at(static_cast<std::size_t>(n - 1)); }
  std::string StagePath(int n) { return "Game/UIRoot/Panels/UI_Stage/Scroll/Content/Grid/Stage" + std::to_string(n); }
  // The box a widget covers on the screen (at scale 1), shrunk by `inset`.
  static Box BoxOf(const engine::Node& node, float w, float h, int inset = 0) {
    const engine::Vec2 c = engine::ui::WorldToScreen(node.world_position());
    // Around takes half sizes, and the inset comes off each side. A 164 by 62 button with inset 6
    // gives half sizes 76 and 25, which leaves the button's edges out of the count.
    return Around(c, static_cast<int>(w / 2) - inset, static_cast<int>(h / 2) - inset);
  }
  static Box PicBox(const game::DollItem& cell) {
    return BoxOf(cell._pic->node(), cell._pic->width, cell._pic->height, 10);
  }
  Box TitleBox(std::string_view panel) { return BoxOf(*InPanel(panel, "Label"), 400, 60); }
};

TEST_P(MenuFlows, BuyADollAndBeRefusedWithTooFewTickets) {
  const auto dolls = game::DataTableManager::GetAllDoll();
  // This relies on the price table and the cells sharing one order, and on doll 3 costing more
  // than 9 tickets; a change to the prices can break the refusal below.
  save().Ticket = static_cast<std::int32_t>(dolls[1].Price) + 9;  // doll 2, then 9 left: short of doll 3
  OpenMenu("Collect");
  auto before = Shoot("collection_before");
  TapOn(Cell(1).node());
  ASSERT_TRUE(ConfirmOpen());
  Yes();
  EXPECT_EQ(save().Ticket, 9);
  auto large = Shoot("collection_bought_large");
  const auto& pic = *InPanel("UI_Dolls", "Hint/Pic")->GetComponent<engine::ui::Sprite>();
  driver_->Wait(30);  // the large view's pop-in
  Play();
  // Only this second shot is counted. The first one was taken before the pop-in had settled, when
  // the picture could still be short of its full size.
  large = Shoot("collection_bought_large");
  EXPECT_GT(Count(*large, BoxOf(pic.node(), pic.width, pic.height, 40), menu_test::Tinted), 8000)
      << "the new doll is shown large, in colour";
  Tap("Game/UIRoot/Panels/UI_Dolls/Hint/Dim");

  // Emptied first, so that the hint read below can only come from this tap.
  ClearHint();
  TapOn(Cell(2).node());
  // Too few tickets are noticed before any question is asked: the hint appears and the confirm
  // window stays shut.
  EXPECT_FALSE(ConfirmOpen());
  EXPECT_EQ(Hint(), Text(str::kNotEnoughTickets));
  EXPECT_EQ(save().Ticket, 9);
  auto after = Shoot("collection_refused");
  EXPECT_GT(Count(*before, PicBox(Cell(1)), menu_test::Black), 1500) << "doll 2 was a silhouette";
  EXPECT_LT(Count(*after, PicBox(Cell(1)), menu_test::Black), 100) << "and is not now";
  EXPECT_GT(Count(*after, PicBox(Cell(1)), menu_test::Tinted), 1500) << "it is in colour";
  // Both counts are needed for a silhouette: few colourful pixels alone would also fit an empty
  // cell, and many black ones alone could fit a dark doll.
  EXPECT_LT(Count(*after, PicBox(Cell(2)), menu_test::Colourful), 50) << "doll 3 stays black";
  EXPECT_GT(Count(*after, PicBox(Cell(2)), menu_test::Black), 1500);
}

TEST_P(MenuFlows, UnlockStageTwoByTicketsThenChooseItAndSeeTheBoardChange) {
  auto board_before = Shoot("main_stage1");
  save().Ticket = 50;
  OpenMenu("Stage");
  const engine::Node& ticket = *Stage(2).node().Find("Ticket");
  // The box is worked out while the price button is still there, and the same box is then used on
  // the shot where the button should be gone.
  const Box ticket_box = BoxOf(ticket, 164, 62, 6);
  auto locked = Shoot("stages_before");
  Tap(StagePath(2) + "/Ticket");
  Yes();
  EXPECT_TRUE(game::UI_Stage::IsUnlocked(2));
  // Starting from 50 and ending at 0 pins the price of stage 2 to exactly 50 tickets.
  EXPECT_EQ(save().Ticket, 0);
  auto unlocked = Shoot("stages_unlocked");
  EXPECT_GT(Count(*locked, ticket_box, menu_test::Colourful), 3000) << "the yellow price button was there";
  EXPECT_LT(Count(*unlocked, ticket_box, menu_test::Colourful), 300) << "and is gone once unlocked";

  Tap(StagePath(2));
  EXPECT_EQ(save().CurrentStage, 2);
  auto chosen = Shoot("stages_chosen");
  const auto& dot = *Stage(2).Dot;
  EXPECT_GT(Count(*chosen, BoxOf(dot, 40, 40), menu_test::Colourful), 200) << "the mark is on stage 2";
  Tap("UI_Stage/Close");
  Ticks(2);
  auto board_after = Shoot("main_stage2");
  // The board's picture and its pins: a good part of the playfield differs.
  const Box board{40, 160, 680, 620};
  // The box is 640 by 460 pixels, 294400 in all, so more than 58880 of them must differ. A changed
  // caption or a few moved pins would not be enough.
  EXPECT_GT(Differences(*board_before, *board_after, board), (640 * 460) / 5);
}

TEST_P(MenuFlows, UnlockStageThreeByAVideoAndGetNothingFromOneClosedEarly) {
  // Stage 2 is written straight into the unlocked list, so the test needs no tickets to get as far
  // as stage 3.
  game::GameMain::Inst->_stageSaves.push_back(2);
  OpenMenu("Stage");
  const Box video_box = BoxOf(*Stage(3).node().Find("Video"), 164, 62, 6);
  // Closed early with Skip: nothing.
  Tap(StagePath(3) + "/Video");
  Yes();
  // Long enough for the video to be on screen, but short of its end, so that Skip really cuts it
  // off.
  driver_->WaitSeconds(1.5F);
  Play();
  auto playing = Shoot("video_playing");
  EXPECT_TRUE(ActiveAt("Game/UIRoot/AdVideo/Panel"));
  Tap("Game/UIRoot/AdVideo/Panel/Skip", 10);
  auto skipped = Shoot("video_skipped");
  EXPECT_FALSE(game::UI_Stage::IsUnlocked(3));
  EXPECT_GT(Count(*skipped, video_box, menu_test::Colourful), 3000) << "the video button is still offered";
  EXPECT_GT(Differences(*playing, *skipped, video_box), 1000) << "the video covered the panel";
  // Watched to its end: unlocked.
  Tap(StagePath(3) + "/Video");
  Yes();
  driver_->WaitSeconds(7);
  Play();
  EXPECT_TRUE(game::UI_Stage::IsUnlocked(3));
  auto unlocked = Shoot("video_unlocked");
  EXPECT_LT(Count(*unlocked, video_box, menu_test::Colourful), 300) << "and the offer is gone";
  // Unlocking a stage does not choose it: the current stage is still the first.
  EXPECT_EQ(save().CurrentStage, 1);
}

TEST_P(MenuFlows, TheRecordsShowTheRoundsPlayed) {
  OpenMenu("Record");
  auto fresh = Shoot("records_fresh");
  Tap("UI_Record/Close");
  // A round: three points bet, a win of x4 on them, the round closed into tickets.
  save().Money = 100;
  Tap("Start/Start");
  for (int i = 0; i < 3; ++i) Tap("GamePanel/InsertPoint", 2);
  Tap("GamePanel/Stop");
  main().HitOn();       // what the lit lamp does when the ball enters it
  main().FinishRound();
  driver_->WaitSeconds(4);
  Play();
  // The prize window shows up only for some wins, so it is closed only when present, before the
  // panel's own Close is tapped.
  if (ActiveAt("Game/UIRoot/Common/BigPrice")) Tap("Game/UIRoot/Common/BigPrice/Pivot/Back");
  Tap("GamePanel/Close");
  Yes();
  const game::PlayerSaveData s = save();
  EXPECT_EQ(s.Record_CoinCount, 3);
  // The sum accepts whichever multiplier the win was counted under, and requires that it was
  // counted exactly once.
  EXPECT_EQ(s.Record_P2 + s.Record_P4 + s.Record_P6 + s.Record_P8 + s.Record_P10, 1);
  OpenMenu("Record");
  auto played = Shoot("records_played");
  const auto& rows = game::UI_Record::Inst()->_item;
  auto value = [&](int row) { return rows.at(static_cast<std::size_t>(row))->node().Find("Value"); };
  EXPECT_EQ(value(2)->GetComponent<engine::ui::Label>()->text(), "3");
  EXPECT_EQ(value(11)->GetComponent<engine::ui::Label>()->text(), std::to_string(s.Record_Ticket));
  for (int row : {0, 1, 2, 11}) {
    // With no tickets won the row reads the same as in the fresh shot, so no pixel would differ
    // and the check below would fail for no reason.
    if (row == 11 && s.Record_Ticket == 0) continue;
    EXPECT_GT(Differences(*fresh, *played, BoxOf(*value(row), 210, 50)), 30) << "row " << row + 1 << " changed";
  }
  // An untouched row serves as the control: it shows that the differences above come from the
  // figures and not from the whole panel being drawn differently.
  EXPECT_EQ(Differences(*fresh, *played, BoxOf(*value(9), 210, 50)), 0) << "the dolls row did not";
}

TEST_P(MenuFlows, ExchangeTicketsForCoins) {
  // A coin costs 30 tickets here, so 89 buy two and leave 29: 89 - 60 = 29, and the coins go from
  // 5 to 7.
  save().Ticket = 89;
  save().Money = 5;
  OpenMenu("Settings");
  Tap("UI_Settings/Exchange");
  auto* window = game::BatchSell::Inst;
  ASSERT_TRUE(window->node().ActiveInHierarchy());
  auto opened = Shoot("exchange_opened");
  const auto& fill = *window->_slider->foreground;
  const engine::Vec2 track = ScreenOf(window->_slider->node());
  // The finger goes 20 pixels past the track's right end, so the choice must stop at the most the
  // tickets allow, which is 2.
  driver_->Drag(0, {track.x - fill.width / 2, track.y}, {track.x + fill.width / 2 + 20, track.y}, 10).Wait(2);
  Play();
  EXPECT_EQ(window->cur, 2);
  auto chosen = Shoot("exchange_chosen");
  const Box right_end = Around({track.x + fill.width / 2 - 60, track.y}, 30, 6);
  EXPECT_LT(Count(*opened, right_end, menu_test::Colourful), 40) << "the track was empty";
  EXPECT_GT(Count(*chosen, right_end, menu_test::Colourful), 300) << "and is lit to its end";
  EXPECT_GT(Differences(*opened, *chosen, BoxOf(window->_coin->node(), 200, 50)), 30) << "the coins shown changed";
  Tap(std::string(menu_test::kExchange) + "/Pivot/Yes");
  EXPECT_EQ(save().Money, 7);
  EXPECT_EQ(save().Ticket, 29);
  EXPECT_EQ(LabelText(main()._money), "x7");
}

TEST_P(MenuFlows, SwitchTheLanguageAndSeeTheMainScreenAndEveryPanelChange) {
  const char* panels[] = {"Collect", "Stage", "Record", "Settings"};
  const char* names[] = {"UI_Dolls", "UI_Stage", "UI_Record", "UI_Settings"};
  auto main_before = Shoot("language_main_before");
  std::unique_ptr<engine::render::OffscreenTarget> before[4];
  // All the shots in the first language are taken before the switch and kept until the last loop,
  // which compares each panel with its own earlier picture.
  for (int i = 0; i < 4; ++i) {
    OpenMenu(panels[i]);
    before[i] = Shoot(std::string("language_before_") + names[i]);
    Tap(std::string(names[i]) + "/Close");
  }
  OpenMenu("Settings");
  Tap(GetParam() == 0 ? "UI_Settings/En" : "UI_Settings/Ch");
  // One minus the parameter is the other language: a run begun in Chinese (0) must end at 1, and
  // one begun in English at 0.
  EXPECT_EQ(save().LanguageSet, 1 - GetParam());
  auto switched = Shoot("language_switched");
  EXPECT_GT(Differences(*before[3], *switched, TitleBox("UI_Settings")), 200) << "the settings title";
  Tap("UI_Settings/Close");
  auto main_after = Shoot("language_main_after");
  const Box menu_captions{0, 1080, 720, 1130};
  EXPECT_GT(Differences(*main_before, *main_after, menu_captions), 400) << "the main screen's menu captions";
  EXPECT_GT(Differences(*main_before, *main_after, BoxOf(*main().node().Find("Start/Start/Label"), 290, 60)), 100)
      << "the start button";
  for (int i = 0; i < 4; ++i) {
    OpenMenu(panels[i]);
    auto after = Shoot(std::string("language_after_") + names[i]);
    EXPECT_GT(Differences(*before[i], *after, TitleBox(names[i])), 200) << names[i] << "'s title";
    Tap(std::string(names[i]) + "/Close");
  }
}

TEST_P(MenuFlows, SwitchTheDollShelfOffAndOn) {
  game::GameMain::Inst->AddDoll(game::DollSave(1));
  // The doll was put into the save directly rather than bought, so the shelf is brought up to date
  // by hand before its first doll is looked at.
  main().CheckCollect();
  const engine::Node& shelf_doll = *main()._collect->child(0);
  const Box doll_box = BoxOf(shelf_doll, 38, 38, 4);
  auto on = Shoot("shelf_on");
  EXPECT_GT(Count(*on, doll_box, menu_test::Colourful), 100) << "doll 1 stands on the shelf";
  OpenMenu("Settings");
  Tap("UI_Settings/CloseDoll");
  auto off_panel = Shoot("shelf_off_settings");
  Tap("UI_Settings/Close");
  auto off = Shoot("shelf_off");
  EXPECT_FALSE(main()._collect->active_self());
  EXPECT_GT(Differences(*on, *off, doll_box), 200) << "the doll is gone from the shelf";
  OpenMenu("Settings");
  Tap("UI_Settings/CloseDoll");
  Tap("UI_Settings/Close");
  Ticks(10);  // the panel's closing picture has gone
  auto back = Shoot("shelf_back");
  // Not a single pixel may differ, so anything still fading over the shelf would fail this; that
  // is why the ticks above are needed.
  EXPECT_EQ(Differences(*on, *back, doll_box), 0) << "and back as it was";
}

TEST_P(MenuFlows, ScrollTheCollectionToItsLastDoll) {
  OpenMenu("Collect");
  engine::ui::ScrollView& list = *game::UI_Dolls::Inst()->_scroll;
  auto top = Shoot("scroll_top");
  const engine::Vec2 centre = ScreenOf(list.node());
  // Two long upward drags with the finger, then the wheel the rest of the way.
  for (int i = 0; i < 2; ++i) {
    driver_->Drag(0, {centre.x, centre.y + 300}, {centre.x, centre.y - 300}, 12).WaitSeconds(2);
    Play();
  }
  EXPECT_GT(list.offset(), 400);
  driver_->Wheel(centre, -20).Wait(30);
  Play();
  // The wheel is turned well beyond what is left, so this also checks that the list stops at its
  // end instead of running past it.
  EXPECT_FLOAT_EQ(list.offset(), list.MaxOffset());
  auto bottom = Shoot("scroll_bottom");
  // Index 35 is the thirty-sixth cell, and its price is compared with the last row of the table,
  // so adding or removing a doll means changing this number.
  game::DollItem& last = Cell(35);
  EXPECT_TRUE(list.Contains(last.node().world_position())) << "the last doll is in view";
  EXPECT_GT(Count(*bottom, PicBox(last), menu_test::Black), 1500) << "its silhouette is drawn";
  EXPECT_EQ(last._price->text(), "x" + engine::text::FormatGrouped(game::DataTableManager::GetAllDoll().back().Price));
  // Outside the frame nothing moved: the strips just above and below it are
  // the same as before the scroll, though cells now pass behind them.
  engine::render::ClipRect frame;
  ASSERT_TRUE(list.ClipRectDesign(frame));
  // Design heights grow upwards from the middle of the screen, while picture rows grow downwards
  // from the top. A frame from -300 to 300 would cover rows 340 to 940, so its largest y gives the
  // top edge.
  const int top_edge = static_cast<int>(640 - frame.max.y), bottom_edge = static_cast<int>(640 - frame.min.y);
  EXPECT_EQ(Differences(*top, *bottom, Box{40, top_edge - 40, 680, top_edge - 1}), 0) << "above the frame";
  EXPECT_EQ(Differences(*top, *bottom, Box{40, bottom_edge + 1, 680, bottom_edge + 30}), 0) << "below the frame";
  EXPECT_GT(Differences(*top, *bottom, Box{40, top_edge + 10, 680, bottom_edge - 10}), 50000) << "inside, it did";

  // A tap on the last doll still finds it (the hit test follows the scroll).
  save().Ticket = 0;
  ClearHint();
  // With no tickets at all, reaching a doll not yet owned must bring the refusal; a tap that
  // missed would leave the hint empty.
  TapOn(last.node());
  EXPECT_EQ(Hint(), Text(str::kNotEnoughTickets));
}

// The names returned here end each test's full name, so one language can be picked with a filter.
// They must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuFlows, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? std::string("Chinese") : std::string("English"); });

}  // namespace
