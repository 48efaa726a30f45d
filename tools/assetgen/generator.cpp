/*
 * Gathers the sprites into one set, then writes them with the sounds and a manifest to the output
 * folder. MakeAllSprites fixes the order in which the groups join the set, and WriteAssets takes
 * the finished set. Old pictures and sounds are cleared only after the new ones of their kind are
 * written, so a failed save returns before that cleanup.
 */
#include "tools/assetgen/generator.h"

#include <fstream>
#include <set>
#include <system_error>

#include "tools/assetgen/parallel.h"
#include "tools/assetgen/wav_writer.h"

namespace assetgen {
namespace {

// Drops files of ours that the current run no longer makes (a doll taken
// out of the table), touching only files with our extension in our folder.
void RemoveStale(const std::filesystem::path& folder, const std::string& extension, const std::set<std::string>& keep) {
  // A folder that cannot be opened gives an empty loop instead of an exception, and a failed
  // removal is ignored.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    if (keep.count(entry.path().stem().string()) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

SpriteSet MakeAllSprites(const std::vector<DollEntry>& dolls, std::vector<std::string>& warnings) {
  SpriteSet set;
  AddMachineSprites(set);
  AddUiSprites(set);
  AddMenuSprites(set);
  AddIconSprites(set);
  std::vector<DollEntry> usable;
  for (const DollEntry& d : dolls) {
    // The set holds no dolls yet, so this compares a doll only with the groups added above. Names
    // must already differ between dolls, as ParseDollCatalog ensures.
    if (set.Find(d.sprite) != nullptr) {
      warnings.push_back("doll " + std::to_string(d.id) + " wants the sprite name " + d.sprite +
                         ", which another sprite has; no picture made for it");
      continue;
    }
    usable.push_back(d);
  }
  AddDollSprites(set, usable);
  AddTutorialSprites(set);
  AddCoinLoopSprites(set);
  return set;
}

bool WriteAssets(const std::filesystem::path& out, const SpriteSet& sprites, const std::vector<SoundClip>& sounds,
                 const WriteOptions& options, std::string& error) {
  const std::filesystem::path sprite_dir = out / kSpriteFolder;
  const std::filesystem::path audio_dir = out / "Audio";
  std::error_code ec;
  std::filesystem::create_directories(sprite_dir, ec);
  // A second call that succeeded would clear ec and hide a failure of the first.
  if (!ec) std::filesystem::create_directories(audio_dir, ec);
  if (ec) {
    error = "cannot make the output folder " + out.string() + ": " + ec.message();
    return false;
  }
  // The manifest goes first out of the way: it is only there after a whole run.
  std::filesystem::remove(out / kManifestName, ec);

  // PNG compression is most of the writing time: one file per job.
  std::vector<std::string> errors(sprites.All().size());
  // Each job writes only its own errors[i], sized beforehand, so the messages need no lock.
  ParallelFor(sprites.All().size(), [&](std::size_t i) {
    const Sprite& s = sprites.All()[i];
    SavePng(s.image, sprite_dir / (s.name + ".png"), errors[i]);
  });
  // Scanning in sprite order reports the failure with the lowest index, whichever job ended first.
  for (const std::string& e : errors) {
    if (!e.empty()) {
      error = e;
      return false;
    }
  }
  std::set<std::string> sprite_names;
  for (const Sprite& s : sprites.All()) sprite_names.insert(s.name);
  RemoveStale(sprite_dir, ".png", sprite_names);

  std::set<std::string> clip_names;
  for (const SoundClip& clip : sounds) {
    if (!WriteWav(clip.samples, kSampleRate, audio_dir / (clip.name + ".wav"), error)) return false;
    clip_names.insert(clip.name);
  }
  RemoveStale(audio_dir, ".wav", clip_names);

  // The sheet goes in out itself and is not cleaned up: with the option off, one from an earlier
  // run stays.
  if (options.contact_sheet) {
    if (!SavePng(ContactSheet(sprites), out / "contact_sheet.png", error)) return false;
  }

  std::ofstream manifest(out / kManifestName, std::ios::binary | std::ios::trunc);
  manifest << ManifestJson(sprites);
  // A failed open leaves the stream in a failed state, so this test catches that too.
  if (!manifest) {
    error = "cannot write " + (out / kManifestName).string();
    return false;
  }
  return true;
}

}  // namespace assetgen
