/*
 * Shows and changes the player's settings. Language, the collection switch and the volumes shown
 * come from the player's record, while reduced motion comes from the game settings and is stored
 * by its own call. Show redraws the whole panel from these sources, and the handlers change one
 * setting each and pass the effect on to the main screen or the sound manager.
 */
#include "game/screens/menus/ui_settings.h"

#include <algorithm>

#include "engine/log/log.h"
#include "game/app/game_settings.h"
#include "game/core/game_main.h"
#include "game/core/sound_manager.h"
#include "game/screens/main/ui_main.h"
#include "game/data/string_ids.h"
#include "game/screens/framework/transform_util.h"
#include "game/screens/menus/batch_sell.h"
#include "game/screens/menus/menu_text.h"

namespace game {

void UI_Settings::Show() {
  node().SetActive(true);
  PlayerSaveData* save = GameMain::saveData.get();
  // Without a record the mark stays off, the language counts as 0 and both volumes as full.
  TransformUtil::SetActive(collectBt.get(), save && save->IsCollectOpen);
  TransformUtil::SetLabel(node().Find("Label"), static_cast<std::uint16_t>(str::kSettingsTitle));
  TransformUtil::SetLabel(node().Find("CloseDoll/Price"), static_cast<std::uint16_t>(str::kSettingsDollShelf));
  TransformUtil::SetLabel(node().Find("Ch/Label"), static_cast<std::uint16_t>(str::kLanguageChinese));
  TransformUtil::SetLabel(node().Find("En/Label"), static_cast<std::uint16_t>(str::kLanguageEnglish));
  TransformUtil::SetLabel(node().Find("Exchange/Label"), static_cast<std::uint16_t>(str::kSettingsExchange));
  TransformUtil::SetLabel(node().Find("Music/Label"), static_cast<std::uint16_t>(str::kSettingsMusic));
  TransformUtil::SetLabel(node().Find("Sound/Label"), static_cast<std::uint16_t>(str::kSettingsSound));
  TransformUtil::SetLabel(node().Find("ReduceMotion/Price"), static_cast<std::uint16_t>(str::kSettingsReduceMotion));
  TransformUtil::SetActive(_reduceMotion.get(), CurrentSettings().reduce_motion);
  const std::int32_t language = save ? save->LanguageSet : 0;
  // The marks exclude each other: 0 lights _ch, 1 lights _en, and another value lights neither.
  TransformUtil::SetActive(_ch.get(), language == 0);
  TransformUtil::SetActive(_en.get(), language == 1);
  // The sliders show the stored volumes; putting them there is no change of volume.
  showing_ = true;
  if (engine::ui::Slider* s = _bgmSlider.get()) s->set_value(save ? save->BGM_Volume : 1.0F);
  if (engine::ui::Slider* s = _soundSlider.get()) s->set_value(save ? save->Sound_Volume : 1.0F);
  showing_ = false;
}

void UI_Settings::Close() { node().SetActive(false); }

// The button's node name picks the language, so renaming the Ch or En node in the scene breaks the
// choice; another name leaves the language as it was.
void UI_Settings::ClickLan(engine::Node* bt) {
  if (!bt || !GameMain::saveData) return;
  const std::int32_t before = GameMain::saveData->LanguageSet;
  if (bt->name() == "Ch") GameMain::saveData->LanguageSet = 0;
  else if (bt->name() == "En") GameMain::saveData->LanguageSet = 1;
  // Sets the panel's own labels and marks again, now under the chosen language.
  Show();
  // The main screen behind the panel is in view too: it follows at once.
  if (GameMain::saveData->LanguageSet != before && UI_Main::Inst) UI_Main::Inst->RefreshTexts();
}

void UI_Settings::SetCollectOpen() {
  if (!GameMain::saveData) return;
  GameMain::saveData->IsCollectOpen = !GameMain::saveData->IsCollectOpen;
  TransformUtil::SetActive(collectBt.get(), GameMain::saveData->IsCollectOpen);
  if (UI_Main::Inst) UI_Main::Inst->CheckCollect();
}

void UI_Settings::ChangeTicket(engine::Node* bt) {
  if (bt) TransformUtil::PlayerTweenScale(bt);
  // No callback is needed: BatchSell updates the main screen's points itself.
  if (BatchSell::Inst) BatchSell::Inst->Show(nullptr);
}

// Works on a copy and puts it back whole, so the other settings are kept. The change takes effect
// for this run before it is stored.
void UI_Settings::SetReduceMotion() {
  GameSettings settings = CurrentSettings();
  settings.reduce_motion = !settings.reduce_motion;
  // Read before the move below, after which settings should no longer be relied on.
  const bool on = settings.reduce_motion;
  SetCurrentSettings(std::move(settings));
  TransformUtil::SetActive(_reduceMotion.get(), on);
  std::string error;
  if (!StoreSetting("reduce-motion", on ? "on" : "off", &error))
    engine::log::Warning("the reduce-motion setting holds for this run only: " + error);
}

// Ignores values set by Show, and limits the player's to 0 to 1 before handing them to the sound
// manager.
void UI_Settings::OnBgmSlider() {
  if (showing_ || !SoundManager::Inst) return;
  if (engine::ui::Slider* s = _bgmSlider.get()) SoundManager::Inst->SetBgmVolume(std::clamp(s->value(), 0.0F, 1.0F));
}

void UI_Settings::OnSoundSlider() {
  if (showing_ || !SoundManager::Inst) return;
  if (engine::ui::Slider* s = _soundSlider.get())
    SoundManager::Inst->SetSoundVolume(std::clamp(s->value(), 0.0F, 1.0F));
}

}  // namespace game
