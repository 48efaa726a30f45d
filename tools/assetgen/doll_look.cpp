/*
 * Maps a doll id to the DollLook that the painter draws from. LookFor returns a hand-set look for
 * ids 1 to 36 and passes any other id to HashedLook, which draws its choices from a generator
 * seeded by the id alone, so an id keeps its look from run to run. Both build on Base, which sets
 * the body and colours and leaves the remaining fields at the defaults in DollLook.
 */
#include "tools/assetgen/doll_look.h"

#include "tools/assetgen/hash.h"
#include "tools/assetgen/palette.h"

namespace assetgen {
namespace {

using namespace palette;

// The pattern colour starts as a copy of the accent, so spots, masks and rings match the accent
// unless the caller sets pattern afterwards, as HashedLook and case 27 do.
DollLook Base(BodyKind body, Color fur, Color belly, Color accent) {
  DollLook l;
  l.body = body;
  l.fur = fur;
  l.belly = belly;
  l.accent = accent;
  l.pattern = accent;
  return l;
}

}  // namespace

// Picks from a narrower range than the hand-set looks: three bodies, two kinds of arms, and feet
// and cheeks left on. The choices come off one random stream in source order, so adding, removing
// or moving a draw changes what the later draws give for every hashed id.
DollLook HashedLook(std::uint32_t id) {
  // Widening to 64 bits before the shift keeps the high bits of large ids: 4096 shifted by 20 is
  // 2^32, which would be 0 in 32 bits. The id lands above the constant's 16 bits, so id 1 gives
  // 0x10D011 and no two ids feed the same value to Mix64.
  Rng rng(Mix64(0xD011ull ^ (static_cast<std::uint64_t>(id) << 20)));
  const float hue = rng.Unit();
  // One draw per statement: the order function arguments are evaluated in
  // differs between compilers, and the looks must not.
  const float saturation = rng.Range(0.3f, 0.6f);
  const float value = rng.Range(0.85f, 0.98f);
  const Color fur = Hsv(hue, saturation, value);
  const bool chibi = rng.Chance(0.7f);
  // Drawn even when chibi is true and the result goes unused, so the draws after it keep their
  // place in the stream.
  const bool egg = rng.Chance(0.5f);
  const float accent_turn = rng.Range(0.35f, 0.65f);
  // The accent hue is offset from the fur's by 0.35 to 0.65 to make it contrast. The sum is not
  // wrapped here: a hue of 0.8 and a turn of 0.5 pass 1.3 to Hsv.
  DollLook l = Base(chibi ? BodyKind::kChibi : (egg ? BodyKind::kEgg : BodyKind::kRound), fur, Lighten(fur, 0.6f),
                    Hsv(hue + accent_turn, 0.65f, 0.95f));
  // Here and in the tables below, the second argument to Int equals the number of entries, 9 for
  // the ears, so it has to change together with the list.
  const EarKind ears[] = {EarKind::kRound, EarKind::kSmall, EarKind::kMouse, EarKind::kCat, EarKind::kFox,
                          EarKind::kBunny, EarKind::kFloppy, EarKind::kSide, EarKind::kNone};
  l.ears = ears[rng.Int(0, 9)];
  const EyeKind eyes[] = {EyeKind::kShiny, EyeKind::kDot, EyeKind::kHappy, EyeKind::kSleepy, EyeKind::kBig};
  l.eyes = eyes[rng.Int(0, 5)];
  const MouthKind mouths[] = {MouthKind::kSmile, MouthKind::kCat, MouthKind::kOpen, MouthKind::kTiny};
  l.mouth = mouths[rng.Int(0, 4)];
  // A repeated entry gives a choice more weight: kNone fills two of these four slots. The marks,
  // tops and extras below do the same with kBelly or kNone.
  const SnoutKind snouts[] = {SnoutKind::kNone, SnoutKind::kNone, SnoutKind::kMuzzle, SnoutKind::kNose};
  l.snout = snouts[rng.Int(0, 4)];
  const TailKind tails[] = {TailKind::kNone, TailKind::kStub, TailKind::kBushy, TailKind::kCurly};
  l.tail = tails[rng.Int(0, 4)];
  const MarkKind marks[] = {MarkKind::kNone, MarkKind::kBelly, MarkKind::kBelly, MarkKind::kSpots, MarkKind::kFacePatch};
  l.mark = marks[rng.Int(0, 5)];
  // Replaces the accent copy made by Base with a tint of the fur, so the markings are a paler
  // shade of the body and not the contrasting accent colour.
  l.pattern = Lighten(fur, 0.45f);
  const TopKind tops[] = {TopKind::kNone, TopKind::kBow, TopKind::kLeaf, TopKind::kTuft, TopKind::kFlower, TopKind::kNone};
  l.top = tops[rng.Int(0, 6)];
  const ExtraKind extras[] = {ExtraKind::kNone, ExtraKind::kScarf, ExtraKind::kBowTie, ExtraKind::kNone};
  l.extra = extras[rng.Int(0, 4)];
  if (rng.Chance(0.25f)) l.held = ExtraKind::kHeart;
  l.arms = rng.Chance(0.2f) ? ArmKind::kWave : ArmKind::kPaws;
  return l;
}

// Each case assigns the whole look from Base first, which resets all the fields, so lines that set
// single fields must come after it. Earless dolls have to say kNone, because ears default to
// kRound. The sprite name plays no part: a record with ID 5 gets the look of case 5 whatever its
// Art2D says.
DollLook LookFor(std::uint32_t id) {
  DollLook l;
  switch (id) {
    case 1:  // Peep the Chick
      l = Base(BodyKind::kEgg, Hex(0xFFE066), Hex(0xFFF4B8), kOrange);
      // The beak takes the place of a mouth. Each hand-set look with a beak, bill or cow snout
      // sets mouth to kNone, since the default kSmile would otherwise stay.
      l.ears = EarKind::kNone; l.snout = SnoutKind::kBeak; l.mouth = MouthKind::kNone; l.top = TopKind::kTuft;
      l.arms = ArmKind::kWings;
      return l;
    case 2:  // Pinky Piglet
      l = Base(BodyKind::kChibi, Hex(0xFFB3C8), Hex(0xFFD9E3), Hex(0xFF7FA4));
      l.ears = EarKind::kPig; l.snout = SnoutKind::kPig; l.mouth = MouthKind::kSmile; l.tail = TailKind::kCurly;
      l.eyes = EyeKind::kDot;
      return l;
    case 3:  // Cotton Lamb
      l = Base(BodyKind::kChibi, Hex(0xFFFDF6), Hex(0xF9DCC8), Hex(0x8EC9FF));
      l.ears = EarKind::kSide; l.mark = MarkKind::kFluffy; l.eyes = EyeKind::kHappy; l.mouth = MouthKind::kCat;
      l.extra = ExtraKind::kBowTie;
      return l;
    case 4:  // Patches the Cow
      // The dark accent 0x3A3346 also becomes the spot colour, through the copy Base makes in
      // pattern, so changing it here changes both.
      l = Base(BodyKind::kChibi, Hex(0xFFFFFF), Hex(0xFFC2CF), Hex(0x3A3346));
      l.ears = EarKind::kSide; l.snout = SnoutKind::kCow; l.mouth = MouthKind::kNone; l.mark = MarkKind::kSpots;
      l.top = TopKind::kHorns; l.extra = ExtraKind::kBellCollar;
      return l;
    case 5:  // Quackers
      l = Base(BodyKind::kEgg, Hex(0xFFCF3A), Hex(0xFFE98A), Hex(0xFF4B5C));
      l.ears = EarKind::kNone; l.snout = SnoutKind::kBill; l.mouth = MouthKind::kNone; l.arms = ArmKind::kWings;
      l.extra = ExtraKind::kSwimRing; l.feet = false;
      return l;
    case 6:  // Floppy Bunny
      l = Base(BodyKind::kChibi, Hex(0xF1E6FF), Hex(0xFFD0E4), Hex(0xB79CFF));
      l.ears = EarKind::kFloppy; l.eyes = EyeKind::kSleepy; l.mouth = MouthKind::kCat; l.tail = TailKind::kStub;
      l.snout = SnoutKind::kNose;
      return l;
    case 7:  // Berry Belle
      l = Base(BodyKind::kStrawberry, Hex(0xFF4D6A), Hex(0xFFE9A8), Hex(0x4CC463));
      l.ears = EarKind::kNone; l.mark = MarkKind::kSeeds; l.top = TopKind::kCalyx; l.mouth = MouthKind::kOpen;
      return l;
    case 8:  // Captain Banana
      l = Base(BodyKind::kBanana, Hex(0xFFE15A), Hex(0xFFF3B0), Hex(0x2F4A9A));
      l.ears = EarKind::kNone; l.top = TopKind::kCaptainHat; l.mouth = MouthKind::kOpen; l.arms = ArmKind::kWave;
      return l;
    case 9:  // Cool Pineapple
      l = Base(BodyKind::kEgg, Hex(0xFFB83A), Hex(0xFFD77A), Hex(0x3FBF5A));
      l.ears = EarKind::kNone; l.mark = MarkKind::kHatch; l.top = TopKind::kPineLeaves; l.extra = ExtraKind::kSunglasses;
      // Cheeks are on by default. The three looks that turn them off are this one with sunglasses,
      // case 16 with glasses and case 31 with a visor.
      l.mouth = MouthKind::kSmile; l.cheeks = false;
      return l;
    case 10:  // Chubby Melon
      l = Base(BodyKind::kRound, Hex(0x5ACB5A), Hex(0xB8F0A0), Hex(0x2E8A3A));
      l.ears = EarKind::kNone; l.mark = MarkKind::kStripes; l.top = TopKind::kLeaf; l.mouth = MouthKind::kOpen;
      l.eyes = EyeKind::kHappy;
      return l;
    case 11:  // Grape Trio
      l = Base(BodyKind::kGrapes, Hex(0x9B6BE8), Hex(0xD9C4FF), Hex(0x5FBF5A));
      l.ears = EarKind::kNone; l.top = TopKind::kLeaf; l.arms = ArmKind::kNone; l.feet = false;
      return l;
    case 12:  // Baby Peach
      l = Base(BodyKind::kPeach, Hex(0xFFB48F), Hex(0xFFE0CC), Hex(0x6CCB5F));
      l.ears = EarKind::kNone; l.top = TopKind::kLeaf; l.eyes = EyeKind::kShiny; l.mouth = MouthKind::kTiny;
      return l;
    case 13:  // Honey Bear
      l = Base(BodyKind::kChibi, Hex(0xD99A52), Hex(0xF6DCB4), Hex(0xFFB020));
      l.ears = EarKind::kRound; l.snout = SnoutKind::kMuzzle; l.mark = MarkKind::kBelly; l.held = ExtraKind::kHoneyPot;
      return l;
    case 14:  // Tangerine Fox
      l = Base(BodyKind::kChibi, Hex(0xFF8A3D), Hex(0xFFF4E6), Hex(0x3A2A3A));
      l.ears = EarKind::kFox; l.mark = MarkKind::kFacePatch; l.tail = TailKind::kBushy; l.snout = SnoutKind::kNose;
      l.mouth = MouthKind::kCat; l.eyes = EyeKind::kHappy;
      return l;
    case 15:  // Chestnut Squirrel
      l = Base(BodyKind::kChibi, Hex(0xB8764A), Hex(0xF4D6B0), Hex(0x8A5A2A));
      l.ears = EarKind::kSmall; l.tail = TailKind::kSquirrel; l.mark = MarkKind::kBelly; l.held = ExtraKind::kAcorn;
      l.snout = SnoutKind::kNose; l.mouth = MouthKind::kOpen;
      return l;
    case 16:  // Professor Owl
      l = Base(BodyKind::kEgg, Hex(0xA8784E), Hex(0xF0D8B0), Hex(0x2A2438));
      l.ears = EarKind::kTufts; l.eyes = EyeKind::kOwl; l.snout = SnoutKind::kBeak; l.mouth = MouthKind::kNone;
      l.top = TopKind::kGradCap; l.extra = ExtraKind::kGlasses; l.arms = ArmKind::kWings; l.mark = MarkKind::kBelly;
      l.cheeks = false;
      return l;
    case 17:  // Prickles
      l = Base(BodyKind::kRound, Hex(0x9A6A4A), Hex(0xF8DEC0), Hex(0xFF7FB6));
      l.ears = EarKind::kSmall; l.tail = TailKind::kSpikes; l.mark = MarkKind::kFacePatch; l.snout = SnoutKind::kNose;
      l.eyes = EyeKind::kDot; l.held = ExtraKind::kHeart;
      return l;
    case 18:  // Bandit Raccoon
      // The mask and the tail rings get no colour of their own here: pattern is still the accent,
      // 0x3A3A4E.
      l = Base(BodyKind::kChibi, Hex(0x9EA0B4), Hex(0xF2F2F8), Hex(0x3A3A4E));
      l.ears = EarKind::kRound; l.mark = MarkKind::kMask; l.tail = TailKind::kRinged; l.snout = SnoutKind::kNose;
      l.mouth = MouthKind::kOpen;
      return l;
    case 19:  // Pudding Kitty
      l = Base(BodyKind::kPudding, Hex(0xFFE08A), Hex(0xB8682A), Hex(0xFF4B5C));
      l.ears = EarKind::kCat; l.mouth = MouthKind::kCat; l.top = TopKind::kCherry; l.arms = ArmKind::kNone;
      l.feet = false; l.eyes = EyeKind::kHappy;
      return l;
    case 20:  // Donut Pup
      l = Base(BodyKind::kChibi, Hex(0xF5D9B0), Hex(0xFFF3E2), Hex(0xFF8FC0));
      l.ears = EarKind::kFloppy; l.snout = SnoutKind::kMuzzle; l.extra = ExtraKind::kDonut; l.tail = TailKind::kStub;
      l.mouth = MouthKind::kOpen;
      return l;
    case 21:  // Macaron Bunny
      l = Base(BodyKind::kMacaron, Hex(0x9FE8D0), Hex(0xFFF6E8), Hex(0xFFB3D1));
      l.ears = EarKind::kBunny; l.mouth = MouthKind::kCat; l.arms = ArmKind::kNone; l.feet = true;
      return l;
    case 22:  // Boba Bear
      l = Base(BodyKind::kCup, Hex(0xC98A5A), Hex(0xF0D0A8), Hex(0xFF6FA0));
      // Only the feet are turned off and the arms stay at the default kPaws, unlike the pudding,
      // macaron, cupcake and sundae bodies, which set kNone.
      l.ears = EarKind::kRound; l.snout = SnoutKind::kMuzzle; l.mouth = MouthKind::kSmile; l.feet = false;
      return l;
    case 23:  // Cupcake Cutie
      l = Base(BodyKind::kCupcake, Hex(0xFFF0F6), Hex(0xFF8FB8), Hex(0xE8283C));
      l.ears = EarKind::kNone; l.top = TopKind::kCherry; l.mouth = MouthKind::kOpen; l.arms = ArmKind::kNone;
      l.feet = false;
      return l;
    case 24:  // Sundae Swirl
      l = Base(BodyKind::kSundae, Hex(0xFFC2DC), Hex(0xE8A860), Hex(0xE8283C));
      l.ears = EarKind::kNone; l.top = TopKind::kCherry; l.mouth = MouthKind::kSmile; l.eyes = EyeKind::kHappy;
      l.arms = ArmKind::kNone; l.feet = false;
      return l;
    case 25:  // Pebble Penguin
      l = Base(BodyKind::kEgg, Hex(0x3A4470), Hex(0xFFFFFF), Hex(0xFF9A2E));
      l.ears = EarKind::kNone; l.mark = MarkKind::kPenguin; l.snout = SnoutKind::kBeak; l.mouth = MouthKind::kNone;
      l.arms = ArmKind::kFlippers; l.held = ExtraKind::kPebble;
      return l;
    case 26:  // Roly Seal
      l = Base(BodyKind::kWide, Hex(0xC4D2E4), Hex(0xFFFFFF), Hex(0x3D7BFF));
      // Flippers, a fluke tail and no feet form one set, repeated in cases 28, 29 and 30. Case 25
      // shares the flippers but keeps its feet and has no tail.
      l.ears = EarKind::kNone; l.snout = SnoutKind::kMuzzle; l.extra = ExtraKind::kWhiskers; l.arms = ArmKind::kFlippers;
      l.tail = TailKind::kFluke; l.feet = false; l.eyes = EyeKind::kShiny;
      return l;
    case 27:  // Octo Hugs
      l = Base(BodyKind::kOcto, Hex(0xFF7A8E), Hex(0xFFC4CE), Hex(0xFFD23C));
      // Has to follow Base, which has just set pattern to the accent 0xFFD23C. Without this line
      // the spots would take that yellow instead of a pale tint of the fur.
      l.pattern = Hex(0xFFB3BF);
      l.ears = EarKind::kNone; l.mark = MarkKind::kSpots; l.mouth = MouthKind::kTiny; l.arms = ArmKind::kNone;
      l.feet = false;
      return l;
    case 28:  // Splash Dolphin
      l = Base(BodyKind::kEgg, Hex(0x6AAEF0), Hex(0xE4F4FF), Hex(0x3D7BFF));
      l.ears = EarKind::kNone; l.top = TopKind::kFin; l.snout = SnoutKind::kMuzzle; l.mark = MarkKind::kBelly;
      l.arms = ArmKind::kFlippers; l.tail = TailKind::kFluke; l.feet = false; l.mouth = MouthKind::kOpen;
      return l;
    case 29:  // Puffy Puffer
      l = Base(BodyKind::kPuffer, Hex(0xFFD65A), Hex(0xFFF4C8), Hex(0xFF9A2E));
      l.ears = EarKind::kNone; l.mouth = MouthKind::kTiny; l.arms = ArmKind::kFlippers; l.tail = TailKind::kFluke;
      l.feet = false; l.mark = MarkKind::kBelly; l.eyes = EyeKind::kBig;
      return l;
    case 30:  // Big Blue Whale
      l = Base(BodyKind::kWide, Hex(0x4A86E8), Hex(0xDDEEFF), Hex(0x4CC3F5));
      l.ears = EarKind::kNone; l.mark = MarkKind::kGrooves; l.top = TopKind::kSpout; l.tail = TailKind::kFluke;
      l.arms = ArmKind::kFlippers; l.feet = false; l.eyes = EyeKind::kHappy;
      return l;
    case 31:  // Gearbot
      l = Base(BodyKind::kBox, Hex(0xB8C4D8), Hex(0x5AE0FF), Hex(0xFFC22E));
      l.ears = EarKind::kNone; l.eyes = EyeKind::kVisor; l.mouth = MouthKind::kNone; l.top = TopKind::kAntenna;
      l.tail = TailKind::kKey; l.extra = ExtraKind::kGear; l.cheeks = false;
      return l;
    case 32:  // Robo Pup
      l = Base(BodyKind::kBox, Hex(0x8FB4F0), Hex(0xE8F0FF), Hex(0xFF4B5C));
      l.ears = EarKind::kPanel; l.eyes = EyeKind::kShiny; l.snout = SnoutKind::kNose; l.mouth = MouthKind::kOpen;
      l.top = TopKind::kAntenna; l.tail = TailKind::kStub;
      return l;
    case 33:  // Zip the Alien
      l = Base(BodyKind::kChibi, Hex(0x8BE86A), Hex(0xD8FFC0), Hex(0xFF7FB6));
      // kAntennae is a separate value from the kAntenna of cases 31 and 32, and swapping one for
      // the other still compiles.
      l.ears = EarKind::kNone; l.eyes = EyeKind::kBig; l.top = TopKind::kAntennae; l.mouth = MouthKind::kOpen;
      l.arms = ArmKind::kWave;
      return l;
    case 34:  // Astro Cat
      l = Base(BodyKind::kChibi, Hex(0xF4F4FA), Hex(0xFFD0DC), Hex(0xFF9A2E));
      l.ears = EarKind::kCat; l.top = TopKind::kHelmet; l.snout = SnoutKind::kNose; l.mouth = MouthKind::kCat;
      // Whiskers take up the single extra slot, so this cat cannot also wear a collar as case 36
      // does.
      l.extra = ExtraKind::kWhiskers; l.mark = MarkKind::kBelly;
      return l;
    case 35:  // Moon Bunny
      l = Base(BodyKind::kChibi, Hex(0xFFFFFF), Hex(0xFFD0E0), Hex(0xFFD23C));
      l.ears = EarKind::kBunny; l.top = TopKind::kMoon; l.held = ExtraKind::kMochi; l.mouth = MouthKind::kCat;
      l.snout = SnoutKind::kNose; l.eyes = EyeKind::kShiny;
      return l;
    case 36:  // Golden Lucky Cat
      l = Base(BodyKind::kChibi, Hex(0xFFD24A), Hex(0xFFF4C8), Hex(0xE8283C));
      l.ears = EarKind::kCat; l.eyes = EyeKind::kHappy; l.mouth = MouthKind::kCat; l.extra = ExtraKind::kBellCollar;
      // The fields held and extra share one enum but are separate slots, so the kKoban and the
      // bell collar can appear together.
      l.held = ExtraKind::kKoban;
      l.arms = ArmKind::kWave; l.snout = SnoutKind::kNose; l.mark = MarkKind::kBelly;
      return l;
    // Takes id 0 and every id from 37 up, including 37 to 40 of the list DefaultDolls makes.
    // Adding a case for an id replaces its hashed look.
    default: return HashedLook(id);
  }
}

}  // namespace assetgen
