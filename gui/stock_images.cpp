/*
 * Paints each stock picture by layering shapes, each a test of whether a point on the 16 x 16
 * design grid lies inside, with fills that give the colour at a point. Painter samples every pixel
 * 4 x 4 times, asks the fill for a colour at the centre of the covered samples, and blends that
 * colour source-over onto the bitmap using the covered fraction. Draw picks the layers for one
 * kind, back to front, so later shapes cover earlier ones. DrawStockImage starts from a fully
 * transparent bitmap and keeps one 16 x 16 copy per kind behind a mutex. StockImageMask turns a
 * picture's alpha into the image list's two-colour mask.
 */
#include "gui/stock_images.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace gui {
namespace {

// ---- Colours (0xAARRGGBB) ----------------------------------------------------------

using TArgb = std::uint32_t;

// Forces the alpha byte to 0xFF, so every palette entry is opaque; Rgb(0x123456) gives 0xFF123456.
constexpr TArgb Rgb(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// Interpolates all four channels, alpha included, and rounds each one: t = 0 gives `a`, t = 1
// gives `b`, and channels 0x00 and 0xFF at t = 0.5 give lround(127.5) = 128. `t` is not clamped
// here; Vertical clamps it.
TArgb Mix(TArgb a, TArgb b, double t) {
  auto channel = [&](int shift) {
    const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<TArgb>(std::lround(x)) << shift;
  };
  return channel(24) | channel(16) | channel(8) | channel(0);
}

// ---- Shapes on the 16 x 16 design grid ------------------------------------------------
// A shape answers whether a point lies inside it; the painter samples each
// pixel 4 x 4 times, which gives the edges their anti-aliasing.

using TShape = std::function<bool(double x, double y)>;
using TFill = std::function<TArgb(double x, double y)>;

// Half-open: the left and top edges are inside, the right and bottom ones are not, so two boxes
// that share an edge never both claim a sample on it.
TShape Box(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

TShape RoundBox(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const double cx = std::clamp(x, x0 + r, x1 - r);
    const double cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

TShape Disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// An axis-aligned ellipse with its boundary included; rx and ry must be nonzero, since both
// divide.
TShape Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) { return ((x - cx) * (x - cx)) / (rx * rx) + ((y - cy) * (y - cy)) / (ry * ry) <= 1; };
}

// A band of distances from r - width up to r; Ring(8, 8, 5.2, 1) covers 4.2 to 5.2 from the
// centre.
TShape Ring(double cx, double cy, double r, double width) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    return d <= r && d >= r - width;
  };
}

// Even-odd crossing test: counts the edges that a ray from the point towards +x crosses, so an odd
// count means inside.
TShape Polygon(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double x, double y) {
    bool inside = false;
    // j starts at the last vertex, so the first edge tested closes the outline from the last point
    // back to the first.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      // The half-open straddle test never picks a horizontal edge, so yj - yi is nonzero whenever
      // the division runs, and a vertex on the ray counts once.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

// A stroke from (x0, y0) to (x1, y1) with round ends.
TShape Stroke(double x0, double y0, double x1, double y1, double width) {
  return [=](double x, double y) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // t is the projection of the point onto the segment, clamped to 0..1, so past either end the
    // distance is taken to that endpoint, which rounds the caps. A zero-length stroke is a disc of
    // diameter `width`. For Stroke(0, 0, 10, 0, 2), point (12, 0.5) gets t = 1.2 clamped to 1 and
    // distance hypot(2, 0.5) ≈ 2.06 > 1, so it is outside.
    const double t = length2 == 0 ? 0 : std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
  };
}

TShape Minus(TShape a, TShape b) {
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

TShape Union(std::initializer_list<TShape> shapes) {
  // The shapes are copied into a vector because the array behind an initializer_list ends with the
  // call, while the lambda outlives it.
  return [list = std::vector<TShape>(shapes)](double x, double y) {
    return std::any_of(list.begin(), list.end(), [&](const TShape& shape) { return shape(x, y); });
  };
}

TFill Solid(TArgb color) {
  return [=](double, double) { return color; };
}

// From `top` at y0 to `bottom` at y1.
TFill Vertical(TArgb top, TArgb bottom, double y0, double y1) {
  // Outside y0..y1 the clamp holds the end colours, so a fill may cover a shape taller than its
  // gradient.
  return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

class Painter {
 public:
  // Maps pixels onto the design grid: a 32 x 32 bitmap gets a scale of 2, and its pixels 0..31
  // cover grid 0..16.
  explicit Painter(TBitmap& bitmap)
      : bitmap_(bitmap), scaleX_(bitmap.Width / 16.0), scaleY_(bitmap.Height / 16.0) {}

  void Paint(const TShape& shape, const TFill& fill) {
    constexpr int kSamples = 4;
    for (int py = 0; py < bitmap_.Height; ++py) {
      for (int px = 0; px < bitmap_.Width; ++px) {
        int covered = 0;
        double sumX = 0;
        double sumY = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit at the centres of a 4 x 4 sub-grid; at scale 1, pixel 3 with sx = 0
            // samples x = 3.125.
            const double x = (px + (sx + 0.5) / kSamples) / scaleX_;
            const double y = (py + (sy + 0.5) / kSamples) / scaleY_;
            if (shape(x, y)) {
              ++covered;
              sumX += x;
              sumY += y;
            }
          }
        }
        // Pixels the shape misses are left untouched, so layers painted earlier stay as they were.
        if (covered == 0) continue;
        // The fill is read at the centroid of the covered samples, so a gradient edge pixel takes
        // the colour of the part actually inside the shape. Coverage is covered / 16: 8 samples
        // give 0.5.
        Blend(px, py, fill(sumX / covered, sumY / covered), static_cast<double>(covered) / (kSamples * kSamples));
      }
    }
  }
  void Paint(const TShape& shape, TArgb color) { Paint(shape, Solid(color)); }

 private:
  // Source-over blending of `color` with the given coverage.
  void Blend(int x, int y, TArgb color, double coverage) {
    // The fill's own alpha is scaled by coverage, so a half-covered opaque pixel adds at most half
    // opacity.
    const double srcA = ((color >> 24) & 0xFF) / 255.0 * coverage;
    const TArgb dst = bitmap_.Pixel(x, y);
    const double dstA = ((dst >> 24) & 0xFF) / 255.0;
    const double outA = srcA + dstA * (1 - srcA);
    // Both sides fully transparent: nothing to write, and the division below would be by zero.
    if (outA <= 0) return;
    auto channel = [&](int shift) {
      const double s = (color >> shift) & 0xFF;
      const double d = (dst >> shift) & 0xFF;
      // The result is unpremultiplied. An opaque colour over a transparent pixel at coverage 0.5
      // gives srcA = 0.5, dstA = 0 and outA = 0.5, so each channel is s * 0.5 / 0.5 = s and alpha
      // is lround(127.5) = 128.
      return static_cast<TArgb>(std::lround((s * srcA + d * dstA * (1 - srcA)) / outA)) << shift;
    };
    bitmap_.SetPixel(x, y, (static_cast<TArgb>(std::lround(outA * 255)) << 24) | channel(16) | channel(8) | channel(0));
  }

  // Held by reference: the bitmap must outlive the painter.
  TBitmap& bitmap_;
  double scaleX_;
  double scaleY_;
};

// ---- Palette ------------------------------------------------------------------------------

constexpr TArgb kInk = Rgb(0x3C4656);
constexpr TArgb kPaper = Rgb(0xFFFFFF);
constexpr TArgb kPaperShade = Rgb(0xE4E9F1);
constexpr TArgb kPaperEdge = Rgb(0x7D8899);
constexpr TArgb kTextLine = Rgb(0x9FB1CC);
constexpr TArgb kFolderLight = Rgb(0xFFDD7A);
constexpr TArgb kFolderDark = Rgb(0xF0AE35);
constexpr TArgb kFolderEdge = Rgb(0xB27B16);
constexpr TArgb kBlue = Rgb(0x3A78D4);
constexpr TArgb kBlueDark = Rgb(0x1F4E9A);
constexpr TArgb kGreen = Rgb(0x3FA34D);
constexpr TArgb kGreenDark = Rgb(0x23702F);
constexpr TArgb kRed = Rgb(0xD8403A);
constexpr TArgb kOrange = Rgb(0xF08A24);
constexpr TArgb kPurple = Rgb(0x7B4FC4);
constexpr TArgb kTeal = Rgb(0x1E9C9A);
constexpr TArgb kGold = Rgb(0xF5C431);
constexpr TArgb kGoldDark = Rgb(0xB78712);
constexpr TArgb kGrey = Rgb(0x8A94A3);

// ---- Pieces shared by several pictures ------------------------------------------------------

void PaintPage(Painter& p, double x0, double y0, double x1, double y1) {
  // The fold cuts 3.5 units off the top-right corner. The outline is painted whole, then the same
  // outline inset by 1 on top, leaving a 1-unit edge, and finally the folded flap.
  const double fold = 3.5;
  auto page = [=](double inset) {
    return Polygon({{x0 + inset, y0 + inset},
                    {x1 - fold, y0 + inset},
                    {x1 - inset, y0 + fold},
                    {x1 - inset, y1 - inset},
                    {x0 + inset, y1 - inset}});
  };
  p.Paint(page(0), kPaperEdge);
  p.Paint(page(1), Vertical(kPaper, kPaperShade, y0, y1));
  p.Paint(Polygon({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}), Rgb(0xC9D2E0));
}

void PaintTextLines(Painter& p, double x0, double x1, std::initializer_list<double> rows) {
  // Each row is a bar 1 unit tall starting at that y.
  for (double y : rows) p.Paint(Box(x0, y, x1, y + 1), kTextLine);
}

void PaintFolderBack(Painter& p) {
  // Tab first, then body, each as an edge box with a fill box 1 unit inside it.
  p.Paint(RoundBox(0.5, 2, 7.5, 6, 1), kFolderEdge);
  p.Paint(RoundBox(1.5, 3, 6.5, 6, 0.5), kFolderDark);
  p.Paint(RoundBox(0.5, 4, 15.5, 14.5, 1), kFolderEdge);
  p.Paint(RoundBox(1.5, 5, 14.5, 13.5, 0.5), Vertical(kFolderDark, Rgb(0xE39B22), 5, 13.5));
}

void PaintMagnifier(Painter& p, double cx, double cy, double r) {
  // The handle runs along the 45° diagonal from 0.7 r to 1.9 r and is painted first, so the lens
  // covers its inner end.
  p.Paint(Stroke(cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9, 2.4), kInk);
  p.Paint(Disc(cx, cy, r), Rgb(0xCFE3FA));
  p.Paint(Ring(cx, cy, r, 1.4), kBlueDark);
  p.Paint(Disc(cx - r * 0.35, cy - r * 0.35, r * 0.3), Rgb(0xFFFFFF));
}

void PaintTick(Painter& p, double x, double y, double size, TArgb color) {
  // Goes down-right to a knee and then up-right. For PaintTick(p, 5, 11, 9.5, …) the knee is at
  // (8.325, 14.325) and the end at (14.5, 6.725).
  p.Paint(Union({Stroke(x, y, x + size * 0.35, y + size * 0.35, 2.2),
                 Stroke(x + size * 0.35, y + size * 0.35, x + size, y - size * 0.45, 2.2)}),
          color);
}

// A rounded badge with a lowercase f in it: the audit functions.
void PaintFunctionBadge(Painter& p, TArgb light, TArgb dark) {
  p.Paint(RoundBox(0.5, 0.5, 15.5, 15.5, 3), dark);
  p.Paint(RoundBox(1.5, 1.5, 14.5, 14.5, 2.2), Vertical(light, dark, 1.5, 14.5));
  const TArgb white = Rgb(0xFFFFFF);
  // The f: a hooked stem and a cross bar.
  p.Paint(Union({Stroke(7.2, 12.5, 7.2, 5.6, 1.8), Stroke(7.2, 5.6, 8.2, 3.9, 1.8), Stroke(8.2, 3.9, 10.6, 3.9, 1.8),
                 Stroke(5.0, 7.4, 10.0, 7.4, 1.6)}),
          white);
}

// ---- The pictures ----------------------------------------------------------------------------

void Draw(Painter& p, TStockImage kind) {
  // Each case paints back to front. Open and New call Draw again, for FolderOpen and for Star over
  // the page; Star alone fills only the grid's top-left area, spanning 0.2 to 8.8.
  switch (kind) {
    case TStockImage::FolderClosed:
      PaintFolderBack(p);
      p.Paint(RoundBox(1.5, 6.5, 14.5, 13.5, 0.5), Vertical(kFolderLight, kFolderDark, 6.5, 13.5));
      p.Paint(Box(1.5, 6.5, 14.5, 7.3), Rgb(0xFFEDB3));
      return;
    case TStockImage::FolderOpen:
      PaintFolderBack(p);
      p.Paint(Box(3, 6, 13.5, 12), kPaper);
      p.Paint(Polygon({{3.2, 7.5}, {15.8, 7.5}, {13.4, 14.5}, {0.6, 14.5}}), kFolderEdge);
      p.Paint(Polygon({{4, 8.5}, {14.6, 8.5}, {12.7, 13.6}, {1.9, 13.6}}), Vertical(kFolderLight, kFolderDark, 8.5, 13.6));
      return;
    case TStockImage::Document:
      PaintPage(p, 2.5, 0.5, 13.5, 15.5);
      PaintTextLines(p, 4.5, 11.5, {5, 7, 9, 11});
      return;
    case TStockImage::Report:
      PaintPage(p, 1.5, 0.5, 14.5, 15.5);
      p.Paint(Box(3.5, 4.5, 12.5, 6.5), kBlue);
      for (double y : {8.0, 10.5, 13.0}) p.Paint(Box(3.5, y, 12.5, y + 0.9), kTextLine);
      for (double x : {3.5, 6.5, 9.5, 11.6}) p.Paint(Box(x, 6.5, x + 0.9, 13.9), kTextLine);
      return;
    case TStockImage::Search:
      PaintPage(p, 1.5, 0.5, 11.5, 13.5);
      PaintTextLines(p, 3.5, 9.5, {4.5, 6.5});
      PaintMagnifier(p, 9.5, 9.5, 3.6);
      return;
    case TStockImage::Check:
      PaintPage(p, 1.5, 0.5, 12.5, 15.5);
      PaintTextLines(p, 3.5, 10.5, {4.5, 6.5});
      PaintTick(p, 5, 11, 9.5, kGreen);
      return;
    case TStockImage::Link:
      p.Paint(Ring(5.6, 8, 4.3, 1.9), kBlue);
      p.Paint(Ring(10.4, 8, 4.3, 1.9), kOrange);
      // Repainting the blue ring's upper half (y < 8) over the orange one makes the rings cross
      // each other, so they appear linked.
      p.Paint(Minus(Ring(5.6, 8, 4.3, 1.9), Box(0, 8, 16, 16)), kBlue);  // interlocked at the top
      return;
    case TStockImage::Chart:
      p.Paint(Box(1, 14, 15, 15.2), kInk);
      p.Paint(RoundBox(2, 8, 5, 14, 0.6), Vertical(Rgb(0x6FA5F0), kBlue, 8, 14));
      p.Paint(RoundBox(6.5, 3, 9.5, 14, 0.6), Vertical(Rgb(0x7CD38A), kGreen, 3, 14));
      p.Paint(RoundBox(11, 6, 14, 14, 0.6), Vertical(Rgb(0xFFB45E), kOrange, 6, 14));
      return;
    case TStockImage::Ledger:
      p.Paint(RoundBox(2.5, 0.5, 14, 15.5, 1.2), kBlueDark);
      p.Paint(RoundBox(3.5, 1.5, 13, 14.5, 0.8), Vertical(Rgb(0x5C8FDD), Rgb(0x2D5FB0), 1.5, 14.5));
      p.Paint(Box(2.5, 1.5, 4.5, 14.5), Rgb(0x1B3F7C));
      p.Paint(RoundBox(6, 4, 11.5, 7.5, 0.6), Rgb(0xF6F0DC));
      p.Paint(Box(7, 5.4, 10.5, 6.1), kInk);
      return;
    case TStockImage::Coins:
      // Coins go from the lowest (y = 12) upwards, so each higher coin covers the one below. A
      // coin is its side band (lower ellipse plus box), then its rim and its face.
      for (double y : {12.0, 9.5, 7.0}) {
        p.Paint(Ellipse(8, y + 1.2, 6, 2.4), kGoldDark);
        p.Paint(Box(2, y, 14, y + 1.2), kGoldDark);
        p.Paint(Ellipse(8, y, 6, 2.4), kGoldDark);
        p.Paint(Ellipse(8, y, 5, 1.6), kGold);
      }
      p.Paint(Stroke(6.4, 6.6, 9.6, 6.6, 0.9), kGoldDark);
      return;
    case TStockImage::Bank:
      p.Paint(Polygon({{8, 0.8}, {15.5, 5}, {0.5, 5}}), kGrey);
      p.Paint(Polygon({{8, 2.4}, {12.6, 4.4}, {3.4, 4.4}}), Rgb(0xD9DEE6));
      for (double x : {2.2, 5.6, 9.1, 12.4}) p.Paint(Box(x, 6, x + 1.6, 12.5), Rgb(0xB4BDCB));
      p.Paint(Box(1, 5, 15, 6.2), kGrey);
      p.Paint(Box(0.5, 12.5, 15.5, 14.8), kGrey);
      return;
    case TStockImage::Globe:
      p.Paint(Disc(8, 8, 7.3), kBlueDark);
      p.Paint(Disc(8, 8, 6.4), Vertical(Rgb(0x7DB8F5), kBlue, 1.6, 14.4));
      p.Paint(Polygon({{3.5, 4}, {7.5, 3}, {8.5, 6.5}, {6, 8.5}, {4, 7.5}}), kGreen);
      p.Paint(Polygon({{9, 8.5}, {12.8, 8}, {12, 12}, {9.5, 13}}), kGreen);
      return;
    case TStockImage::Company:
      p.Paint(Box(2, 3, 10.5, 15.5), Rgb(0x9C5A3C));
      p.Paint(Box(10.5, 7, 14.5, 15.5), Rgb(0x7A4530));
      for (double y : {4.5, 7.5, 10.5}) {
        for (double x : {3.3, 6.7}) p.Paint(Box(x, y, x + 2, y + 1.8), Rgb(0xFBE6A2));
      }
      p.Paint(Box(11.5, 8.5, 13.5, 10.2), Rgb(0xFBE6A2));
      p.Paint(Box(5, 13, 7.6, 15.5), kInk);
      return;
    case TStockImage::Revenue:
      p.Paint(Box(1, 14, 15, 15.2), kInk);
      p.Paint(Box(2, 10, 4.6, 14), kGrey);
      p.Paint(Box(6, 8, 8.6, 14), kGrey);
      p.Paint(Box(10, 6, 12.6, 14), kGrey);
      p.Paint(Stroke(2, 9, 11.5, 2.8, 2), kGreen);
      p.Paint(Polygon({{14.8, 0.8}, {13.6, 6.2}, {9.2, 2.2}}), kGreen);
      return;
    case TStockImage::Clipboard:
      p.Paint(RoundBox(1.5, 1.5, 14.5, 15.5, 1.5), Rgb(0x8B5A2B));
      p.Paint(Box(3.5, 3.5, 12.5, 14), kPaper);
      PaintTextLines(p, 5, 11, {6.5, 8.5, 10.5});
      p.Paint(RoundBox(5, 0.5, 11, 4, 1), kGrey);
      p.Paint(Box(6.5, 1.5, 9.5, 2.6), Rgb(0xE8ECF2));
      return;
    case TStockImage::Step:
      p.Paint(Disc(8, 8, 7.2), kBlueDark);
      p.Paint(Disc(8, 8, 6.3), Vertical(Rgb(0x73ABF2), kBlue, 1.7, 14.3));
      p.Paint(Polygon({{6, 4.2}, {11.8, 8}, {6, 11.8}}), Rgb(0xFFFFFF));
      return;
    case TStockImage::Function:
      PaintFunctionBadge(p, Rgb(0xA783E6), kPurple);
      return;
    case TStockImage::Method:
      PaintFunctionBadge(p, Rgb(0x5BCFCB), kTeal);
      return;
    case TStockImage::Open:
      Draw(p, TStockImage::FolderOpen);
      return;
    case TStockImage::Refresh: {
      auto arc = [](double from, double to) {
        return [=](double x, double y) {
          const double d = std::hypot(x - 8, y - 8);
          // Because grid y grows downwards, the angle grows clockwise on screen. atan2 gives (-π,
          // π], and the shift maps it onto [0, 2π) so each arc is one plain range.
          double angle = std::atan2(y - 8, x - 8);
          if (angle < 0) angle += 2 * std::numbers::pi;
          return d <= 6.2 && d >= 3.9 && angle >= from && angle <= to;
        };
      };
      // The two arcs leave gaps around angles π and 0, and the arrowheads at the left and right
      // sides sit in them.
      p.Paint(arc(0.35, 2.9), kGreen);
      p.Paint(arc(3.5, 6.05), kGreen);
      p.Paint(Polygon({{0.6, 6.2}, {6.3, 6.2}, {3.5, 10.2}}), kGreenDark);
      p.Paint(Polygon({{15.4, 9.8}, {9.7, 9.8}, {12.5, 5.8}}), kGreenDark);
      return;
    }
    case TStockImage::New:
      PaintPage(p, 3.5, 1.5, 14.5, 15.5);
      PaintTextLines(p, 6, 12, {7.5, 9.5, 11.5});
      Draw(p, TStockImage::Star);
      return;
    case TStockImage::Delete:
      p.Paint(Stroke(3.2, 3.2, 12.8, 12.8, 3.2), Rgb(0xA8201A));
      p.Paint(Stroke(12.8, 3.2, 3.2, 12.8, 3.2), Rgb(0xA8201A));
      p.Paint(Stroke(3.2, 3.2, 12.8, 12.8, 2), kRed);
      p.Paint(Stroke(12.8, 3.2, 3.2, 12.8, 2), kRed);
      return;
    case TStockImage::Export:
      PaintPage(p, 0.5, 0.5, 10.5, 15.5);
      PaintTextLines(p, 2.5, 8, {4.5, 6.5});
      p.Paint(Box(5, 9, 11.5, 11.4), kGreen);
      p.Paint(Polygon({{10.5, 6}, {15.6, 10.2}, {10.5, 14.4}}), kGreen);
      return;
    case TStockImage::Edit:
      PaintPage(p, 0.5, 0.5, 11.5, 15.5);
      PaintTextLines(p, 2.5, 8.5, {4.5, 6.5, 8.5});
      p.Paint(Stroke(6.5, 13.5, 14, 6, 3.2), kGoldDark);
      p.Paint(Stroke(7.2, 12.8, 13.3, 6.7, 1.8), kGold);
      p.Paint(Stroke(13.2, 6.8, 14.6, 5.4, 3.2), Rgb(0xE67C8C));
      p.Paint(Polygon({{4.6, 15.4}, {5.4, 12.4}, {7.6, 14.6}}), kInk);
      return;
    case TStockImage::Run:
      p.Paint(RoundBox(0.5, 0.5, 15.5, 15.5, 3), kGreenDark);
      p.Paint(RoundBox(1.5, 1.5, 14.5, 14.5, 2.2), Vertical(Rgb(0x79D487), kGreen, 1.5, 14.5));
      p.Paint(Polygon({{5.6, 3.8}, {12, 8}, {5.6, 12.2}}), Rgb(0xFFFFFF));
      return;
    case TStockImage::Review:
      PaintMagnifier(p, 6.5, 6.5, 4.8);
      PaintTick(p, 8.6, 12.6, 6.6, kGreen);
      return;
    case TStockImage::Gear: {
      auto gear = [](double x, double y) {
        const double d = std::hypot(x - 8, y - 8);
        const double angle = std::atan2(y - 8, x - 8);
        // cos(8θ) > 0.1 holds in eight lobes around the circle, giving eight teeth reaching 7.2
        // between a body of 5.6; the hole has radius 2.4.
        const double tooth = std::cos(angle * 8) > 0.1 ? 7.2 : 5.6;
        return d <= tooth && d >= 2.4;
      };
      p.Paint(gear, kGrey);
      p.Paint(Ring(8, 8, 5.2, 1), Rgb(0x5E6878));
      return;
    }
    case TStockImage::Calendar:
      p.Paint(RoundBox(1, 2, 15, 15.5, 1.2), kGrey);
      p.Paint(Box(2, 6, 14, 14.5), kPaper);
      p.Paint(Box(2, 3, 14, 6), kRed);
      for (double y : {7.5, 10.5})
        for (double x : {3.5, 6.5, 9.5, 12.0}) p.Paint(Box(x, y, x + 1.6, y + 1.6), kTextLine);
      p.Paint(Box(4, 0.5, 5.4, 4), kInk);
      p.Paint(Box(10.6, 0.5, 12, 4), kInk);
      return;
    case TStockImage::Person:
      p.Paint(Disc(8, 5, 3.6), Rgb(0xE8B48A));
      p.Paint(Ellipse(8, 15.5, 6.6, 6), kBlue);
      return;
    case TStockImage::Star:
      p.Paint(Polygon({{4.5, 0.2},
                       {5.6, 3.2},
                       {8.8, 3.3},
                       {6.3, 5.3},
                       {7.2, 8.4},
                       {4.5, 6.6},
                       {1.8, 8.4},
                       {2.7, 5.3},
                       {0.2, 3.3},
                       {3.4, 3.2}}),
              kGold);
      return;
    case TStockImage::Flag:
      p.Paint(Box(2.5, 1, 3.9, 15.5), kInk);
      p.Paint(Polygon({{3.9, 1.5}, {14.5, 1.5}, {11.5, 5.2}, {14.5, 9}, {3.9, 9}}), kRed);
      return;
    case TStockImage::Lock:
      p.Paint(Ring(8, 6.5, 4.5, 1.8), kGrey);
      p.Paint(Box(3.5, 6.5, 5.3, 8), kGrey);
      p.Paint(Box(10.7, 6.5, 12.5, 8), kGrey);
      p.Paint(RoundBox(2, 7.5, 14, 15.5, 1.2), Vertical(kGold, kGoldDark, 7.5, 15.5));
      p.Paint(Disc(8, 10.8, 1.3), kInk);
      p.Paint(Box(7.4, 11, 8.6, 13.6), kInk);
      return;
    case TStockImage::Database:
      p.Paint(Box(2, 3, 14, 13), kTeal);
      p.Paint(Ellipse(8, 13, 6, 2.4), kTeal);
      p.Paint(Ellipse(8, 3, 6, 2.4), Rgb(0x7FD6D3));
      // The ellipse minus itself moved up 0.8 leaves a thin crescent, drawn as a seam across the
      // middle of the drum.
      p.Paint(Minus(Ellipse(8, 8, 6, 2.4), Ellipse(8, 7.2, 6, 2.4)), Rgb(0x137371));
      return;
  }
}

}  // namespace

// Only 16 x 16 pictures are cached. The lock is not held while drawing, so two threads that miss
// at once both draw, and the later store replaces the first with an identical bitmap, since
// drawing depends only on the kind and size.
TBitmap DrawStockImage(TStockImage kind, int width, int height) {
  // Every frame fills its image lists with these; the common size is drawn
  // once per process and copied after that.
  constexpr int kCommonSize = 16;
  static std::mutex lock;
  // Indexed by the enum's value; kStockImageCount is one past the last kind, so every kind has an
  // entry.
  static std::array<std::optional<TBitmap>, kStockImageCount> drawn;
  const bool common = width == kCommonSize && height == kCommonSize;
  if (common) {
    std::lock_guard guard(lock);
    // Returns a copy of the cached bitmap, so callers never share the cache's pixels.
    if (const auto& cached = drawn[static_cast<std::size_t>(kind)]) return *cached;
  }
  // Starts with zero alpha everywhere, so the first layer blended onto a pixel keeps its own
  // colour.
  TBitmap bitmap(width, height, 0x00000000u);
  Painter painter(bitmap);
  Draw(painter, kind);
  if (common) {
    std::lock_guard guard(lock);
    drawn[static_cast<std::size_t>(kind)] = bitmap;
  }
  return bitmap;
}

TBitmap StockImageMask(const TBitmap& image) {
  TBitmap mask(image.Width, image.Height);
  std::transform(image.Pixels.begin(), image.Pixels.end(), mask.Pixels.begin(),
                 [](std::uint32_t pixel) { return (pixel >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u; });
  return mask;
}

}  // namespace gui
