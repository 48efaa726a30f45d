#include "engine/render/font_file.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define MARBLE_MAP_FONT_FILES 1
#endif

#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace engine::render {
namespace {

struct Bytes {
  std::string_view view;   // empty: the file could not be read
  std::vector<char> read;  // where the file was read rather than mapped
};

// The whole file mapped: a Chinese font is several megabytes, of which a
// run touches the tables and the glyphs it draws, so only those are read
// from the disk's cache. Kept for the run.
std::string_view Mapped([[maybe_unused]] const std::filesystem::path& file) {
#if MARBLE_MAP_FONT_FILES
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  void* at = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= std::numeric_limits<int>::max())
    at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (at != MAP_FAILED) return {static_cast<const char*>(at), static_cast<std::size_t>(st.st_size)};
#endif
  return {};
}

// A face's bytes, by file; kept for the whole run, since every font opened
// from them reads them until it is closed.
const Bytes* FileBytes(const std::filesystem::path& file) {
  static std::mutex mutex;
  static auto* files = new std::map<std::filesystem::path, Bytes>();
  const std::lock_guard lock(mutex);
  if (auto it = files->find(file); it != files->end()) return it->second.view.empty() ? nullptr : &it->second;
  Bytes& bytes = (*files)[file];
  bytes.view = Mapped(file);
  // Otherwise one read of the whole file (a read a character at a time
  // through a stream iterator takes many times longer).
  if (bytes.view.empty()) {
    if (std::ifstream in(file, std::ios::binary | std::ios::ate); in) {
      const std::streamoff size = in.tellg();
      if (size > 0 && size <= std::numeric_limits<int>::max()) {
        bytes.read.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(bytes.read.data(), size)) bytes.read.clear();
      }
    }
    bytes.view = std::string_view(bytes.read.data(), bytes.read.size());
  }
  return bytes.view.empty() ? nullptr : &bytes;
}

}  // namespace

void ReadFontFile(const FontFace& face) { FileBytes(face.file); }

TTF_Font* OpenFontFace(const FontFace& face, int px) {
  const Bytes* bytes = FileBytes(face.file);
  if (bytes == nullptr) return TTF_OpenFontIndex(face.file.string().c_str(), px, face.index);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->view.data(), static_cast<int>(bytes->view.size()));
  if (rw == nullptr) return TTF_OpenFontIndex(face.file.string().c_str(), px, face.index);
  return TTF_OpenFontIndexRW(rw, /*freesrc=*/1, px, face.index);
}

}  // namespace engine::render
