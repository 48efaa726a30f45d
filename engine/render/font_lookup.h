#pragma once
// Finds the font the game's texts are set in. Texts are Traditional Chinese
// or English, so the face must cover Chinese: fontconfig's plain
// "sans-serif" is a Latin face that draws empty boxes for Chinese, hence the
// language in the pattern and a coverage check on a sample. A font
// collection (.ttc) names its face by index.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine::render {

struct FontFace {
  std::filesystem::path file;
  int index = 0;  // face index inside a collection; 0 for a plain file
};

inline constexpr std::string_view kDefaultFontPattern = "sans-serif:lang=zh-tw";
// Characters a usable face must have: common Chinese and Latin letters.
inline constexpr std::u32string_view kCoverageSample = U"中文字體測試Ag";

// The best match for `pattern` that covers every character of `sample`, in
// fontconfig's order of preference; nullopt when no installed face does.
std::optional<FontFace> FindFont(std::string_view pattern = kDefaultFontPattern,
                                 std::u32string_view sample = kCoverageSample);

// The face the renderer uses: the one set with SetFontFace, else FindFont()
// (looked up once and kept). nullopt when there is none.
std::optional<FontFace> GameFont();
// Starts GameFont()'s lookup on a thread of its own, for a run that will
// draw texts soon (fontconfig takes milliseconds), and reads the face's file
// there too (ReadFontFile); GameFont() then waits for it instead of looking
// up again.
void LookUpGameFontSoon();
// Overrides the lookup (a test's font, or a file that does not exist to see
// the missing-font fallback); nullopt goes back to fontconfig.
void SetFontFace(std::optional<FontFace> face);

}  // namespace engine::render
