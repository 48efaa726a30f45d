#pragma once
// Single DES in CBC mode with PKCS#7 padding over ASCII texts, written as
// upper-case hex. Kept for compatibility with texts produced by the old
// tools; DES is not a protection for anything that matters.
//
// Key and initialisation vector are texts of exactly 8 ASCII bytes; any other
// byte refuses them (it is never replaced).
// Parity bits of the key are ignored (any 8 bytes work); the 4 weak and 12
// semi-weak DES keys are refused. Every failure answers std::nullopt and
// writes a warning that names the reason (never the key).
#include <optional>
#include <string>
#include <string_view>

namespace game::des_text {

// Texts become ASCII bytes: every character (code point) outside ASCII,
// and every byte that is not valid UTF-8, becomes one '?'.
std::string ToAsciiBytes(std::string_view text);

// Encrypts the ASCII bytes of `source` (ToAsciiBytes). Fails (nullopt) when
// key or iv is not 8 ASCII bytes, or the key is weak.
std::optional<std::string> EncryptToHex(std::string_view source, std::string_view key, std::string_view iv);

// Reads `hex` as pairs of hex digits (either case) and decrypts them; bytes
// above 0x7F come back as '?'. Fails when key or iv is not 8 ASCII bytes,
// the key is weak, the digits are odd in number or a pair is not hex, the
// cipher text is empty or not whole 8-byte blocks, or the padding is wrong.
std::optional<std::string> DecryptFromHex(std::string_view hex, std::string_view key, std::string_view iv);

}  // namespace game::des_text
