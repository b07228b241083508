// Value types shared by every part of the component layer: geometry, colours,
// fonts, small enumerations, sets of enumerators and the event signatures.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace gui {

class TObject;
class TTreeNode;

// A set of enumerators of one enumeration (at most 64 of them), with the
// operations the classic framework gives its sets.
template <class E>
  requires std::is_enum_v<E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E member : members) Include(member);
  }

  constexpr bool Contains(E member) const { return (bits_ & Bit(member)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& Include(E member) {
    bits_ |= Bit(member);
    return *this;
  }
  constexpr TSet& Exclude(E member) {
    bits_ &= ~Bit(member);
    return *this;
  }
  constexpr std::uint64_t Bits() const { return bits_; }

  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(TSet a, TSet b) = default;

 private:
  static constexpr std::uint64_t Bit(E member) {
    return std::uint64_t{1} << static_cast<unsigned>(member);
  }
  static constexpr TSet FromBits(std::uint64_t bits) {
    TSet set;
    set.bits_ = bits;
    return set;
  }

  std::uint64_t bits_ = 0;
};

// ---- Geometry ------------------------------------------------------------------

struct TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(TPoint, TPoint) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// ---- Colours ---------------------------------------------------------------------
// 0x00BBGGRR for a fixed colour; the high bit marks a system colour whose low
// byte is the platform's colour index.  The names stay clear of the macros
// <windows.h> defines (RGB, ANSI_CHARSET, ...), so a Windows host can include
// these headers before or after it; the values are Windows' own.

using TColor = std::int32_t;

constexpr TColor RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<TColor>(red | (green << 8) | (blue << 16));
}
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr bool IsSystemColor(TColor color) { return color < 0; }

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);

// The fixed colour a colour shows as; system colours resolve through the
// headless palette (the classic light desktop scheme).
TColor ColorToRGB(TColor color);

// ---- Fonts -------------------------------------------------------------------------

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset AnsiCharset = 0;
inline constexpr TFontCharset DefaultCharset = 1;
inline constexpr TFontCharset GB2312Charset = 134;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

struct TFont {
  std::string Name = "Tahoma";
  TFontCharset Charset = DefaultCharset;
  int Height = -11;  // negative: character height in pixels, without internal leading
  TColor Color = clWindowText;
  TFontStyles Style;
  friend bool operator==(const TFont&, const TFont&) = default;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  friend bool operator==(const TPen&, const TPen&) = default;
};

// ---- Enumerations ------------------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TOperation { opInsert, opRemove };

// ---- Events ----------------------------------------------------------------------------

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TTVExpandingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowCollapse)>;
using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;

}  // namespace gui
