#pragma once
// UTF-8, the one codec: texts are UTF-8 inside the program; an ill-formed
// byte (a stray continuation, an overlong form, a surrogate, a value past
// U+10FFFF) reads as one U+FFFD.
#include <string>
#include <string_view>

namespace engine::text {

std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine::text
