/*
 * Maps each resource kind to its folder and extension through one static table, which path
 * building, extension handling and enum reflection draw on; only the UI row can be replaced at run
 * time.
 */
#include "game/resources/resource_file_kind.h"

#include "engine/text/ascii.h"

#include <array>

#include "game/services/common_function.h"

namespace game {
namespace {

using engine::text::AsciiLower;

// Built on first use, so it is ready even for callers running during static initialisation. UI
// must stay the first row, because SetUiKindConfig() writes to index 0.
std::array<engine::reflect::Annotated<ResourceFileKind, EnumResourceConfig>, 4>& Configs() {
  static std::array<engine::reflect::Annotated<ResourceFileKind, EnumResourceConfig>, 4> table = {{
      {ResourceFileKind::UI, EnumResourceConfig(kDefaultUiFolder, kDefaultUiExtension)},
      {ResourceFileKind::XMLData, EnumResourceConfig("xml/", ".xml")},
      {ResourceFileKind::JSONData, EnumResourceConfig("json/", ".json")},
      {ResourceFileKind::Common, EnumResourceConfig("", "")},
  }};
  return table;
}

}  // namespace

EnumResourceConfig::EnumResourceConfig(std::string_view path, std::string_view extension)
    : _path(AsciiLower(path)), _extension(AsciiLower(extension)) {}

void SetUiKindConfig(std::string_view folder, std::string_view extension) {
  std::string path(folder);
  // "pack" becomes "pack/" and "bin" becomes ".bin", while empty values stay empty.
  if (!path.empty() && path.back() != '/') path += '/';
  std::string ext(extension);
  if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
  Configs()[0].annotation = EnumResourceConfig(path, ext);
}

const EnumResourceConfig* ResourceConfigOf(ResourceFileKind kind) {
  return CommonFunction::RetrieveEnum<EnumResourceConfig>(kind);
}

void RetrieveFileNameWithExt(ResourceFileKind kind, std::string& name) {
  const EnumResourceConfig* config = ResourceConfigOf(kind);
  if (config == nullptr || config->Extension().empty()) return;
  const std::string& ext = config->Extension();
  // "doll" becomes "doll.xml" for XMLData and "doll.xml" stays as it is, so repeated calls are
  // harmless. The size test keeps the subtraction from wrapping on short names.
  if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return;
  name += ext;
}

}  // namespace game

std::span<const engine::reflect::Annotated<game::ResourceFileKind, game::EnumResourceConfig>>
engine::reflect::EnumAnnotations<game::ResourceFileKind>::Table() {
  // A view of the live table, so a later SetUiKindConfig() shows through it.
  return game::Configs();
}
