#pragma once
// What a doll looks like, as a short list of choices the doll painter
// understands. The dolls of the built-in table (ids 1 to 36) have looks set
// by hand to match their names; every other id gets a look picked by a hash
// of the id, so a new doll always has its own picture.
#include <cstdint>

#include "tools/assetgen/geometry.h"

namespace assetgen {

// The main mass. kChibi and kBox have a separate head; the others are one
// body with the face on it.
enum class BodyKind {
  kChibi, kBox, kCup, kEgg, kRound, kWide, kStrawberry, kPeach, kPudding, kMacaron, kCupcake, kSundae,
  kBanana, kPuffer, kOcto, kGrapes,
};
enum class EarKind { kNone, kRound, kSmall, kMouse, kCat, kFox, kBunny, kFloppy, kSide, kPig, kPanel, kTufts };
enum class EyeKind { kShiny, kDot, kHappy, kSleepy, kBig, kOwl, kVisor };
enum class MouthKind { kNone, kSmile, kCat, kOpen, kTiny };
enum class SnoutKind { kNone, kMuzzle, kNose, kPig, kBeak, kBill, kCow };
enum class TailKind { kNone, kCurly, kBushy, kSquirrel, kRinged, kSpikes, kFluke, kKey, kStub };
enum class MarkKind { kNone, kBelly, kSpots, kMask, kStripes, kSeeds, kHatch, kPenguin, kFacePatch, kGrooves, kFluffy };
enum class TopKind {
  kNone, kTuft, kLeaf, kCalyx, kPineLeaves, kCaptainHat, kGradCap, kAntennae, kAntenna, kHelmet, kCherry, kMoon,
  kBow, kHorns, kFin, kSpout, kFlower,
};
enum class ExtraKind {
  kNone, kHoneyPot, kAcorn, kPebble, kMochi, kKoban, kSwimRing, kDonut, kGlasses, kSunglasses, kBellCollar,
  kScarf, kBowTie, kGear, kWhiskers, kHeart,
};
enum class ArmKind { kPaws, kWings, kFlippers, kNone, kWave };

struct DollLook {
  BodyKind body = BodyKind::kChibi;
  Color fur;     // main colour
  Color belly;   // patches, muzzle, inner ears
  Color accent;   // hats, scarves, held things
  Color pattern;  // spots, masks, stripes, tail rings
  EarKind ears = EarKind::kRound;
  EyeKind eyes = EyeKind::kShiny;
  MouthKind mouth = MouthKind::kSmile;
  SnoutKind snout = SnoutKind::kNone;
  TailKind tail = TailKind::kNone;
  MarkKind mark = MarkKind::kNone;
  TopKind top = TopKind::kNone;
  ExtraKind extra = ExtraKind::kNone;  // worn: collars, glasses, rings
  ExtraKind held = ExtraKind::kNone;   // carried in front of the tummy
  ArmKind arms = ArmKind::kPaws;
  bool feet = true;
  bool cheeks = true;
};

DollLook LookFor(std::uint32_t id);
// The look a hash of `id` picks (what LookFor gives for ids without a hand-set look).
DollLook HashedLook(std::uint32_t id);

}  // namespace assetgen
