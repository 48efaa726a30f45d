#pragma once
// 16-bit PCM WAV, mono.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// The whole file: RIFF header, "fmt " chunk, "data" chunk. Samples are
// clamped to -1..1 and rounded to the nearest 16-bit step.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sample_rate);
bool WriteWav(const std::vector<float>& samples, int sample_rate, const std::filesystem::path& file,
              std::string& error);

}  // namespace assetgen
