/*
 * Converts names between the controls' UTF-8 and the record's UTF-16 bytes, and writes names,
 * events and whole records through single-byte stores. Text going in passes Utf16FromUtf8,
 * CutMacroName and SetName; text coming out passes Name and Utf8FromUtf16. Malformed text does not
 * stop a conversion: the bad part is replaced and decoding goes on behind it.
 */
#include "macro/macro_record.h"

#include <algorithm>

namespace korvane {
namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Decodes one UTF-8 sequence at text[pos], advancing pos; a malformed byte gives U+FFFD and
// advances by one.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    ++pos;
    return Replacement;
  }
  // A sequence cut off by the end of the text gives up only its lead byte; the bytes after it are
  // judged on their own.
  if (pos + length > text.size()) {
    ++pos;
    return Replacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return Replacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = value << 6 | (byte(pos + i) & 0x3F);
  }
  // Well-formed bytes can still spell a forbidden value: E0 80 80 decodes to 0, below the 0x800
  // that needs three bytes.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return Replacement;
  }
  pos += length;
  return value;
}

// Shifts bind tighter than the or: 0xE9 gives C0 | 3 = C3, then 80 | 29 = A9 (hex).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string MacroRecord::Name() const {
  std::u16string name;
  for (std::size_t i = 0; i < MacroNameUnits; ++i) {
    char16_t unit = static_cast<char16_t>(Byte(2 * i) | Byte(2 * i + 1) << 8);
    if (unit == 0) break;
    name += unit;
  }
  return name;
}

std::u16string CutMacroName(std::u16string_view name) {
  name = name.substr(0, name.find(u'\0'));
  std::size_t length = std::min(name.size(), MacroNameMaxLength);
  // If units 19 and 20 form a pair, the name ends at 18 units. A lone high surrogate at the end of
  // a name that was not shortened stays.
  if (length < name.size() && length > 0 && IsHighSurrogate(name[length - 1])) --length;
  return std::u16string(name.substr(0, length));
}

void MacroRecord::SetName(std::u16string_view text) {
  std::u16string name = CutMacroName(text);
  // The extra pass writes the NUL. With 19 units it lands on bytes 38 and 39, just before the
  // repeat mode; bytes behind an earlier NUL keep their old content.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    char16_t unit = i < name.size() ? name[i] : u'\0';
    SetByte(2 * i, static_cast<std::uint8_t>(unit & 0xFF));
    SetByte(2 * i + 1, static_cast<std::uint8_t>(unit >> 8));
  }
}

// k must be 0..254. Event 2 goes to bytes 48 and 49, its delay to 558 and 559.
void MacroRecord::SetEvent(int k, std::uint8_t code, std::uint8_t action, std::uint16_t delay) {
  SetByte(EventsOffset + 2 * k, code);
  SetByte(EventsOffset + 2 * k + 1, action);
  SetDelay(k, delay);
}

void CopyMacroRecord(MacroRecord& to, const MacroRecord& from) {
  for (std::size_t i = 0; i < MacroRecordSize; ++i) to.SetByte(i, from.Byte(i));
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = DecodeUtf8(text, pos);
    // U+1F600 leaves 0xF600, which splits into D83D and DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendUtf8(out, Replacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace korvane
