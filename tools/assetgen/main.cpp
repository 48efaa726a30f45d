// marble_assetgen OUT_DIR [--dolls FILE] [--no-contact-sheet]
//
// Paints every sprite and synthesises every sound of the game into OUT_DIR.
// Exit codes: 0 done (warnings may have been printed), 1 bad command line,
// 2 the output could not be written.
#include <cstdio>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/app_icon.h"
#include "tools/assetgen/doll_catalog.h"
#include "tools/assetgen/generator.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: marble_assetgen OUT_DIR [--dolls FILE] [--no-contact-sheet]\n"
               "  OUT_DIR             folder to write Sprites/, Audio/, sprites.json and contact_sheet.png into\n"
               "  --dolls FILE        the doll table (JSON array with ID and Art2D); without it, or when it\n"
               "                      cannot be read, dolls 1..40 named doll_01..doll_40 are made\n"
               "  --no-contact-sheet  skip the overview sheet of all sprites\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string dolls_file;
  assetgen::WriteOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--dolls" && i + 1 < argc) {
      dolls_file = argv[++i];
    } else if (arg == "--no-contact-sheet") {
      options.contact_sheet = false;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
      out = arg;
    } else {
      std::fprintf(stderr, "marble_assetgen: unexpected argument '%s'\n", argv[i]);
      Usage();
      return 1;
    }
  }
  if (out.empty()) {
    Usage();
    return 1;
  }

  std::vector<std::string> warnings;
  std::vector<assetgen::DollEntry> dolls;
  if (dolls_file.empty()) {
    dolls = assetgen::DefaultDolls();
  } else {
    assetgen::DollCatalog catalog = assetgen::ReadDollCatalog(dolls_file);
    dolls = std::move(catalog.dolls);
    warnings = std::move(catalog.warnings);
  }

  // The music takes as long as a good part of the painting: make it alongside.
  auto pending_sounds = std::async(std::launch::async, assetgen::MakeAllSounds);
  const assetgen::SpriteSet sprites = assetgen::MakeAllSprites(dolls, warnings);
  const std::vector<assetgen::SoundClip> sounds = pending_sounds.get();
  for (const std::string& w : warnings) std::fprintf(stderr, "marble_assetgen: warning: %s\n", w.c_str());

  std::string error;
  // The desktop icons first: the manifest WriteAssets writes last marks a whole run.
  if (!assetgen::WriteAppIcons(out, error) || !assetgen::WriteLaunchPicture(out, error) ||
      !assetgen::WriteAssets(out, sprites, sounds, options, error)) {
    std::fprintf(stderr, "marble_assetgen: %s\n", error.c_str());
    return 2;
  }
  std::printf("marble_assetgen: %zu sprites, %zu sounds written to %s\n", sprites.All().size(), sounds.size(),
              out.c_str());
  return 0;
}
