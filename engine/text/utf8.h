#pragma once
// UTF-8, the one codec: texts are UTF-8 inside the program; an ill-formed
// byte (a stray continuation, an overlong form, a surrogate, a value past
// U+10FFFF) reads as one U+FFFD.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::text {

// One sequence at `at`: its code point and its length in bytes, or length 0
// when the bytes there are ill-formed (then `cp` is U+FFFD). Overlong forms,
// values past U+10FFFF and encoded surrogates are ill-formed like any other.
//
// `span` is how many bytes an ill-formed sequence covers when it is read as
// one U+FFFD: the longest start of a sequence that could still have become
// well formed (at least 1), except that an encoded surrogate (ED A0..BF ..),
// which stands for one unpaired UTF-16 unit, covers all of its bytes; it is
// marked `surrogate`. For a well-formed sequence `span` equals `length`.
struct Utf8Sequence {
  char32_t cp = 0xFFFD;
  std::size_t length = 0;
  std::size_t span = 1;
  bool surrogate = false;
};
Utf8Sequence ReadUtf8Sequence(std::string_view text, std::size_t at);

// Where the first ill-formed sequence starts, or nothing when all is well formed.
std::optional<std::size_t> FirstIllFormedUtf8(std::string_view text);

std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine::text
