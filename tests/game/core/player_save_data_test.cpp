/*
 * Checks defaults of a record built from nothing; loading also falls back to such values for
 * members that the stored text lacks.
 */
#include <gtest/gtest.h>

#include "game/core/player_save_data.h"

TEST(PlayerSaveData, NewRecordHasFirstRunValues) {
  game::PlayerSaveData d;
  EXPECT_EQ(d.Money, 50);
  EXPECT_EQ(d.Ticket, 0);
  EXPECT_EQ(d.CurrentStage, 1);
  EXPECT_TRUE(d.FirstLogin);
  EXPECT_TRUE(d.FirstPlay);
  EXPECT_TRUE(d.IsCollectOpen);
  EXPECT_FLOAT_EQ(d.Sound_Volume, 1.0F);
  EXPECT_FLOAT_EQ(d.BGM_Volume, 1.0F);
  EXPECT_EQ(d.StatusTag, "- - - -");
  EXPECT_TRUE(d.dollSave.empty());
  EXPECT_TRUE(d.stageSave.empty());
}
