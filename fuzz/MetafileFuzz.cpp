// Bytes as a picture of the sign library or of a plate (EMF, WMF or SVG): the format and the size are read
// without fault, a header that is read lies inside the bytes, a stream whose records are not whole never
// reaches the converter, and a plate showing the picture measures finite sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "FuzzCommon.h"
#include "items/ZnakItem.h"
#include "render/Metafile.h"

using namespace ulitsa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const TPictureFormat format = PictureFormatOf(bytes);
  const auto [width, height] = PictureSize(bytes);
  if (width < 0 || height < 0) fuzz::Fault("a picture has a negative size");

  const std::optional<TEmfHeader> header = EmfHeaderOf(data, size);
  if (header) {
    if (header->Bytes > size) fuzz::Fault("an EMF header counts more bytes than there are");
    if (format != TPictureFormat::Emf) fuzz::Fault("a stream with an EMF header is not an EMF picture");
    if (width != header->Width() || height != header->Height()) fuzz::Fault("an EMF's size is not its header's");
  }
  const std::string svg = PictureToSvg(bytes, 64, 64);
  if (format == TPictureFormat::Emf && !svg.empty() && !EmfRecordsAreWhole(data, header->Bytes))
    fuzz::Fault("an EMF whose records are not whole was converted");
  if (format == TPictureFormat::Unknown && !svg.empty()) fuzz::Fault("bytes that are no picture were converted");

  TEmfSubItem plate;
  plate.Picture = std::make_shared<const std::vector<uint8_t>>(bytes);
  const auto [plateWidth, plateHeight] = plate.PictureSize();
  if (plateWidth != width || plateHeight != height) fuzz::Fault("a plate's picture size is not the picture's");
  if (!std::isfinite(plate.PlateArea())) fuzz::Fault("a plate's area is not finite");
  return 0;
}
