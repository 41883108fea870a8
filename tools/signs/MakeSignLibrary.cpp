// ulitsa-make-signs: makes the road sign library's metafiles from their SVG sources.
//
// Usage: ulitsa-make-signs SOURCES LIBRARY PLACEHOLDER
//   every "*.svg" of SOURCES becomes LIBRARY/<same name>.emf, except the placeholder's source
//   ("Знак отсутствует в библиотеке.svg"), which becomes the file PLACEHOLDER.
// The sources use the vocabulary that tools/make_sign_sources.py writes: rect, circle, polygon and path
// (rings of M, L and Z, filled even-odd), each with a fill colour "#rrggbb". Shapes are filled without
// outlines, so a picture's colours are the fills of its source.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "render/Metafile.h"

namespace fs = std::filesystem;
using ulitsa::EmfColor;
using ulitsa::TEmfWriter;

namespace {

using TPoint = TEmfWriter::TPoint;

// Scans one element's text for name="value" pairs; only double-quoted values match. When a name
// repeats, the last value wins, because each match overwrites the map entry.
std::map<std::string, std::string> Attributes(const std::string& element) {
  // Static, so the pattern is compiled once and not for each element.
  static const std::regex attr(R"re(([a-zA-Z-]+)="([^"]*)")re");
  std::map<std::string, std::string> out;
  for (auto it = std::sregex_iterator(element.begin(), element.end(), attr); it != std::sregex_iterator(); ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

// A missing attribute counts as 0, as SVG has it for x and y. Others are rounded to the nearest
// integer, halves away from zero: "12.5" gives 13 and "-2.5" gives -3.
int32_t Num(const std::map<std::string, std::string>& a, const char* key) {
  const auto it = a.find(key);
  return it == a.end() ? 0 : static_cast<int32_t>(std::lround(std::strtod(it->second.c_str(), nullptr)));
}

// Takes only the seven-character form; "red" or "#abc" gives nullopt, which Convert reports as a
// missing fill.
std::optional<uint32_t> Color(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  const unsigned long v = std::strtoul(text.c_str() + 1, nullptr, 16);
  // The casts keep the low byte of each shift: "#ff8000" gives 0xff, then 0xff80 cut to 0x80, then
  // 0x00.
  return EmfColor(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

std::vector<TPoint> Points(const std::string& text) {
  std::vector<TPoint> out;
  std::string t = text;
  // With commas turned into spaces, "0,0 10,5" and "0 0 10 5" both read as the points (0,0) and
  // (10,5).
  std::replace(t.begin(), t.end(), ',', ' ');
  std::istringstream in(t);
  double x, y;
  while (in >> x >> y) out.push_back({static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
  return out;
}

// Splits on whitespace, so command letters must stand apart from numbers. "M 0 0 L 9 0 L 9 9 Z"
// gives one ring of three points; coordinates are taken as absolute.
std::vector<std::vector<TPoint>> Rings(const std::string& d) {
  std::vector<std::vector<TPoint>> rings;
  std::istringstream in(d);
  std::string token;
  std::vector<TPoint> ring;
  while (in >> token) {
    if (token == "M") {
      // A new M also ends a ring that had no Z, so its points stay separate from the next ring's.
      if (!ring.empty()) rings.push_back(ring);
      ring.clear();
    } else if (token == "Z") {
      rings.push_back(ring);
      ring.clear();
    } else if (token != "L") {
      // The token already read is x, so y comes straight from the stream. L needs no action, since
      // each number pair adds a point by itself.
      double y;
      in >> y;
      ring.push_back({static_cast<int32_t>(std::lround(std::strtod(token.c_str(), nullptr))),
                      static_cast<int32_t>(std::lround(y))});
    }
  }
  // Keeps a last ring that the text leaves without a Z.
  if (!ring.empty()) rings.push_back(ring);
  return rings;
}

// The metafile of one source; an empty result for a source that is not of the vocabulary.
std::vector<uint8_t> Convert(const std::string& svg, std::string& error) {
  // Matches opening tags in the raw text without building an XML tree, so nesting, groups and
  // their transforms have no effect. Closing tags don't match because of their slash.
  static const std::regex element(R"re(<(svg|rect|circle|polygon|path)\b[^>]*>)re");
  std::optional<TEmfWriter> writer;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string tag = (*it)[1];
    const auto a = Attributes((*it)[0]);
    if (tag == "svg") {
      // The picture's size is fixed here, which is why <svg> must precede the shapes. Another
      // <svg> would replace the writer and drop what was drawn so far.
      writer.emplace(Num(a, "width"), Num(a, "height"));
      writer->SetStroke(std::nullopt, 0);
      continue;
    }
    if (!writer) {
      error = "a shape before the <svg> element";
      return {};
    }
    const auto fill = a.count("fill") ? Color(a.at("fill")) : std::nullopt;
    if (!fill) {
      error = "a shape without a fill colour";
      return {};
    }
    // Set anew for each shape, and shapes go out in source order, so later ones are painted over
    // earlier ones.
    writer->SetFill(fill);
    if (tag == "rect") {
      const int32_t x = Num(a, "x"), y = Num(a, "y"), w = Num(a, "width"), h = Num(a, "height");
      writer->Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
    } else if (tag == "circle") {
      const int32_t cx = Num(a, "cx"), cy = Num(a, "cy"), r = Num(a, "r");
      // The ellipse is given by its bounding box: centre (50,50) with radius 40 becomes 10, 10,
      // 90, 90.
      writer->Ellipse(cx - r, cy - r, cx + r, cy + r);
    } else if (tag == "polygon") {
      writer->Polygon(Points(a.count("points") ? a.at("points") : ""));
    } else {
      writer->PolyPolygon(Rings(a.count("d") ? a.at("d") : ""));
    }
  }
  if (!writer) {
    error = "no <svg> element";
    return {};
  }
  return writer->Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ulitsa-make-signs SOURCES LIBRARY PLACEHOLDER\n");
    return 2;
  }
  const fs::path sources = argv[1], library = argv[2], placeholder = argv[3];
  const std::string placeholderSource = "Знак отсутствует в библиотеке.svg";
  // Only LIBRARY is created here; the folder that is to hold PLACEHOLDER must already exist.
  fs::create_directories(library);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(sources))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  // Directory iteration has no specified order; sorting makes runs, and the first error reported,
  // repeatable.
  std::sort(files.begin(), files.end());
  int made = 0;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::vector<uint8_t> emf = Convert(svg, error);
    // An empty result is Convert's failure signal. The run stops at the first bad source, leaving
    // the metafiles already written in place.
    if (emf.empty()) {
      std::fprintf(stderr, "%s: %s\n", f.string().c_str(), error.c_str());
      return 1;
    }
    const fs::path out =
        f.filename() == placeholderSource ? placeholder : library / f.filename().replace_extension(".emf");
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(emf.data()), static_cast<std::streamsize>(emf.size()));
    if (!o) {
      std::fprintf(stderr, "%s: cannot be written\n", out.string().c_str());
      return 1;
    }
    ++made;
  }
  std::printf("%d metafiles\n", made);
  return 0;
}
