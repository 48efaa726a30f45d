#pragma once
// Loadable resources that are not text: textures (PNG) and meshes. They come
// from the built-in assets by path or out of a packed-asset archive; the
// file's extension says which.
//
// The mesh format is text, one record a line, '#' starts a comment line:
//
//   mmesh 1                first line, exactly
//   v X Y Z                a vertex (floats), numbered from 0 in file order
//   f A B C                a triangle of three vertex numbers
//
// At most 65536 vertices and 65536 triangles; a triangle naming a vertex
// that does not exist, a bad number or an unknown record fails the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine::assets {

class Resource {
 public:
  virtual ~Resource() = default;
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// Pixels as RGBA, 8 bits a channel, rows top to bottom.
class Texture final : public Resource {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class Mesh final : public Resource {
 public:
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> triangles;  // three vertex numbers per triangle
};

// Plain bytes: an archive entry whose extension names no resource type.
class Blob final : public Resource {
 public:
  std::string data;
};

std::shared_ptr<Texture> DecodePng(std::string_view bytes, std::string* error);
// PNG bytes of a texture; empty (with the reason in *error) when SDL_image cannot write it.
std::string EncodePng(const Texture& texture, std::string* error);
std::shared_ptr<Mesh> DecodeMesh(std::string_view text, std::string* error);
std::string EncodeMesh(const Mesh& mesh);

// By the extension of `name` (".png", ".mesh", else a Blob); null with the
// reason in *error when the bytes do not decode.
std::shared_ptr<Resource> DecodeResource(std::string_view name, std::string_view bytes, std::string* error);

// The built-in resource at `path` (without extension: "Textures/lamp" finds
// Textures/lamp.png, "Mesh/pin" finds Mesh/pin.mesh), under the asset root
// and then the generated assets. Null when there is none (without a
// message) or when it does not decode (logged as an error).
std::shared_ptr<Resource> LoadBuiltInResource(std::string_view path);

}  // namespace engine::assets
