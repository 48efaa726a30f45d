#pragma once
// Small stateless helpers shared by the whole game: scene-tree searches,
// enumeration annotations, log wrappers, text and number helpers, shuffles,
// a sort, XOR and the DES text helpers, node-space conversion and grid filling.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/random/random.h"
#include "engine/reflect/enum_annotations.h"
#include "engine/scene/node.h"
#include "engine/ui/sprite.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/tween/tween.h"
#include "engine/ui/grid.h"

namespace game {

// Anything ListDataToString can write: a ToString() member, or a type fmt
// knows how to format.
template <class T>
concept HasToString = requires(const T& value) {
  { value.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept TextFormable = HasToString<T> || fmt::is_formattable<T>::value;

class CommonFunction {
 public:
  CommonFunction() = delete;

  // ---- Scene-tree search. Active means active in the scene. Pointers are
  // good until the tree changes; hold a Ref<> for anything longer.

  // The source and its active descendants, each once, depth first (a node
  // before its children, children in order). Empty for a missing or
  // inactive source.
  static std::vector<engine::Node*> GetNodesInChildren(const engine::Node* source);
  // The first node of GetNodesInChildren(parent) named exactly `name`.
  static engine::Node* FindInChildren(const engine::Node* parent, std::string_view name);
  // The first T, in depth-first order over the parent's active subtree
  // (the parent included), whose node is named exactly `name`.
  template <class T>
  static T* FindComponentInChildren(const engine::Node* parent, std::string_view name);

  // ---- Enumeration annotations: the constant tables an enumeration
  // declares through engine::reflect::EnumAnnotations. A table's annotation
  // type may be a std::variant of several kinds; an annotation of a derived
  // type answers a lookup of its base. Pointers point into the table.

  // The first annotation of type T on `value`, or null when the value is not
  // in the table, has no annotation of that type, or the enumeration has no
  // table at all.
  template <class T, class E>
    requires std::is_enum_v<E>
  static const T* RetrieveEnum(E value);
  // True and `outAttr` set to the first annotation of type T; false and
  // `outAttr` null otherwise.
  template <class T, class E>
    requires std::is_enum_v<E>
  static bool GetAttribute(E value, const T*& outAttr);

  // ---- Log wrappers. The format forms take numbered placeholders ({0},
  // {1}, ...). A format that does not fit its arguments is not fatal: the
  // raw format is logged at the same severity with the reason appended.
  static void DebugMsg(std::string_view msg);
  template <class... Args>
  static void DebugMsgFormat(std::string_view format, const Args&... args);
  static void DebugError(std::string_view errorMsg);
  template <class... Args>
  static void DebugErrorFormat(std::string_view format, const Args&... args);
  static void DebugWarning(std::string_view msg);

  // ---- Texts and numbers.

  // |a - b| < 0.00001.
  static bool ValueEqual(float a, float b);
  // Components on a 0..255 scale to 0..1, not clamped.
  static engine::Color Color256Bit(float r, float g, float b, float a);
  // The 32-bit number after the last '_' (the whole name when there is no
  // '_'); blanks around it and a sign are allowed. On failure id is 0.
  static bool TryGetIDFromName(std::string_view name, int& id);
  // "{name}[{index}] =\n{element}" for each index from `first` on, then a
  // line of 32 asterisks; the empty text for an empty list. A negative
  // `first` counts from 0.
  template <TextFormable T>
  static std::string ListDataToString(const std::vector<T>& list, std::string_view name, int first);
  template <TextFormable T>
  static std::string ListDataToString(const std::vector<T>* list, std::string_view name, int first);
  // `originalName`, or when it is empty the name of T (without namespaces;
  // a component's scene type name) followed by "Object".
  template <class T>
  static std::string GetName(std::string_view originalName);
  // One or more ASCII letters and digits, optionally followed by one final
  // '\n' (the end anchor of the pattern "^[A-Za-z0-9]+$" allows it).
  static bool IsNatural_Number(std::string_view text);
  static bool IsNatural_Number(const char* text);  // null does not match
  // 8 characters, each a digit (one chance in two) or a capital letter,
  // from the engine's shared generator.
  static std::string CreatePayload();

  // ---- Shuffles. Each makes its own clock-seeded generator (so a program
  // seed makes them repeatable) and, for n >= 2 elements, swaps element 0
  // with a drawn index n - 1 times; no other position is ever picked as the
  // first partner of a swap.

  // j drawn from 0..n-1: element 0 may stay where it is.
  template <class T>
  static void randArray(std::span<T> array);
  template <class T>
  static void randArray(std::vector<T>& array) { randArray(std::span<T>(array)); }
  template <class T, std::size_t N>
  static void randArray(std::array<T, N>& array) { randArray(std::span<T>(array)); }
  // j drawn from 0..n-1, like randArray.
  static void randList(std::vector<int>& list);
  // j drawn from 1..n-1: every step moves element 0. Call it as
  // randList<int>(list) to pick this form for a list of int.
  template <class T>
  static void randList(std::vector<T>& list);

  // Sorts a[start..end] (both ends included) ascending in place; nothing
  // happens unless start < end. Throws std::out_of_range, before changing
  // anything, when that range does not lie inside `a`.
  static void QuickSort(std::span<std::uint16_t> a, int start, int end);

  // XORs every byte with `code`.
  static void XORByteArray(std::span<std::uint8_t> buffer, std::uint8_t code);
  // XORs the first `size` bytes; nothing for size <= 0. Throws
  // std::out_of_range, before changing anything, when size exceeds the buffer.
  static void XORByteArray(std::span<std::uint8_t> buffer, std::uint8_t code, int size);

  // DES-CBC with PKCS#7 over ASCII texts, hex out and in (des_text.h). The
  // names are historical: there is no AES and no base64 here. Failures (key
  // or iv not 8 ASCII characters, a weak key, text not hex or not whole
  // blocks, wrong padding) answer std::nullopt and log a warning.
  static std::optional<std::string> aesEncryptBase64(std::string_view SourceStr, std::string_view key,
                                                     std::string_view iv);
  static std::optional<std::string> aesDecryptBase64(std::string_view SourceStr, std::string_view key,
                                                     std::string_view iv);

  // ---- Files and nodes.

  // The running game has no project folder: the empty text.
  static std::string GetProjectPath();
  // Models are not loaded by path in this game: always null.
  static engine::Node* LoadNode(std::string_view path, std::string_view modelName);
  // The built-in clip at "Audio/" + name, or null when there is none.
  static std::shared_ptr<engine::audio::Clip> LoadAudioClip(std::string_view name) {
    return engine::audio::LoadClip("Audio/" + std::string(name));
  }

  // Shows the built-in texture at `path` ("Sprites/ball.png", "Sprites/ball"
  // or "ball": the generated sprites are named by their file's stem) on the
  // picture widget. False, the widget unchanged and a warning logged, when
  // there is no such texture.
  static bool LoadTextureAsset(engine::ui::Sprite& texture, std::string_view path);

  // ---- Coordinates.

  // `point` from A's local space to B's local space; a missing node skips
  // its half (null A: the point is already in world space; null B: the
  // result stays in world space).
  static engine::Vec3 TransformPointFromParentAToParentB(engine::Vec3 point, const engine::Node* nodeA,
                                                         const engine::Node* nodeB);

  // The point of the effects camera (the node "FXCamera") that shows what
  // the camera on the node at `cameraPath` shows at `worldPoint`; z is 0.
  // Without either camera the error is logged and the point comes back as
  // it was (z 0).
  static engine::Vec3 TransformPos(engine::Vec3 worldPoint, std::string_view cameraPath);

  // ---- Widgets.

  // Atlases are not swapped at run time in this game: no effect.
  static void SetUIInstance(engine::Node* node, std::string_view atlasName);

  // Grows `_items` to `size` entries: each missing one is a copy of the
  // grid's first child (the template row, which is itself the first entry),
  // added as the grid's last child, and its T goes to the end of `_items`.
  // Copies have their references pointed into themselves before any of their
  // creation hooks run. A list already that long or longer is left as it is;
  // nothing is removed or hidden and the grid is not laid out again (callers
  // Reposition when they need it). `Item` is T* or engine::Ref<T>. A missing
  // grid, a grid without children or a row without a T stops the filling
  // with an error in the log.
  template <class T, class Item>
  static void CommonInitSize(int size, std::vector<Item>& _items, engine::ui::Grid* _grid);
  // Restarts `tween` from its start, playing forward, whichever way it ran
  // last (a tween last played in reverse would otherwise "reset" to its end).
  static void CommonPlayTweener(engine::tween::Tween* tween);

 private:
  static void WriteFormatted(engine::log::Severity severity, std::string_view format, fmt::format_args args);
  static std::string DemangledTypeName(const std::type_info& type);
  static std::string AfterLastScope(std::string_view name);
};

// ---------------------------------------------------------------------------

template <class T>
T* CommonFunction::FindComponentInChildren(const engine::Node* parent, std::string_view name) {
  if (!parent) return nullptr;
  std::vector<T*> found;
  parent->GetComponentsInChildren<T>(found);
  for (T* component : found)
    if (component->node().name() == name) return component;
  return nullptr;
}

namespace common_function_detail {

template <class V>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

// The annotation as a T, or null when it is of another type.
template <class T, class A>
const T* As(const A& annotation) {
  if constexpr (std::is_convertible_v<const A*, const T*>) {
    return &annotation;
  } else if constexpr (IsVariant<A>::value) {
    return std::visit(
        [](const auto& held) -> const T* {
          if constexpr (std::is_convertible_v<decltype(&held), const T*>) {
            return &held;
          } else {
            return nullptr;
          }
        },
        annotation);
  } else {
    return nullptr;
  }
}

}  // namespace common_function_detail

template <class T, class E>
  requires std::is_enum_v<E>
const T* CommonFunction::RetrieveEnum(E value) {
  if constexpr (engine::reflect::AnnotatedEnum<E>) {
    for (const auto& entry : engine::reflect::EnumAnnotations<E>::Table())
      if (entry.value == value)
        if (const T* annotation = common_function_detail::As<T>(entry.annotation)) return annotation;
  }
  return nullptr;
}

template <class T, class E>
  requires std::is_enum_v<E>
bool CommonFunction::GetAttribute(E value, const T*& outAttr) {
  outAttr = RetrieveEnum<T>(value);
  return outAttr != nullptr;
}

template <class... Args>
void CommonFunction::DebugMsgFormat(std::string_view format, const Args&... args) {
  WriteFormatted(engine::log::Severity::Info, format, fmt::make_format_args(args...));
}

template <class... Args>
void CommonFunction::DebugErrorFormat(std::string_view format, const Args&... args) {
  WriteFormatted(engine::log::Severity::Error, format, fmt::make_format_args(args...));
}

template <TextFormable T>
std::string CommonFunction::ListDataToString(const std::vector<T>& list, std::string_view name, int first) {
  if (list.empty()) return {};
  std::string out;
  for (std::size_t i = first < 0 ? 0 : static_cast<std::size_t>(first); i < list.size(); ++i) {
    out += name;
    out += fmt::format("[{}] =\n", i);
    if constexpr (HasToString<T>) {
      out += list[i].ToString();
    } else {
      out += fmt::format("{}", list[i]);
    }
  }
  out += "********************************\n";
  return out;
}

template <TextFormable T>
std::string CommonFunction::ListDataToString(const std::vector<T>* list, std::string_view name, int first) {
  return list ? ListDataToString(*list, name, first) : std::string();
}

template <class T>
std::string CommonFunction::GetName(std::string_view originalName) {
  if (!originalName.empty()) return std::string(originalName);
  if constexpr (requires { T::kTypeName; }) {
    return fmt::format("{}Object", T::kTypeName);
  } else {
    return fmt::format("{}Object", AfterLastScope(DemangledTypeName(typeid(T))));
  }
}

template <class T, class Item>
void CommonFunction::CommonInitSize(int size, std::vector<Item>& _items, engine::ui::Grid* _grid) {
  if (size < 0 || _items.size() >= static_cast<std::size_t>(size)) return;
  if (!_grid) {
    DebugErrorFormat("CommonInitSize<{0}>: no grid to fill", T::kTypeName);
    return;
  }
  engine::Node& grid = _grid->node();
  const engine::Node* row = grid.child(0);
  if (!row) {
    DebugErrorFormat("CommonInitSize<{0}>: the grid \"{1}\" has no template row", T::kTypeName, grid.name());
    return;
  }
  while (_items.size() < static_cast<std::size_t>(size)) {
    engine::Node& copy = engine::scenedata::Instantiate(grid.scene(), *row, grid);
    T* item = copy.GetComponent<T>();
    if (!item) {
      DebugErrorFormat("CommonInitSize<{0}>: the row \"{1}\" has no {0}", T::kTypeName, row->name());
      grid.scene().Destroy(copy);
      return;
    }
    _items.push_back(Item(item));
  }
}

template <class T>
void CommonFunction::randArray(std::span<T> array) {
  const int n = static_cast<int>(array.size());
  if (n < 2) return;
  engine::random::Random random = engine::random::ClockSeeded();
  for (int step = 0; step < n - 1; ++step) {
    const int j = random.Range(0, n);
    std::swap(array[0], array[static_cast<std::size_t>(j)]);
  }
}

template <class T>
void CommonFunction::randList(std::vector<T>& list) {
  const int n = static_cast<int>(list.size());
  if (n < 2) return;
  engine::random::Random random = engine::random::ClockSeeded();
  for (int step = 0; step < n - 1; ++step) {
    const int j = random.Range(1, n);
    std::swap(list[0], list[static_cast<std::size_t>(j)]);
  }
}

}  // namespace game
