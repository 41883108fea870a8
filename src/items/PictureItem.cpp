// Pictures: the embedded metafile's record and its frame on the plan.
#include "items/PictureItem.h"

#include "model/StreetStructure.h"
#include "render/Metafile.h"

namespace ulitsa {

void TPictureItem::CreateKindCollections(TStreetStructure& street) {
  auto& b = street.KindBatches(kTag);
  b.push_back(street.BatchFactory().CreateTriangleBatch());
  b.push_back(street.BatchFactory().CreateLineBatch());
  b.back()->SetColor(kFrameColor);
}

int TPictureItem::PictureWidth() const { return PictureSize(Picture).first; }
int TPictureItem::PictureHeight() const { return PictureSize(Picture).second; }

void TPictureItem::LoadFromStream(TReadStream& s) {
  TOrientPointItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TPictureItem.LoadFromStream");
  Picture.clear();
  // A matching ident is stepped over, so the metafile starts at the current position. Without one
  // the picture stays empty; the clear above keeps a repeated load from leaving the earlier
  // picture in place.
  if (!s.PeekIdent("EMF     ")) return;
  const auto header = EmfHeaderOf(s.Data() + s.Position(), s.Remaining());
  if (!header) s.Fail("the picture is not an enhanced metafile");
  // The header was only looked at, not consumed, so this read takes it along with the rest, and
  // SaveToStream can write the bytes back as one block.
  const std::string raw = s.ReadRaw(header->Bytes);
  Picture.assign(raw.begin(), raw.end());
}

void TPictureItem::SaveToStream(TWriteStream& s) const {
  TOrientPointItem::SaveToStream(s);
  if (Picture.empty()) return;
  s.WriteIdent("EMF     ");
  s.WriteBytes(Picture.data(), Picture.size());
}

void TPictureItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  if (batches.size() < 2 || Points.Count() < 2) return;
  const double w = PictureWidth(), h = PictureHeight();
  if (w <= 0) return;
  const TXYZ p0 = Points.GetPoint(0), p1 = Points.GetPoint(1);
  // One factor serves both directions, so the height follows the picture's proportions: points 10
  // apart and a size of 200 by 100 give 0.05 and a frame of 10 by 5.
  const double s = Distance(p0, p1) / w;
  IPrimBatch& lines = *batches[1];
  lines.SetMask(DrawClassOrdinary);
  lines.LocalMatrix.PushMatrix();
  lines.LocalMatrix.Translate(false, p0.X, p0.Y, p0.Z);
  lines.LocalMatrix.RotateZ(false, -Direction());
  // The minus on Y lays the height out on the opposite side of the line from point 0 to point 1.
  lines.LocalMatrix.Scale(false, s, -s, s);
  const TXYZ frame[5] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 0, 0}};
  lines.AddPolyline(this, frame);
  lines.LocalMatrix.PopMatrix();
}

}  // namespace ulitsa
