// The design values of the tree frames, read in one place by the frame's
// constructor: what differs per frame class, and what every frame shares.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "gui/component.h"
#include "gui/skin.h"
#include "gui/stock_images.h"
#include "gui/tree_view.h"
#include "gui/types.h"

namespace gui {
class TImageList;
}

namespace pavline {

// The pictures of the image lists, by index.  The node and menu rows of the
// host's database choose them by number, so each list puts the kinds its tree
// shows first: groups, items, steps, functions.
using gui::TStockImage;
inline constexpr TStockImage kMenuPictures[]{
    TStockImage::Document, TStockImage::Open,   TStockImage::Refresh, TStockImage::New,
    TStockImage::Method,   TStockImage::Export, TStockImage::Edit};
inline constexpr TStockImage kQueryTreePictures[]{
    TStockImage::FolderClosed, TStockImage::Link,     TStockImage::Search,   TStockImage::Check,
    TStockImage::Report,       TStockImage::Document, TStockImage::Chart,    TStockImage::Calendar,
    TStockImage::Database,     TStockImage::Person,   TStockImage::Flag,     TStockImage::Star,
    TStockImage::Lock,         TStockImage::FolderOpen};
inline constexpr TStockImage kSubjectTreePictures[]{
    TStockImage::Ledger,   TStockImage::Coins,        TStockImage::Bank,      TStockImage::Globe,
    TStockImage::Company,  TStockImage::Revenue,      TStockImage::Person,    TStockImage::Calendar,
    TStockImage::Chart,    TStockImage::Report,       TStockImage::Document,  TStockImage::FolderClosed,
    TStockImage::FolderOpen};
inline constexpr TStockImage kAuditTreePictures[]{
    TStockImage::Refresh,      TStockImage::FolderOpen, TStockImage::Document, TStockImage::Report,
    TStockImage::Search,       TStockImage::Check,      TStockImage::Function, TStockImage::Method,
    TStockImage::Clipboard,    TStockImage::FolderClosed, TStockImage::Step,   TStockImage::Run,
    TStockImage::Review,       TStockImage::Edit,       TStockImage::Flag,     TStockImage::Calendar,
    TStockImage::Person,       TStockImage::Company,    TStockImage::Bank,     TStockImage::Coins,
    TStockImage::Ledger,       TStockImage::Chart,      TStockImage::Revenue,  TStockImage::Link,
    TStockImage::Globe,        TStockImage::Database,   TStockImage::Lock,     TStockImage::Gear,
    TStockImage::Star,         TStockImage::New,        TStockImage::Export};

struct TFrameDescription {
  int Width;              // design size of the frame and of TvCommon
  int Height;
  int TreeImageCapacity;  // of imglTree
  std::span<const TStockImage> TreePictures;  // empty: the frame has no tree image list
  bool DefaultSkin;       // TBSkin1.IsDefaultSkin
};

inline constexpr TFrameDescription kBaseFrameDescription{278, 460, 0, {}, false};
inline constexpr TFrameDescription kQueryTreeDescription{281, 462, 19, kQueryTreePictures, false};
inline constexpr TFrameDescription kSubjectTreeDescription{278, 460, 14, kSubjectTreePictures, false};
inline constexpr TFrameDescription kAuditFuncDescription{260, 425, 34, kAuditTreePictures, true};
static_assert(std::size(kQueryTreePictures) == 14 && std::size(kSubjectTreePictures) == 13 &&
              std::size(kAuditTreePictures) == 31 && std::size(kMenuPictures) == 7);

// ---- Shared by every frame ----------------------------------------------------------

// Captions come from the host's database as Simplified Chinese text, so the
// frame (and through ParentFont its tree) uses a Chinese face and charset.
// The name is in the build's execution character set (UTF-8 on this platform).
struct TFontDescription {
  std::string_view Name;
  gui::TFontCharset Charset;
  int Height;  // negative: character height in pixels
  gui::TColor Color;
};
inline constexpr TFontDescription kFrameFont{"宋体", gui::GB2312Charset, -12, gui::clWindowText};

struct TFrameControlDescription {
  int Left = 0;
  int Top = 0;
  bool Ctl3D = false;
  bool ParentCtl3D = false;
  int TabOrder = 0;
};
inline constexpr TFrameControlDescription kFrameControl{};

// TvCommon fills the frame; its bounds are the frame's design size.
struct TTreeViewDescription {
  gui::TAlign Align;
  bool ReadOnly;        // captions cannot be edited in place
  bool HideSelection;   // false: the selection stays visible without the focus
  int Indent;           // pixels per level
  bool Ctl3D;
  bool ParentCtl3D;
  gui::TColor SelectionPenColor;
  gui::TFrameHotStyle FrameHotStyle;
  int TabOrder;
};
inline constexpr TTreeViewDescription kTreeView{gui::alClient, true, false, 19, false, false,
                                                gui::clBtnShadow, gui::fsNone, 0};

// Image lists: 16 x 16 pictures with a transparency mask, growing by 4, no
// background colour.  The pictures themselves are drawn.
struct TImageListDescription {
  std::span<const TStockImage> Pictures;  // one per image, in index order
  int Capacity;
  int Width = 16;
  int Height = 16;
  bool Masked = true;
  int AllocBy = 4;
  gui::TColor BkColor = gui::clNone;
};
// ImgLstSQLShow: the pictures of the context-menu entries (mmImageIndex).
inline constexpr TImageListDescription kMenuImages{kMenuPictures, 9};
// imglTree of a frame variant: the pictures of the tree's nodes.
constexpr TImageListDescription TreeImages(const TFrameDescription& frame) {
  return {frame.TreePictures, frame.TreeImageCapacity};
}

// TBSkin1: the context menu's colour scheme (0x00BBGGRR or a system colour).
struct TSkinDescription {
  bool ParentFont;
  std::array<std::pair<gui::TTBSkinColor, gui::TColor>, gui::kSkinColorCount> Colors;
};
inline constexpr TSkinDescription kMenuSkin{
    true,
    {{
        {gui::tcFace, gui::clBtnFace},
        {gui::tcPopup, 16251129},             // #F9F8F7
        {gui::tcBorder, 6710886},             // #666666
        {gui::tcToolbar, 13752539},           // #DBD8D1
        {gui::tcImageList, 13752539},         // #DBD8D1
        {gui::tcDockBorderIn, 7171437},       // #6D6D6D
        {gui::tcDockBorderOut, 7171437},      // #6D6D6D
        {gui::tcDockBorderTitle, gui::clBtnShadow},
        {gui::tcDragHandle, 10329501},        // #9D9D9D
        {gui::tcChecked, 14342360},           // #D8D8DA
        {gui::tcCheckedOver, 12888221},       // #9DA8C4
        {gui::tcSelBar, 13811126},            // #B6BDD2
        {gui::tcSelBarBorder, gui::clHighlight},
        {gui::tcSelItem, 13811126},           // #B6BDD2
        {gui::tcSelItemBorder, gui::clHighlight},
        {gui::tcSelPushed, 12888221},         // #9DA8C4
        {gui::tcSelPushedBorder, gui::clHighlight},
        {gui::tcSeparator, 9671571},          // #939393
        {gui::tcImgListShadow, 7955549},      // #5D6479
        {gui::tcGradStart, 15854569},         // #E9EBF1
        {gui::tcGradEnd, 13811126},           // #B6BDD2
        {gui::tcPopupGradStart, 13752539},    // #DBD8D1
        {gui::tcPopupGradEnd, 15856628},      // #F4F3F1
        {gui::tcImgGradStart, 13752539},      // #DBD8D1
        {gui::tcImgGradEnd, 10462889},        // #A9A69F
        {gui::tcText, gui::clWindowText},
        {gui::tcHighlightText, gui::clWindowText},
        {gui::tcCaptionText, gui::clHighlightText},
    }}};

// Names of the frame's components, as the form gives them.
inline constexpr std::string_view kBaseQryName = "BaseQry";
inline constexpr std::string_view kPopMenuName = "TBPopMenu";
inline constexpr std::string_view kSkinName = "TBSkin1";
inline constexpr std::string_view kTreeViewName = "TvCommon";
inline constexpr std::string_view kMenuImagesName = "ImgLstSQLShow";
inline constexpr std::string_view kTreeImagesName = "imglTree";

// Creates an image list owned by `owner`, laid out as `description` says.
gui::TImageList* CreateImageList(gui::TComponent* owner, std::string_view name,
                                 const TImageListDescription& description);

}  // namespace pavline
