// What happens to points when the game quits or a round is closed mid-flight.
#include <gtest/gtest.h>

#include "game/core/machine/light_manager.h"
#include "game/core/save_load_data.h"
#include "tests/game/machine/machine_fixture.h"

namespace {

class QuitAndClose : public machine_test::MachineFixture {};

TEST_F(QuitAndClose, QuittingTurnsTheOpenRoundsPointsIntoTicketsWithoutBonus) {
  const struct {
    int stage, points, tickets;
  } cases[] = {{1, 7, 7}, {7, 7, 7} /* x1.5 stage: no bonus at quit */, {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    UseStage(c.stage);
    OpenRound();
    main().curPoint = c.points;
    const int tickets = save().Ticket;
    const int earned = save().Record_Ticket;
    StopGame();  // the quit path saves
    const game::PlayerSaveData stored = game::SaveLoadData::LoadDataJ();
    EXPECT_EQ(stored.Ticket, tickets + c.tickets);
    EXPECT_EQ(stored.Record_Ticket, earned) << "quitting earns no record tickets";
    StartGame();
  }
}

TEST_F(QuitAndClose, ClosingARoundEndsTheBetOfABallStillInPlay) {
  OpenRound();
  Bet(2);
  main().ClickStop();
  ASSERT_TRUE(main().StopAlready);
  main().ConfirmClose();
  EXPECT_EQ(main().passPoint, 0);
  EXPECT_FALSE(main().StopAlready);
  for (const auto& lamp : main().lightManager->_lightTriggers) EXPECT_FALSE(lamp->IsTriggerable);
  // The next round's first bet spins the lamps again.
  OpenRound();
  Bet(1);
  EXPECT_TRUE(main().lightManager->StartRan);
}

}  // namespace
