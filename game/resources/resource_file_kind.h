#pragma once
// The kinds of downloadable file, each with its folder on a file host and
// its extension. The UI kind (packed-asset archives of user-interface
// assets) takes its folder and extension from the settings.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/reflect/enum_annotations.h"
#include "engine/reflect/type_descriptor.h"

namespace game {

enum class ResourceFileKind : std::int32_t {
  UI = 0,
  XMLData = 1,
  JSONData = 2,
  Common = 3,
};

MARBLE_ENUM(ResourceFileKind, UI, XMLData, JSONData, Common)

// A kind's folder (relative to a host's root, ending with "/" unless empty)
// and extension (with its dot, or empty); both stored in lower case.
class EnumResourceConfig {
 public:
  EnumResourceConfig(std::string_view path, std::string_view extension);
  const std::string& Path() const { return _path; }
  const std::string& Extension() const { return _extension; }

 private:
  std::string _path;
  std::string _extension;
};

// The UI kind's folder and extension as the settings give them: the folder
// gets a trailing "/" and the extension a leading "." when missing. The
// defaults are "ui/" and ".mmpack".
void SetUiKindConfig(std::string_view folder, std::string_view extension);
inline constexpr std::string_view kDefaultUiFolder = "ui/";
inline constexpr std::string_view kDefaultUiExtension = ".mmpack";

// The kind's record; never null for the four kinds.
const EnumResourceConfig* ResourceConfigOf(ResourceFileKind kind);

// `name` with the kind's extension appended unless it already ends with it
// (case-sensitive). A kind without extension leaves every name as it is.
void RetrieveFileNameWithExt(ResourceFileKind kind, std::string& name);

}  // namespace game

template <>
struct engine::reflect::EnumAnnotations<game::ResourceFileKind> {
  using Annotation = game::EnumResourceConfig;
  static std::span<const Annotated<game::ResourceFileKind, Annotation>> Table();
};
