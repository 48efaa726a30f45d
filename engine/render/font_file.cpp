#include "engine/render/font_file.h"

#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace engine::render {
namespace {

// A face's bytes, by file; kept for the whole run, since every font opened
// from them reads them until it is closed.
const std::vector<char>* FileBytes(const std::filesystem::path& file) {
  static std::mutex mutex;
  static auto* files = new std::map<std::filesystem::path, std::vector<char>>();
  const std::lock_guard lock(mutex);
  if (auto it = files->find(file); it != files->end()) return it->second.empty() ? nullptr : &it->second;
  // One read of the whole file: a Chinese font is several megabytes, which
  // a read a character at a time through a stream iterator takes many times longer over.
  std::vector<char> bytes;
  if (std::ifstream in(file, std::ios::binary | std::ios::ate); in) {
    const std::streamoff size = in.tellg();
    if (size > 0 && size <= std::numeric_limits<int>::max()) {
      bytes.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      if (!in.read(bytes.data(), size)) bytes.clear();
    }
  }
  const auto& kept = (*files)[file] = std::move(bytes);
  return kept.empty() ? nullptr : &kept;
}

}  // namespace

void ReadFontFile(const FontFace& face) { FileBytes(face.file); }

TTF_Font* OpenFontFace(const FontFace& face, int px) {
  const std::vector<char>* bytes = FileBytes(face.file);
  if (bytes == nullptr) return TTF_OpenFontIndex(face.file.string().c_str(), px, face.index);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  if (rw == nullptr) return TTF_OpenFontIndex(face.file.string().c_str(), px, face.index);
  return TTF_OpenFontIndexRW(rw, /*freesrc=*/1, px, face.index);
}

}  // namespace engine::render
