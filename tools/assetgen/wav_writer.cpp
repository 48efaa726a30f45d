/*
 * Turns mono float samples into a 16-bit PCM WAV in memory, then writes that buffer to disk.
 * EncodeWav appends the header fields through the Put helpers, so the order of its calls is the
 * file layout. WriteWav encodes before it opens the file and reports failure through its result
 * and a message.
 */
#include "tools/assetgen/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace assetgen {
namespace {

// Lowest byte first, whatever the host's byte order: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFFu));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sample_rate) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  Put32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(sample_rate));
  Put32(out, static_cast<std::uint32_t>(sample_rate) * 2);  // bytes per second
  Put16(out, 2);                                            // bytes per frame
  Put16(out, 16);                                           // bits per sample
  PutTag(out, "data");
  Put32(out, data_bytes);
  for (float s : samples) {
    const float clamped = std::clamp(s, -1.f, 1.f);
    const auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.f));
    Put16(out, static_cast<std::uint16_t>(v));
  }
  return out;
}

bool WriteWav(const std::vector<float>& samples, int sample_rate, const std::filesystem::path& file,
              std::string& error) {
  const std::vector<std::uint8_t> bytes = EncodeWav(samples, sample_rate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, because the stream stays failed through the write.
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace assetgen
