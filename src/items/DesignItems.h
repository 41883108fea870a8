#pragma once
// Design objects: pictures, figures, lines, picture blocks and cores.
//
// Design lines, figures and blocks take their look from the street's three style libraries (BlockDefs,
// LineDefs, FigDefs) by style name; a name the library does not hold falls back to the item's own fields
// (lines), the plain fill (figures) or the built-in block picture (blocks).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "items/KindDefinition.h"
#include "model/ConnectedItems.h"
#include "model/DesignStyles.h"
#include "render/Renderer.h"

namespace ulitsa {

class TTextureSurface;

// Data files of the design kinds, relative to the data tree.
inline constexpr char kDefaultBlockPicture[] = "Текстуры\\DefaultBlock.bmp";
inline constexpr char kDashLinePicture[] = "Текстуры\\LnStyle_Dash.bmp";
inline constexpr char kDashDotLinePicture[] = "Текстуры\\LnStyle_Dash_Dot.bmp";

// The colour of the style batches before any item sets one.
inline constexpr TColor kStyleBatchColor = MakeColor(255, 0, 0, 255);

// Makes the batches of the style libraries anew for the street: the design line slot holds 4 + (line
// styles) entries, entry 4 + i drawing line style i; the figure slot 1 + (fill styles), entry 1 + i fill
// style i. What the lines and figures drew goes first (no record points into a freed batch); every one of
// them is drawn again and the street is marked changed. Runs after the line and fill style dialogs; a
// street read from a file has its batches made from its libraries when its first design item is made.
void BindStyles(TStreetStructure& street);

// The triangle batch of a line or fill style: textured with the style's picture (default texture
// settings; a picture that cannot be read leaves it untextured), coloured kStyleBatchColor.
std::unique_ptr<IPrimBatch> StyleBatch(TStreetStructure& street, const TBitmapImage& picture);

class TDesignFigureItem : public TPolygonItem {
  ULITSA_KIND(TDesignFigureItem, TPolygonItem, TKind::DesignFigure)
  // 0: plain triangles; 1 + i: fill style i.
  static void CreateKindCollections(TStreetStructure& street);

  TColor FillColor = 0;
  std::string FillStyle;  // a fill style name; empty or unknown fills plainly

  // The polygon record, then "DSFFILLC" always and "DSFSTYLE" when the style is not empty.
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // The tesselated contour in the fill style's batch with planar texture coordinates (the picture
  // repeats every PeriodX metres in X and PeriodY in Y, top row up), or plainly in batch 0.
  void RebuildPrimitives() override;
  void WriteSvg(std::vector<std::string>& lines) override;
  std::string SvgElement(const TMatrix4& m);
  // Area of the tesselated contour (the enclosed area when it cannot be tesselated).
  double Area() override;
};

class TDesignLineItem : public TLineItem {
  ULITSA_KIND(TDesignLineItem, TLineItem, TKind::DesignLine)
  // 0: lines (the one-pixel line); 1: plain triangles; 2, 3: triangles textured with the dash and the dash-dot
  // pictures, the texture colour added to the vertex colour; 4 + i: line style i.
  static void CreateKindCollections(TStreetStructure& street);

  // "Сплошная", "Штриховая", "Штрих-пунктир".
  static const std::vector<std::string>& StyleNames();

  TColor Color = 0;
  float Width = 0;   // band width, metres; 0 draws the one-pixel line only
  float Period = 0;  // dash repeat length, metres; 0 is taken as 1 when drawing
  float Disp = 0;    // the band and the line lie this far to the right of the contour
  int32_t Style = 0;
  std::string ExtStyle;  // a line style name; when the library holds it, it decides the look

  // The line style ExtStyle names; nullptr when there is none.
  const TDsnLineDef* LineStyle() const;
  // The type name the reports show: the line style's name when one applies, else the Style's name.
  std::string TypeName() const;

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // The band in its batch; when no line style applies and the band is plain or absent, also the one-pixel
  // line along the shifted polyline in the line batch.
  void RebuildPrimitives() override;
  // The smallest |d + Disp| over the segments onto which p projects strictly inside.
  std::optional<double> DistanceTo(const TXYZ& p) override;
  void WriteSvg(std::vector<std::string>& lines) override;
  std::string SvgElement(const TMatrix4& m);

  // The drawn polyline's box as of the last rebuild.
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// Every point of the contour is one placement of the block's picture.
class TDesignBlockItem : public TAbstractItem {
  ULITSA_KIND(TDesignBlockItem, TAbstractItem, TKind::DesignBlock)
  ~TDesignBlockItem() override;
  // None: blocks draw in DrawOverlay.
  static void CreateKindCollections(TStreetStructure&) {}

  std::string StyleName;
  // Its first item, when there is one, turns the pictures along itself (else the reference axis does).
  TConnectedItems& DirectionItems();
  TAbstractItem* DirectionItem();

  // The style of StyleName, else the built-in one (the default picture, 1.5 x 3.0 m, anchor (0, 0)).
  const TDsnBlockDef& BlockStyle() const;
  static const TDsnBlockDef& BuiltInStyle();

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  std::optional<double> DistanceTo(const TXYZ& p) override;
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
  void RebuildPrimitives() override {}

  // The two triangles of the picture's quad around the origin (anchor pixel on (0, 0)), with their texture
  // coordinates: corners (0,0), (W,0), (W,H), (0,H) as triangles 0-1-2 and 2-3-0.
  static std::array<TPrimVertex, 6> Quad(const TDsnBlockDef& style, int pictureWidth, int pictureHeight);
  // The texture of a style's picture (point filtered, white transparent), made once per picture.
  static const TTextureSurface* StyleTexture(const TDsnBlockDef& style);

 protected:
  void LoadBlockFields(TReadStream& s);
  void SaveBlockFields(TWriteStream& s) const;

 private:
  std::unique_ptr<TConnectedItems> Direction;
};

// A survey core: a design block of the style "Керн" with its number and three pavement layers.
class TKernItem : public TDesignBlockItem {
  ULITSA_KIND(TKernItem, TDesignBlockItem, TKind::Kern)
  // A triangle batch for the number in the label font.
  static void CreateKindCollections(TStreetStructure& street);

  std::string CoreLabel;  // "Подпись"
  std::string Material1, Material2, Material3;
  float Thickness1 = 0, Thickness2 = 0, Thickness3 = 0;

  void InitNew() override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  // The number beside the first point, placed by the style's size.
  void RebuildPrimitives() override;
};

}  // namespace ulitsa
