/*
 * Breaks coloured pieces of text into lines and measures them. LayoutText first flattens the
 * pieces into one row of characters, each tagged with its piece, so that a word whose colour
 * changes midway still wraps as a whole. Segments cuts a paragraph into unbreakable stretches,
 * which LayoutText packs greedily into lines held as index ranges. Only then are the ranges cut
 * into runs of one piece, measured and placed left to right.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine::render {
namespace {

struct Char {
  char32_t cp;
  int piece;
};

// Punctuation that must not begin a line (it stays with the character before).
bool IsNoLineStart(char32_t cp) {
  switch (cp) {
    case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')': case U']': case U'}':
    case U'%': case U'\u3001': case U'\u3002': case U'\uFF0C': case U'\uFF0E': case U'\uFF01':
    case U'\uFF1F': case U'\uFF1B': case U'\uFF1A': case U'\uFF09': case U'\u300D': case U'\u300F':
    case U'\u3011': case U'\u3009': case U'\u300B': case U'\u2026': case U'\u30FC': case U'\uFF5E':
      return true;
    default:
      return false;
  }
}

// Opening brackets stay with the character after them.
bool IsNoLineEnd(char32_t cp) {
  switch (cp) {
    case U'(': case U'[': case U'{': case U'\uFF08': case U'\u300C': case U'\u300E': case U'\u3010':
    case U'\u3008': case U'\u300A':
      return true;
    default:
      return false;
  }
}

// A no-break space is not listed, so it holds its neighbours together like a letter.
bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\u3000'; }

std::string Encode(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
  std::string s;
  for (std::size_t i = begin; i < end; ++i) AppendUtf8(s, chars[i].cp);
  return s;
}

// A range that no line break may split; `visible_end` leaves out its trailing spaces.
struct Segment {
  std::size_t begin, visible_end, end;
};

// Spaces belong to the segment before them: "ab  cd" (two spaces) gives {0, 2, 4} and {4, 6, 6}.
// The segments cover the range in order without gaps.
std::vector<Segment> Segments(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
  std::vector<Segment> out;
  std::size_t start = begin;
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t cp = chars[i].cp;
    const bool last = i + 1 == end;
    const char32_t next = last ? 0 : chars[i + 1].cp;
    bool break_after = false;
    if (!last) {
      if (IsSpace(cp) && !IsSpace(next)) break_after = true;
      else if (!IsSpace(cp) && (IsCjkBreakable(cp) || IsCjkBreakable(next))) break_after = true;
      // These vetoes come last because IsCjkBreakable accepts full-width punctuation too: U+3002
      // after an ideograph would otherwise begin a line.
      if (IsNoLineStart(next) || IsNoLineEnd(cp)) break_after = false;
      if (IsSpace(next)) break_after = false;
    }
    if (break_after || last) {
      std::size_t visible_end = i + 1;
      while (visible_end > start && IsSpace(chars[visible_end - 1].cp)) --visible_end;
      out.push_back({start, visible_end, i + 1});
      start = i + 1;
    }
  }
  return out;
}

}  // namespace

bool IsCjkBreakable(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

TextLayout LayoutText(const std::vector<TextPiece>& pieces, float wrap_width, TextMeasurer& measurer) {
  TextLayout layout;
  layout.line_height = measurer.LineHeight();
  std::vector<Char> chars;
  for (std::size_t p = 0; p < pieces.size(); ++p)
    for (char32_t cp : DecodeUtf8(pieces[p].text))
      if (cp != U'\r') chars.push_back({cp, static_cast<int>(p)});
  // Empty text has no lines, so its height is 0 although line_height is set.
  if (chars.empty()) return layout;

  // Lines as char ranges first; runs are cut from them at the end.
  struct Range {
    std::size_t begin, end;
  };
  std::vector<Range> ranges;
  std::size_t para = 0;
  // Runs one step past the last character to close the final paragraph, so "a\n" yields two lines,
  // the second empty.
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    if (i < chars.size() && chars[i].cp != U'\n') continue;
    if (wrap_width <= 0 || para == i) {
      ranges.push_back({para, i});
    } else {
      std::size_t line_begin = para;
      std::size_t line_end = para;  // visible end of the last segment placed
      float line_width = 0;          // including trailing spaces placed so far
      bool line_empty = true;
      for (const Segment& seg : Segments(chars, para, i)) {
        const float visible = measurer.Width(Encode(chars, seg.begin, seg.visible_end));
        // Only the visible part has to fit; trailing spaces may hang over the edge. At 10 units a
        // character and a wrap of 50, "ab cd ef" places "cd" at 30 + 20 = 50, which fits, while
        // "ef" at 60 + 20 = 80 starts a new line.
        if (!line_empty && line_width + visible > wrap_width) {
          ranges.push_back({line_begin, line_end});
          line_begin = seg.begin;
          line_width = 0;
          line_empty = true;
        }
        if (line_empty && visible > wrap_width) {
          // Too wide for any line: break between characters.
          layout.broke_words = true;
          std::size_t start = seg.begin;
          // Testing k - start > 1 leaves at least one character on a line however narrow the wrap
          // is. At 10 units a character and a wrap of 25, "abcdef" gives the lines {0, 2} and {2,
          // 4}, with {4, 6} left over.
          for (std::size_t k = seg.begin + 1; k <= seg.visible_end; ++k) {
            if (k - start > 1 && measurer.Width(Encode(chars, start, k)) > wrap_width) {
              ranges.push_back({start, k - 1});
              start = k - 1;
            }
          }
          // The leftover stays open as the current line, so the next segment can still join it.
          line_begin = start;
          line_width = measurer.Width(Encode(chars, start, seg.end));
          line_end = seg.visible_end;
          line_empty = false;
          continue;
        }
        line_width += measurer.Width(Encode(chars, seg.begin, seg.end));
        line_end = seg.visible_end;
        line_empty = false;
      }
      ranges.push_back({line_begin, line_end});
    }
    para = i + 1;
  }

  for (const Range& r : ranges) {
    TextLine line;
    // Unwrapped lines arrive here with their trailing spaces still in the range; leading spaces
    // are kept.
    std::size_t end = r.end;
    while (end > r.begin && IsSpace(chars[end - 1].cp)) --end;
    std::size_t k = r.begin;
    while (k < end) {
      std::size_t run_end = k;
      while (run_end < end && chars[run_end].piece == chars[k].piece) ++run_end;
      TextRun run;
      run.text = Encode(chars, k, run_end);
      run.color = pieces[static_cast<std::size_t>(chars[k].piece)].color;
      run.x = line.width;
      run.width = measurer.Width(run.text);
      line.width += run.width;
      line.runs.push_back(std::move(run));
      k = run_end;
    }
    layout.width = std::max(layout.width, line.width);
    layout.lines.push_back(std::move(line));
  }
  return layout;
}

}  // namespace engine::render
