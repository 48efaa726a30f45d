#pragma once
// Ids of the texts the game looks up in the string table (assets/json/string.json).
// Every id here has a Traditional Chinese and an English text; docs/string_ids.md
// lists both. "%a" in a text is a value the caller substitutes; texts that carry
// colour tags say so in docs/string_ids.md.
#include <cstdint>

namespace game::str {

// Records screen row titles, rows 1 to 12 in order.
// Records: total of the balances after each win.
inline constexpr std::uint32_t kRecordTotalPoints = 4001;
// Records: high score.
inline constexpr std::uint32_t kRecordHighScore = 4002;
// Records: points bet.
inline constexpr std::uint32_t kRecordPointsBet = 4003;
// Records: hits at x2.
inline constexpr std::uint32_t kRecordHitsX2 = 4004;
// Records: hits at x4.
inline constexpr std::uint32_t kRecordHitsX4 = 4005;
// Records: hits at x6.
inline constexpr std::uint32_t kRecordHitsX6 = 4006;
// Records: hits at x8.
inline constexpr std::uint32_t kRecordHitsX8 = 4007;
// Records: hits at x10.
inline constexpr std::uint32_t kRecordHitsX10 = 4008;
// Records: misses.
inline constexpr std::uint32_t kRecordMisses = 4009;
// Records: owned/total dolls.
inline constexpr std::uint32_t kRecordDollsCollected = 4010;
// Records: unlocked/total stages.
inline constexpr std::uint32_t kRecordStagesUnlocked = 4011;
// Records: tickets earned.
inline constexpr std::uint32_t kRecordTicketsEarned = 4012;

// Main menu captions and panel titles.
// Menu caption Record; records panel title.
inline constexpr std::uint32_t kMenuRecords = 4997;
// Menu caption Stage; stage panel title.
inline constexpr std::uint32_t kMenuStages = 4998;
// Menu caption Collect; collection title, then "  owned/total".
inline constexpr std::uint32_t kMenuCollection = 4999;
// Menu caption Settings.
inline constexpr std::uint32_t kMenuSettings = 5000;
// Settings panel title.
inline constexpr std::uint32_t kSettingsTitle = 5001;

// Doll collection.
// Caption under an owned doll.
inline constexpr std::uint32_t kDollOwned = 10001;
// Hint: too few tickets (doll or stage).
inline constexpr std::uint32_t kNotEnoughTickets = 10002;
// Confirm: buy this doll.
inline constexpr std::uint32_t kConfirmBuyDoll = 10003;
// Hint: doll bought, stage bought, tickets exchanged.
inline constexpr std::uint32_t kExchangeDone = 10004;

// Stage select, video offers, bonus target.
// Confirm: unlock the stage by video.
inline constexpr std::uint32_t kConfirmStageVideo = 10009;
// Hint: no video ready (stage unlock).
inline constexpr std::uint32_t kNoVideoReady = 10010;
// Confirm: video for coins; %a = the coloured amount.
inline constexpr std::uint32_t kConfirmCoinVideo = 10025;
// Hint: stage unlocked by video.
inline constexpr std::uint32_t kStageUnlockedByVideo = 10058;
// Hint: stage chosen.
inline constexpr std::uint32_t kStageChosen = 10059;
// Hint: video coins granted; %a = the coloured amount.
inline constexpr std::uint32_t kCoinVideoReward = 10075;
// Stage cell: video unlock button caption.
inline constexpr std::uint32_t kStageVideoButton = 10076;
// Hint: stage gated; %a = name of the stage before it.
inline constexpr std::uint32_t kStageGated = 10078;
// Confirm: unlock the stage with tickets; %a = price.
inline constexpr std::uint32_t kConfirmStageTickets = 10079;
// Bonus target prize popup caption.
inline constexpr std::uint32_t kBonusTargetPrize = 10080;

// Main screen round, overlay windows, exchange, offline reward.
// Payout preview, then " x" and the payout.
inline constexpr std::uint32_t kPayoutPreview = 10090;
// Large doll view, under the purchase date.
inline constexpr std::uint32_t kDollJoinedCaption = 10091;
// Settings: doll shelf switch caption.
inline constexpr std::uint32_t kSettingsDollShelf = 10092;
// Balance label, then a space and the points; exchange: tickets left.
inline constexpr std::uint32_t kBalance = 10094;
// Insert button caption.
inline constexpr std::uint32_t kBetButton = 10095;
// Hint: too few coins for a round; %a = cost.
inline constexpr std::uint32_t kNotEnoughCoins = 10096;
// Hint: round opened (after a yellow tag); %a = cost.
inline constexpr std::uint32_t kRoundOpened = 10097;
// Hint: Stop with nothing bet.
inline constexpr std::uint32_t kStopWithoutBet = 10098;
// Hint: balance ran out, round over.
inline constexpr std::uint32_t kRoundOver = 10099;
// Hint: insert with no round or no points.
inline constexpr std::uint32_t kNoPointsToBet = 10100;
// Stop button caption while the lamps spin.
inline constexpr std::uint32_t kStopButton = 10101;
// Bet label, then the bet directly.
inline constexpr std::uint32_t kBetLabel = 10102;
// Hint: bet above the cap, then the cap and "!!".
inline constexpr std::uint32_t kBetCapReached = 10103;
// Confirm: close the round into tickets.
inline constexpr std::uint32_t kConfirmCashOut = 10104;
// Hint after closing: "+" tickets, a space, this word.
inline constexpr std::uint32_t kTicketsUnit = 10105;
// Payout hint caption (ordinary hit).
inline constexpr std::uint32_t kHitCaption = 10106;
// Big payout hint caption.
inline constexpr std::uint32_t kBigWinCaption = 10107;
// Button that opens a round.
inline constexpr std::uint32_t kStartButton = 10108;
// Button that closes a round.
inline constexpr std::uint32_t kCashOutButton = 10109;
// Exchange window explanation (two lines).
inline constexpr std::uint32_t kExchangeTitle = 10110;
// Exchange window: beside the coins to receive.
inline constexpr std::uint32_t kExchangeCoins = 10111;
// Yes button (confirm and exchange windows).
inline constexpr std::uint32_t kYes = 10112;
// No button (confirm and exchange windows).
inline constexpr std::uint32_t kNo = 10113;
// Offline reward caption (two lines).
inline constexpr std::uint32_t kOfflineReward = 10114;

// Tutorial steps.
// Tutorial step 0.
inline constexpr std::uint32_t kTutorialStep0 = 10115;
// Tutorial step 1.
inline constexpr std::uint32_t kTutorialStep1 = 10116;
// Tutorial step 2.
inline constexpr std::uint32_t kTutorialStep2 = 10117;
// Tutorial step 3.
inline constexpr std::uint32_t kTutorialStep3 = 10118;
// Tutorial step 4.
inline constexpr std::uint32_t kTutorialStep4 = 10119;

// Game panel.
// Help button caption.
inline constexpr std::uint32_t kHelpButton = 10123;

// Settings panel captions beyond the doll shelf switch.
// Settings: Chinese language button.
inline constexpr std::uint32_t kLanguageChinese = 12100;
// Settings: English language button.
inline constexpr std::uint32_t kLanguageEnglish = 12101;
// Settings: ticket exchange button.
inline constexpr std::uint32_t kSettingsExchange = 12102;
// Settings: music volume slider.
inline constexpr std::uint32_t kSettingsMusic = 12103;
// Settings: effects volume slider.
inline constexpr std::uint32_t kSettingsSound = 12104;
// Update strip (while tables are downloaded from the resource server).
// Files arrived of files asked for: {0} and {1}.
inline constexpr std::uint32_t kUpdatingData = 12200;
// Before the update list has arrived.
inline constexpr std::uint32_t kCheckingForUpdates = 12201;

// Every id above, for checks that the table holds them all.
inline constexpr std::uint32_t kAllQuoted[] = {
    kRecordTotalPoints, kRecordHighScore, kRecordPointsBet, kRecordHitsX2, kRecordHitsX4,
    kRecordHitsX6, kRecordHitsX8, kRecordHitsX10, kRecordMisses, kRecordDollsCollected,
    kRecordStagesUnlocked, kRecordTicketsEarned, kMenuRecords, kMenuStages, kMenuCollection,
    kMenuSettings, kSettingsTitle, kDollOwned, kNotEnoughTickets, kConfirmBuyDoll, kExchangeDone,
    kConfirmStageVideo, kNoVideoReady, kConfirmCoinVideo, kStageUnlockedByVideo, kStageChosen,
    kCoinVideoReward, kStageVideoButton, kStageGated, kConfirmStageTickets, kBonusTargetPrize,
    kPayoutPreview, kDollJoinedCaption, kSettingsDollShelf, kBalance, kBetButton, kNotEnoughCoins,
    kRoundOpened, kStopWithoutBet, kRoundOver, kNoPointsToBet, kStopButton, kBetLabel,
    kBetCapReached, kConfirmCashOut, kTicketsUnit, kHitCaption, kBigWinCaption, kStartButton,
    kCashOutButton, kExchangeTitle, kExchangeCoins, kYes, kNo, kOfflineReward, kTutorialStep0,
    kTutorialStep1, kTutorialStep2, kTutorialStep3, kTutorialStep4, kHelpButton,
    kLanguageChinese, kLanguageEnglish, kSettingsExchange, kSettingsMusic, kSettingsSound,
    kUpdatingData, kCheckingForUpdates,
};

// Runs of ids that belong together.
// Records row i (from 0) shows kRecordTitleFirst + i.
inline constexpr std::uint32_t kRecordTitleFirst = 4001;
inline constexpr std::uint32_t kRecordTitleCount = 12;
// Tutorial step i (from 0) shows kTutorialFirst + i; the table holds five steps.
inline constexpr std::uint32_t kTutorialFirst = 10115;
inline constexpr std::uint32_t kTutorialStepCount = 5;

// Names and descriptions of the content tables. The effect table's stage records
// point at these (stage n: name kStageNameFirst + n - 1, description
// kStageDescriptionFirst + n - 1); the doll table's NameID and Descripts likewise
// (doll n: kDollNameFirst + n - 1, kDollDescriptionFirst + n - 1). The ranges
// leave room to grow up to the next hundred (stages) and thousand (dolls).
inline constexpr std::uint32_t kStageNameFirst = 6001;
inline constexpr std::uint32_t kStageDescriptionFirst = 6101;
inline constexpr std::uint32_t kStageCount = 8;
inline constexpr std::uint32_t kDollNameFirst = 7001;
inline constexpr std::uint32_t kDollDescriptionFirst = 8001;
inline constexpr std::uint32_t kDollCount = 36;

// Texts of the stand-in ads, the free-coin window, the offline reward window
// and the tutorial's controls (ids 12000 to 12099).
// Ad panel and banner tag.
inline constexpr std::uint32_t kAdTag = 12000;
// Ad video countdown caption; "%a" is the whole seconds left.
inline constexpr std::uint32_t kAdRewardIn = 12001;
// Ad video close button.
inline constexpr std::uint32_t kAdSkip = 12002;
// The stand-in banner's advert.
inline constexpr std::uint32_t kAdBannerText = 12003;
// Free-coin window title.
inline constexpr std::uint32_t kFreeCoinsTitle = 12004;
// Free-coin window: caption over the countdown.
inline constexpr std::uint32_t kFreeCoinNextIn = 12005;
// Free-coin window: the video button.
inline constexpr std::uint32_t kFreeCoinVideoButton = 12006;
// Offline reward window: its close button.
inline constexpr std::uint32_t kOfflineCollect = 12007;
// Tutorial title.
inline constexpr std::uint32_t kTutorialTitle = 12008;
// Tutorial: how to go on to the next step.
inline constexpr std::uint32_t kTutorialTapToGoOn = 12009;
// Tutorial: the close button of the last step.
inline constexpr std::uint32_t kTutorialDone = 12010;

// Tutorial's last step: the desktop keys (12300-12399 are the keys' and screens' texts).
inline constexpr std::uint32_t kTutorialKeys = 12300;
// What leads on from a tutorial step where there are keys as well as a screen to tap.
inline constexpr std::uint32_t kTutorialKeyOrTap = 12301;

// Feedback on the main screen and the settings (12400-12499).
// The cue over a lost bet.
inline constexpr std::uint32_t kMissCue = 12400;
// Settings: the switch for calm motion.
inline constexpr std::uint32_t kSettingsReduceMotion = 12402;
// Hints when the mute key switches the sound off and on again.
inline constexpr std::uint32_t kSoundMuted = 12403;
inline constexpr std::uint32_t kSoundUnmuted = 12404;

inline constexpr std::uint32_t kFeedbackTexts[] = {kMissCue, kSettingsReduceMotion, kSoundMuted, kSoundUnmuted};

// Texts the game once wrote as literals in one language (12500-12599).
// Free-coin window: hint when the free coin arrives.
inline constexpr std::uint32_t kFreeCoinGift = 12500;
// Free-coin window: confirm watching a video for coins.
inline constexpr std::uint32_t kFreeCoinVideoQuestion = 12501;
// Free-coin window: hint when no video could be shown.
inline constexpr std::uint32_t kFreeCoinNoVideo = 12502;
// Free-coin window: hint after the video paid.
inline constexpr std::uint32_t kFreeCoinVideoReward = 12503;
// Back key on the main screen: confirm quitting.
inline constexpr std::uint32_t kConfirmExitGame = 12504;
// Main screen high score, followed by the grouped score.
inline constexpr std::uint32_t kHighScoreCaption = 12505;
// Main screen video offer: hint when no video is ready.
inline constexpr std::uint32_t kAdFailed = 12506;
// After the payout preview's figure: what the figure counts.
inline constexpr std::uint32_t kPointsUnit = 12507;
// The same after a figure of 1.
inline constexpr std::uint32_t kPointUnit = 12508;

inline constexpr std::uint32_t kCoinLoopTexts[] = {
    kAdTag, kAdRewardIn, kAdSkip, kAdBannerText, kFreeCoinsTitle, kFreeCoinNextIn,
    kFreeCoinVideoButton, kOfflineCollect, kTutorialTitle, kTutorialTapToGoOn, kTutorialDone, kTutorialKeys, kTutorialKeyOrTap,
};

inline constexpr std::uint32_t kOnceLiteralTexts[] = {
    kFreeCoinGift, kFreeCoinVideoQuestion, kFreeCoinNoVideo, kFreeCoinVideoReward,
    kConfirmExitGame, kHighScoreCaption, kAdFailed, kPointsUnit, kPointUnit,
};

}  // namespace game::str
