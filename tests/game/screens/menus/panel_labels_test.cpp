// Every label a player can see on the menus, in both languages: none is
// empty, none shows a bare string id instead of its text, and none needs
// more room than its box (measured with the game's font, laid out as the
// renderer lays it out). The panels are shown in their fullest states:
// long numbers, owned and unowned dolls, locked and open stages, the large
// doll view, the exchange window, every question and hint they can raise.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/text_measure.h"
#include "engine/ui/label.h"
#include "game/data/string_ids.h"
#include "game/screens/menus/batch_sell.h"
#include "game/screens/menus/menu_text.h"
#include "game/screens/menus/ui_dolls.h"
#include "game/screens/menus/ui_stage.h"
#include "tests/game/screens/menus/menu_fixture.h"

namespace {

namespace str = game::str;

class PanelLabels : public menu_test::MenuFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Problems of every label active under `root`, each "screen: path: what".
  void Check(const std::string& screen, const engine::Node* root) {
    ASSERT_NE(root, nullptr) << screen;
    std::vector<engine::ui::Label*> labels;
    root->GetComponentsInChildren<engine::ui::Label>(labels);
    for (const engine::ui::Label* label : labels) {
      if (!label->IsActiveAndEnabled()) continue;
      ++checked_;
      const std::string where = fmt::format("{} [{}]: {}", screen, GetParam() == 0 ? "zh" : "en", label->node().Path());
      const std::string plain = label->PlainText();
      if (plain.empty()) {
        problems_.push_back(where + ": empty");
        continue;
      }
      bool digits = true;
      for (char c : plain) digits = digits && std::isdigit(static_cast<unsigned char>(c));
      if (digits && plain.size() >= 4 && !game::DataTableManager::GetTableString(std::stoul(plain)).empty())
        problems_.push_back(where + ": shows the string id " + plain);
      engine::render::DrawList list;
      label->CollectDraw(list);
      if (list.items().empty()) continue;  // faded out this instant
      const engine::render::TextItem& item = list.items()[0].text;
      const auto extent = engine::render::MeasureText(item);
      ASSERT_TRUE(extent) << "no usable font to measure with";
      if (item.box.x > 0 && extent->size.x > item.box.x + 0.5F)
        problems_.push_back(fmt::format("{}: \"{}\" is {:.0f} px wide in a {:.0f} px box", where, plain,
                                        extent->size.x, item.box.x));
      if (item.box.y > 0 && extent->size.y > item.box.y + 0.5F)
        problems_.push_back(fmt::format("{}: \"{}\" takes {} lines, {:.0f} px, in a {:.0f} px box", where, plain,
                                        extent->lines, extent->size.y, item.box.y));
    }
  }
  void CheckPanel(const std::string& name) { Check(name, Panel(name)); }
  void CheckOverlay(const std::string& screen) { Check(screen, scene().Find("Game/UIRoot/Common")); }
  // A hint or a question, shown and checked, then put away.
  void CheckHint(const std::string& text) {
    game::menus::FloatHint(text);
    CheckOverlay("hint \"" + text + "\"");
  }
  void CheckQuestion(const std::string& text) {
    game::menus::Confirm(text, nullptr);
    CheckOverlay("question \"" + text + "\"");
    game::UI_Common::Inst->ClickNo();
  }

  std::vector<std::string> problems_;
  int checked_ = 0;
};

TEST_P(PanelLabels, EveryVisibleLabelHasItsTextAndFitsItsBox) {
  UseLanguage(GetParam());
  // Numbers as long as a keen player's.
  save().Ticket = 1'234'567;
  save().Money = 99'999;
  save().Record_Score = 99'999;
  save().Record_TotalMoney = 2'000'000'000LL;
  save().Record_CoinCount = 123'456'789LL;
  save().Record_P2 = save().Record_P4 = save().Record_P6 = save().Record_P8 = save().Record_P10 = 1'000'000;
  save().Record_P0 = 2'000'000;
  save().Record_Ticket = 9'999'999;
  for (std::uint16_t id = 1; id <= 18; ++id) {
    game::DollSave doll(id);
    doll.buy_date = "2026/12/24 下午 10:04:48";
    game::GameMain::Inst->AddDoll(doll);
  }
  game::GameMain::Inst->_stageSaves = {1, 2, 3};
  main().UpdateAllPoints();
  main().UpdatePercent();
  Check("main screen", main().node().Find("Start"));
  Check("main screen", main().node().Find("Top"));

  OpenMenu("Collect");
  CheckPanel("UI_Dolls");
  // The large view of a doll owned earlier (date and caption), and of the priciest doll.
  for (const auto& doll : {game::DataTableManager::GetAllDoll().front(), game::DataTableManager::GetAllDoll().back()}) {
    game::UI_Dolls::Inst()->ShowDollHint(doll, "2026/12/24 下午 10:04:48 \n" + Text(str::kDollJoinedCaption));
    CheckPanel("UI_Dolls");
  }
  game::UI_Dolls::Inst()->CloseHint();
  CheckQuestion(Text(str::kConfirmBuyDoll));
  CheckHint(Text(str::kNotEnoughTickets));
  CheckHint("[FFFF00]" + Text(str::kExchangeDone));
  Tap("UI_Dolls/Close");

  OpenMenu("Stage");
  CheckPanel("UI_Stage");
  CheckQuestion(Text(str::kConfirmStageVideo));
  CheckQuestion(game::menus::ReplaceA(Text(str::kConfirmStageTickets), "6,000"));
  for (std::uint32_t n = 1; n < 8; ++n)
    CheckHint(game::menus::ReplaceA(Text(str::kStageGated), Text(game::DataTableManager::GetEffData(n).ParmC)));
  for (const auto id : {str::kStageUnlockedByVideo, str::kStageChosen, str::kNoVideoReady}) CheckHint(Text(id));
  Tap("UI_Stage/Close");

  OpenMenu("Record");
  CheckPanel("UI_Record");
  Tap("UI_Record/Close");

  OpenMenu("Settings");
  CheckPanel("UI_Settings");
  Tap("UI_Settings/Exchange");
  game::BatchSell::Inst->_slider->set_value(1);
  Check("exchange", scene().Find(menu_test::kExchange));
  Tap(std::string(menu_test::kExchange) + "/Pivot/No");

  EXPECT_GT(checked_, 150) << "the panels' labels were looked at";
  std::string all;
  for (const auto& p : problems_) all += p + "\n";
  EXPECT_TRUE(problems_.empty()) << all;
}

// The check itself finds each kind of fault it is there for.
TEST_P(PanelLabels, FindsAnEmptyTextABareIdAndATextTooBigForItsBox) {
  UseLanguage(GetParam());
  OpenMenu("Settings");
  auto label = [&](const char* path) { return InPanel("UI_Settings", path)->GetComponent<engine::ui::Label>(); };
  label("Label")->set_text("");
  label("CloseDoll/Price")->set_text("10092");
  engine::ui::Label* music = label("Music/Label");
  music->shrinkToFit = false;
  music->set_text("A caption far too long for the row it was given to sit in, in any language at all");
  CheckPanel("UI_Settings");
  ASSERT_EQ(problems_.size(), 3U);
  EXPECT_NE(problems_[0].find("UI_Settings/Label: empty"), std::string::npos) << problems_[0];
  EXPECT_NE(problems_[1].find("shows the string id 10092"), std::string::npos) << problems_[1];
  EXPECT_NE(problems_[2].find("lines"), std::string::npos) << problems_[2];
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PanelLabels, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? std::string("Chinese") : std::string("English"); });

}  // namespace
