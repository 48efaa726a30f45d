/*
 * Converts PNG and mesh bytes to and from in-memory resources, and picks the decoder by file
 * extension. Built-in files go from FindAsset through a full read into DecodeResource, the same
 * function archive entries use. Decoders return null and put the reason in *error when the caller
 * passed one; LoadBuiltInResource turns that reason into a log line. Nothing is cached here, so
 * each successful load makes a new object.
 */
#include "engine/assets/resource.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/assets/assets.h"
#include "engine/log/log.h"

namespace engine::assets {
namespace {

constexpr std::size_t kMaxMeshRecords = 65536;
// Caps a texture's pixels at 8192 * 8192 * 4 bytes, which is 256 MiB.
constexpr int kMaxTextureSide = 8192;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Splits at runs of spaces and tabs, so no word is ever empty and words[0].front() is fine once
// the list is not. The words are views into `line`.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The number must fill the whole word and fit T: "12x" fails, and so does "-1" for an unsigned T.
// from_chars ignores the locale, so the decimal mark is '.' everywhere.
template <class T>
bool Parse(std::string_view word, T& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::shared_ptr<Texture> DecodePng(std::string_view bytes, std::string* error) {
  auto fail = [error](std::string why) -> std::shared_ptr<Texture> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return fail("not a PNG file");
  // The stream reads `bytes` in place without copying, so they must stay put until it is closed
  // below. The loader does not close it.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return fail(SDL_GetError());
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (loaded == nullptr) return fail(fmt::format("the PNG does not decode: {}", IMG_GetError()));
  // Brings palette, grey and RGB pictures to one layout, so the copy below can count on 4 bytes a
  // pixel. The converted surface is separate, and both must be freed.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return fail(SDL_GetError());
  if (rgba->w > kMaxTextureSide || rgba->h > kMaxTextureSide) {
    SDL_FreeSurface(rgba);
    return fail(fmt::format("the picture is larger than {0}x{0}", kMaxTextureSide));
  }
  auto texture = std::make_shared<Texture>();
  texture->width = rgba->w;
  texture->height = rgba->h;
  texture->rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because SDL may pad rows: pitch can exceed width * 4. At width 3, row 2
  // starts at byte 24 of the texture but at 2 * pitch in the surface.
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::copy(row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4,
              texture->rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return texture;
}

std::string EncodePng(const Texture& texture, std::string* error) {
  // A 2x3 texture must hold exactly 24 bytes; SDL is given a bare pointer and would read past a
  // shorter buffer.
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.rgba.size() != static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4) {
    if (error) *error = "the texture's size and pixels do not match";
    return {};
  }
  // The surface borrows the texture's pixels, and saving only reads them, hence the const_cast.
  // Freeing the surface leaves the pixels alone.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.rgba.data()), texture.width, texture.height,
                                         32, texture.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) {
    if (error) *error = SDL_GetError();
    return {};
  }
  std::string out;
  // SDL's memory streams cannot grow: a stream that appends to `out`.
  struct Sink {
    // data1 carries the address of `out`, which must outlive the stream. SDL expects the number of
    // items written, not bytes, so this returns count.
    static size_t Write(SDL_RWops* ctx, const void* data, size_t size, size_t count) {
      auto* buffer = static_cast<std::string*>(ctx->hidden.unknown.data1);
      buffer->append(static_cast<const char*>(data), size * count);
      return count;
    }
    static Sint64 Size(SDL_RWops* ctx) {
      return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    }
    static Sint64 Seek(SDL_RWops* ctx, Sint64, int) { return Size(ctx); }
    static int Close(SDL_RWops* ctx) {
      SDL_FreeRW(ctx);
      return 0;
    }
  };
  SDL_RWops* sink = SDL_AllocRW();
  sink->type = SDL_RWOPS_UNKNOWN;
  sink->hidden.unknown.data1 = &out;
  sink->write = Sink::Write;
  sink->size = Sink::Size;
  sink->seek = Sink::Seek;
  sink->read = nullptr;
  sink->close = Sink::Close;
  // The last argument makes SDL_image close the stream, which runs Sink::Close and frees it;
  // closing it here too would free it twice.
  const int result = IMG_SavePNG_RW(surface, sink, 1);
  SDL_FreeSurface(surface);
  if (result != 0) {
    if (error) *error = IMG_GetError();
    return {};
  }
  return out;
}

// Reads line by line and stops at the first bad record, dropping the mesh built so far. Blank and
// comment lines count towards line_number, so messages match what an editor shows. The header may
// follow such lines but must come before the first record.
std::shared_ptr<Mesh> DecodeMesh(std::string_view text, std::string* error) {
  auto mesh = std::make_shared<Mesh>();
  int line_number = 0;
  bool header = false;
  std::size_t pos = 0;
  auto fail = [&](std::string_view why) -> std::shared_ptr<Mesh> {
    if (error) *error = fmt::format("line {}: {}", line_number, why);
    return nullptr;
  };
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack its newline; it then runs to the end of the text.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // Words splits at spaces and tabs alone, so with Windows line ends "mmesh 1" would otherwise
    // end in the word "1\r" and be refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = Words(line);
    // '#' counts only at the start of the first word. After a record it adds words, and the record
    // fails its word count.
    if (words.empty() || words[0].front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    if (!header) {
      if (words.size() != 2 || words[0] != "mmesh" || words[1] != "1")
        return fail("the first line must be \"mmesh 1\"");
      header = true;
    } else if (words[0] == "v") {
      Vec3 v;
      // from_chars accepts "inf" and "nan" as floats, so the finite check has to be made
      // separately.
      if (words.size() != 4 || !Parse(words[1], v.x) || !Parse(words[2], v.y) || !Parse(words[3], v.z) ||
          !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return fail("a vertex is \"v X Y Z\" with three finite numbers");
      if (mesh->vertices.size() >= kMaxMeshRecords) return fail("too many vertices");
      mesh->vertices.push_back(v);
    } else if (words[0] == "f") {
      std::uint32_t a = 0, b = 0, c = 0;
      if (words.size() != 4 || !Parse(words[1], a) || !Parse(words[2], b) || !Parse(words[3], c))
        return fail("a triangle is \"f A B C\" with three vertex numbers");
      const std::size_t n = mesh->vertices.size();
      // Checked against the vertices read so far: after three "v" lines, 0 to 2 are valid. A
      // vertex must therefore come before the triangles that use it, and each stored number is a
      // valid index.
      if (a >= n || b >= n || c >= n) return fail("a triangle names a vertex that is not (yet) defined");
      if (mesh->triangles.size() / 3 >= kMaxMeshRecords) return fail("too many triangles");
      mesh->triangles.insert(mesh->triangles.end(), {a, b, c});
    } else {
      return fail(fmt::format("unknown record \"{}\"", words[0]));
    }
    if (end == text.size()) break;
  }
  if (!header) {
    if (error) *error = "empty: the first line must be \"mmesh 1\"";
    return nullptr;
  }
  return mesh;
}

// Vertices go first because DecodeMesh refuses a triangle that names a later one. "{}" prints the
// shortest digits that read back as the same float.
std::string EncodeMesh(const Mesh& mesh) {
  std::string out = "mmesh 1\n";
  for (const Vec3& v : mesh.vertices) out += fmt::format("v {} {} {}\n", v.x, v.y, v.z);
  // Takes whole triples only: 7 numbers give two triangles, and the seventh is left out.
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
    out += fmt::format("f {} {} {}\n", mesh.triangles[i], mesh.triangles[i + 1], mesh.triangles[i + 2]);
  return out;
}

// Extensions are matched by exact case, so "a.PNG" becomes a Blob. The Blob branch cannot fail and
// leaves *error untouched.
std::shared_ptr<Resource> DecodeResource(std::string_view name, std::string_view bytes, std::string* error) {
  std::shared_ptr<Resource> resource;
  if (EndsWith(name, ".png")) {
    resource = DecodePng(bytes, error);
  } else if (EndsWith(name, ".mesh")) {
    resource = DecodeMesh(bytes, error);
  } else {
    auto blob = std::make_shared<Blob>();
    blob->data = std::string(bytes);
    resource = std::move(blob);
  }
  if (resource) resource->set_name(std::string(name));
  return resource;
}

std::shared_ptr<Resource> LoadBuiltInResource(std::string_view path) {
  const auto file = FindAsset(path, {".png", ".mesh"});
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    log::Error(fmt::format("LoadBuiltInResource: cannot read {}", file->string()));
    return nullptr;
  }
  std::string error;
  // Uses the name of the file found, since `path` usually has no extension to choose a decoder by.
  // An exact match with another extension, such as "a.txt", comes back as a Blob.
  auto resource = DecodeResource(file->filename().string(), bytes, &error);
  if (!resource) {
    log::Error(fmt::format("LoadBuiltInResource: {} does not load: {}", file->string(), error));
    return nullptr;
  }
  // Replaces the file name set by DecodeResource, so name() gives back the path the caller asked
  // for: "Textures/lamp", not "lamp.png".
  resource->set_name(std::string(path));
  return resource;
}

}  // namespace engine::assets
