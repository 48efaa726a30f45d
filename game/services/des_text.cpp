#include "game/services/des_text.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/log/log.h"

namespace game::des_text {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Block = std::array<std::uint8_t, DES_BLOCK_SIZE>;

void Refuse(std::string_view reason) { engine::log::Warning(fmt::format("DES text: {}", reason)); }

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Exactly 8 bytes, each ASCII. A key is never passed through the '?'
// replacement of texts: two different keys must not become one.
std::optional<Block> ToBlock(std::string_view text) {
  if (text.size() != DES_BLOCK_SIZE) return std::nullopt;
  Block block{};
  for (std::size_t i = 0; i < block.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) return std::nullopt;
    block[i] = byte;
  }
  return block;
}

// The key schedule, or nullopt (with the reason logged) for a bad key or iv.
struct Cipher {
  des_ctx ctx{};
  Block iv{};
};

std::optional<Cipher> MakeCipher(std::string_view key, std::string_view iv) {
  const auto key_block = ToBlock(key);
  if (!key_block) {
    Refuse("the key must be 8 ASCII characters");
    return std::nullopt;
  }
  const auto iv_block = ToBlock(iv);
  if (!iv_block) {
    Refuse("the initialisation vector must be 8 ASCII characters");
    return std::nullopt;
  }
  // DES ignores the parity bit of each key byte; setting it keeps the weak
  // key check independent of what the caller put there.
  Block fixed{};
  des_fix_parity(fixed.size(), fixed.data(), key_block->data());
  Cipher cipher;
  if (des_set_key(&cipher.ctx, fixed.data()) == 0) {
    Refuse("the key is a known weak DES key");
    return std::nullopt;
  }
  cipher.iv = *iv_block;
  return cipher;
}

// nettle's CBC drivers take the block cipher through a type-erased context.
void EncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ToAsciiBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = SequenceLength(lead);
    if (length == 1) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // A whole sequence is one character and one '?'; a broken one gives up
    // its first byte as one '?' and the walk goes on after it.
    bool whole = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = IsContinuation(static_cast<unsigned char>(text[i + k]));
    out += '?';
    i += whole ? length : 1;
  }
  return out;
}

std::optional<std::string> EncryptToHex(std::string_view source, std::string_view key, std::string_view iv) {
  auto cipher = MakeCipher(key, iv);
  if (!cipher) return std::nullopt;

  const std::string plain = ToAsciiBytes(source);
  // PKCS#7: always 1 to 8 bytes of padding, each holding the count.
  const std::size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
  Bytes buffer(plain.begin(), plain.end());
  buffer.insert(buffer.end(), pad, static_cast<std::uint8_t>(pad));
  cbc_encrypt(&cipher->ctx, EncryptBlocks, DES_BLOCK_SIZE,
              cipher->iv.data(), buffer.size(), buffer.data(), buffer.data());

  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(buffer.size() * 2);
  for (std::uint8_t b : buffer) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

std::optional<std::string> DecryptFromHex(std::string_view hex, std::string_view key, std::string_view iv) {
  auto cipher = MakeCipher(key, iv);
  if (!cipher) return std::nullopt;

  if (hex.size() % 2 != 0) {
    Refuse(fmt::format("the cipher text has an odd number of hex digits ({})", hex.size()));
    return std::nullopt;
  }
  Bytes buffer;
  buffer.reserve(hex.size() / 2);
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      Refuse(fmt::format("the cipher text is not hex at position {}", i));
      return std::nullopt;
    }
    buffer.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  if (buffer.empty() || buffer.size() % DES_BLOCK_SIZE != 0) {
    Refuse(fmt::format("the cipher text is {} bytes, not whole 8-byte blocks", buffer.size()));
    return std::nullopt;
  }
  cbc_decrypt(&cipher->ctx, DecryptBlocks, DES_BLOCK_SIZE,
              cipher->iv.data(), buffer.size(), buffer.data(), buffer.data());

  const std::size_t pad = buffer.back();
  bool padding_ok = pad >= 1 && pad <= DES_BLOCK_SIZE;
  for (std::size_t k = 1; padding_ok && k <= pad; ++k) padding_ok = buffer[buffer.size() - k] == pad;
  if (!padding_ok) {
    Refuse("the padding is wrong (wrong key or iv, or a damaged text)");
    return std::nullopt;
  }
  buffer.resize(buffer.size() - pad);

  std::string text;
  text.reserve(buffer.size());
  for (std::uint8_t b : buffer) text += b < 0x80 ? static_cast<char>(b) : '?';
  return text;
}

}  // namespace game::des_text
