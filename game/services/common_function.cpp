/*
 * Carries out the non-template helpers for node searches, logging, text and number parsing,
 * sorting, XOR, coordinate conversion and tween restarts. The functions keep no state of their
 * own, so most can be called in any order; CreatePayload, though, advances the engine's shared
 * random generator. Several build on each other: the active-node walk feeds the search by name,
 * which in turn finds the effects camera for TransformPos, and ParseInt32 serves TryGetIDFromName.
 * Bad input usually comes back as an empty, null or false result, sometimes with a log line, while
 * QuickSort and the sized XORByteArray throw on a bad range.
 */
#include "game/services/common_function.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/render/sprite_set.h"
#include "engine/ui/ui_root.h"
#include "game/services/des_text.h"

namespace game {
namespace {

// Adds the node without testing it, so the caller must have checked that it is active. Below it, a
// child's own flag is enough, because the walk only gets there through active ancestors; an
// inactive child hides its whole subtree.
void CollectActive(engine::Node* node, std::vector<engine::Node*>& out) {
  out.push_back(node);
  for (const auto& child : node->children())
    if (child->active_self()) CollectActive(child.get(), out);
}

// The blanks a decimal number may carry around it: tab to carriage return,
// and space.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Accepts blanks, one optional sign and then digits only, filling the whole text: " +12 " gives
// 12, while "1 2", "12a" and "-" give nothing.
std::optional<int> ParseInt32(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // from_chars reads a '-' itself but not a '+'.
  const bool signed_text = text.front() == '+' || text.front() == '-';
  const std::string_view number = text.front() == '+' ? text.substr(1) : text;
  // The digits are checked apart from the sign. Otherwise "+-5" would lose its '+' and from_chars
  // would read the rest as -5.
  const std::string_view digits = signed_text ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (!IsDigit(c)) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;  // out of range
  return value;
}

}  // namespace

// ---- Scene-tree search.

std::vector<engine::Node*> CommonFunction::GetNodesInChildren(const engine::Node* source) {
  std::vector<engine::Node*> nodes;
  // This test covers the ancestors too, which CollectActive relies on.
  if (!source || !source->ActiveInHierarchy()) return nodes;
  CollectActive(const_cast<engine::Node*>(source), nodes);
  return nodes;
}

// Inactive nodes are never found, and an inactive parent gives null even when its own name
// matches. Among equal names the first in depth-first order wins.
engine::Node* CommonFunction::FindInChildren(const engine::Node* parent, std::string_view name) {
  for (engine::Node* node : GetNodesInChildren(parent))
    if (node->name() == name) return node;
  return nullptr;
}

// ---- Log wrappers.

void CommonFunction::DebugMsg(std::string_view msg) { engine::log::Info(msg); }
void CommonFunction::DebugError(std::string_view errorMsg) { engine::log::Error(errorMsg); }
void CommonFunction::DebugWarning(std::string_view msg) { engine::log::Warning(msg); }

// The format is only known at run time, so a mismatch with the arguments shows up as an exception
// here. In the fallback the broken format is passed as an argument, so its braces are printed and
// not parsed again.
void CommonFunction::WriteFormatted(engine::log::Severity severity, std::string_view format, fmt::format_args args) {
  std::string message;
  try {
    message = fmt::vformat(fmt::string_view(format.data(), format.size()), args);
  } catch (const fmt::format_error& error) {
    // A broken message must not take the game down with it.
    message = fmt::format("{} (format error: {})", format, error.what());
  }
  engine::log::Write(severity, message);
}

// ---- Texts and numbers.

bool CommonFunction::ValueEqual(float a, float b) { return std::fabs(a - b) < 0.00001F; }

engine::Color CommonFunction::Color256Bit(float r, float g, float b, float a) {
  return {r / 255.0F, g / 255.0F, b / 255.0F, a / 255.0F};
}

bool CommonFunction::TryGetIDFromName(std::string_view name, int& id) {
  const std::size_t underscore = name.rfind('_');
  // "item_12" gives 12 and "7" gives 7; "item_" leaves an empty text, which fails to parse.
  const std::string_view last = underscore == std::string_view::npos ? name : name.substr(underscore + 1);
  const std::optional<int> parsed = ParseInt32(last);
  id = parsed.value_or(0);
  return parsed.has_value();
}

std::string CommonFunction::DemangledTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, so it must be released with free and not delete. If
  // it fails, the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string CommonFunction::AfterLastScope(std::string_view name) {
  // The last "::" outside template arguments, so "game::Box<std::string>"
  // gives "Box<std::string>".
  std::size_t cut = 0;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      // For "game::Box" the colons sit at 4 and 5, so the cut is 6, where "Box" starts.
      cut = i + 2;
      ++i;
    }
  }
  return std::string(name.substr(cut));
}

bool CommonFunction::IsNatural_Number(std::string_view text) {
  // Only one newline is dropped: "ab1\n" matches, "ab1\n\n" does not, and "\n" alone ends up empty
  // and fails.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (!IsAsciiLetterOrDigit(c)) return false;
  return true;
}

// The null test must come first, since building a string_view from a null pointer is undefined.
bool CommonFunction::IsNatural_Number(const char* text) { return text && IsNatural_Number(std::string_view(text)); }

std::string CommonFunction::CreatePayload() {
  engine::random::Random& random = engine::random::Shared();
  std::string payload;
  payload.reserve(8);
  for (int i = 0; i < 8; ++i) {
    // Range's upper bound is exclusive, so 0..49 picks a digit and 50..99 a letter, and the
    // offsets below stop at '9' and 'Z'.
    if (random.Range(0, 100) < 50) {
      payload += static_cast<char>('0' + random.Range(0, 10));
    } else {
      payload += static_cast<char>('A' + random.Range(0, 26));
    }
  }
  return payload;
}

void CommonFunction::randList(std::vector<int>& list) { randArray(std::span<int>(list)); }

// ---- Sorting.

void CommonFunction::QuickSort(std::span<std::uint16_t> a, int start, int end) {
  // Must stay ahead of the range check: the recursion passes end = start - 1 when the left part is
  // empty, which can be -1.
  if (start >= end) return;
  if (start < 0 || static_cast<std::size_t>(end) >= a.size())
    throw std::out_of_range(fmt::format("QuickSort range {}..{} is outside an array of {}", start, end, a.size()));
  auto at = [&a](int index) -> std::uint16_t& { return a[static_cast<std::size_t>(index)]; };
  // Recurse into the left part, loop over the right part. The scans step
  // over values equal to the pivot; stopping on them would never end once
  // both scans sit on a copy of the pivot.
  while (start < end) {
    // Copying the pivot out leaves a hole at i that the two scans fill in turn. With 3 1 2 the
    // pivot is 3: the 2 moves to the front, i runs up to the last place, and 3 goes there, giving
    // 2 1 3.
    const std::uint16_t key = at(start);
    int i = start;
    int j = end;
    while (i < j) {
      while (i < j && at(j) >= key) --j;
      at(i) = at(j);
      while (i < j && at(i) <= key) ++i;
      at(j) = at(i);
    }
    // The scans have met, so i equals j and this is the pivot's final place; neither part needs to
    // include it again.
    at(i) = key;
    QuickSort(a, start, i - 1);
    start = i + 1;
  }
}

// ---- XOR.

void CommonFunction::XORByteArray(std::span<std::uint8_t> buffer, std::uint8_t code) {
  // Applying the same code twice restores the bytes: 0x5A with 0x0F gives 0x55, and 0x55 with 0x0F
  // gives 0x5A.
  for (std::uint8_t& b : buffer) b ^= code;
}

void CommonFunction::XORByteArray(std::span<std::uint8_t> buffer, std::uint8_t code, int size) {
  // The sign is tested before the cast, because a negative size would turn into a huge unsigned
  // value and throw instead of doing nothing.
  if (size > 0 && static_cast<std::size_t>(size) > buffer.size())
    throw std::out_of_range(fmt::format("XORByteArray size {} is beyond a buffer of {}", size, buffer.size()));
  if (size <= 0) return;
  XORByteArray(buffer.first(static_cast<std::size_t>(size)), code);
}

// ---- DES text helpers.

std::optional<std::string> CommonFunction::aesEncryptBase64(std::string_view SourceStr, std::string_view key,
                                                            std::string_view iv) {
  return des_text::EncryptToHex(SourceStr, key, iv);
}

std::optional<std::string> CommonFunction::aesDecryptBase64(std::string_view SourceStr, std::string_view key,
                                                            std::string_view iv) {
  return des_text::DecryptFromHex(SourceStr, key, iv);
}

// ---- Files and nodes.

std::string CommonFunction::GetProjectPath() { return {}; }

engine::Node* CommonFunction::LoadNode(std::string_view /*path*/, std::string_view /*modelName*/) { return nullptr; }

// ---- Coordinates.

engine::Vec3 CommonFunction::TransformPointFromParentAToParentB(engine::Vec3 point, const engine::Node* nodeA,
                                                                const engine::Node* nodeB) {
  if (nodeA) point = nodeA->LocalToWorld(point);
  if (nodeB) point = nodeB->WorldToLocal(point);
  return point;
}

bool CommonFunction::LoadTextureAsset(engine::ui::Sprite& texture, std::string_view path) {
  // Folders and the last extension are dropped, so paths that differ only in those name the same
  // sprite.
  const std::string name = std::filesystem::path(std::string(path)).stem().string();
  std::string error;
  // The lookup uses the atlas the widget already has; a sprite from another atlas is not found.
  // The name is set only after it has been found, which keeps the widget unchanged on failure.
  const auto manifest = engine::render::SpriteManifest::Load(engine::render::SpriteFolder(texture.atlas), &error);
  if (!manifest || name.empty() || !manifest->Find(name)) {
    DebugWarning(fmt::format("LoadTextureAsset: no texture \"{}\"{}", path, error.empty() ? "" : ": " + error));
    return false;
  }
  texture.set_sprite_name(name);
  return true;
}

engine::Vec3 CommonFunction::TransformPos(engine::Vec3 worldPoint, std::string_view cameraPath) {
  engine::Engine* engine = engine::Engine::Current();
  engine::Node* root = engine ? &engine->scene().root() : nullptr;
  engine::Node* from = root ? root->Find(cameraPath) : nullptr;
  const auto* from_camera = from ? from->GetComponent<engine::ui::UICamera>() : nullptr;
  // The search skips inactive nodes, so a switched-off FXCamera counts as missing.
  engine::Node* fx = root ? FindInChildren(root, "FXCamera") : nullptr;
  const auto* fx_camera = fx ? fx->GetComponent<engine::ui::UICamera>() : nullptr;
  if (!from_camera || !fx_camera) {
    // When both cameras are missing, only the one at cameraPath is reported.
    DebugError(fmt::format("TransformPos: {}", !from_camera ? "no camera at " + std::string(cameraPath)
                                                             : std::string("no camera named FXCamera")));
    return {worldPoint.x, worldPoint.y, 0};
  }
  // Screen coordinates link the two cameras: the first projects the point onto the screen, the
  // second turns that screen position back into its own world space.
  const engine::Vec3 fx_point = fx_camera->ScreenToWorldPoint(from_camera->WorldToScreenPoint(worldPoint));
  return {fx_point.x, fx_point.y, 0};
}

void CommonFunction::SetUIInstance(engine::Node* /*node*/, std::string_view /*atlasName*/) {}

void CommonFunction::CommonPlayTweener(engine::tween::Tween* tween) {
  if (!tween) return;
  // "The beginning" is the end of a tween last played in reverse: turn it
  // forward first (Toggle at factor 0 turns it forward without a step).
  if (tween->direction() == engine::tween::Tween::Direction::Reverse) {
    tween->set_tweenFactor(0);
    tween->Toggle();
  }
  // The tween faces forward by now, so the reset lands on its start and not its end.
  tween->ResetToBeginning();
  tween->PlayForward();
}

}  // namespace game
