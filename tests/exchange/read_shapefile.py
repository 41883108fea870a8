#!/usr/bin/env python3
"""Reads a shapefile layer byte by byte, without GDAL, and prints what it holds as JSON: the header
fields of the .shp and .shx, every record (shape type, parts, points, the signed area of each ring) and
the .dbf table (code-page byte, fields, records decoded as the .cpg says), one "name: value" a line. A
second reader for the tests, so that a writer and a reader that share a mistake do not agree on it."""
import struct
import sys


def ring_area(points):
    s = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        s += x0 * y1 - x1 * y0
    return s / 2


def read_shp(path):
    data = open(path, "rb").read()
    code, = struct.unpack(">i", data[0:4])
    length_words, = struct.unpack(">i", data[24:28])
    version, shape_type = struct.unpack("<ii", data[28:36])
    bbox = struct.unpack("<4d", data[36:68])
    records = []
    pos = 100
    while pos < len(data):
        number, content_words = struct.unpack(">ii", data[pos:pos + 8])
        content = data[pos + 8:pos + 8 + 2 * content_words]
        rtype, = struct.unpack("<i", content[0:4])
        rec = {"number": number, "offset_words": pos // 2, "content_words": content_words, "type": rtype}
        if rtype == 1:
            rec["points"] = [list(struct.unpack("<2d", content[4:20]))]
        elif rtype in (3, 5):
            nparts, npoints = struct.unpack("<ii", content[36:44])
            parts = list(struct.unpack("<%di" % nparts, content[44:44 + 4 * nparts]))
            at = 44 + 4 * nparts
            pts = [list(struct.unpack("<2d", content[at + 16 * i:at + 16 * i + 16])) for i in range(npoints)]
            rec["parts"] = parts
            rec["points"] = pts
            bounds = parts + [npoints]
            rec["ring_areas"] = [ring_area([tuple(p) for p in pts[bounds[i]:bounds[i + 1]]]) for i in range(nparts)]
        records.append(rec)
        pos += 8 + 2 * content_words
    return {"code": code, "length_words": length_words, "size": len(data), "version": version,
            "shape_type": shape_type, "bbox": bbox, "records": records}


def read_shx(path):
    data = open(path, "rb").read()
    entries = [list(struct.unpack(">ii", data[p:p + 8])) for p in range(100, len(data), 8)]
    return {"length_words": struct.unpack(">i", data[24:28])[0], "size": len(data),
            "bbox": struct.unpack("<4d", data[36:68]), "entries": entries}


def read_dbf(path, encoding):
    data = open(path, "rb").read()
    nrec, header_len, rec_len = struct.unpack("<IHH", data[4:12])
    fields = []
    pos = 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0")[0].decode("ascii")
        fields.append({"name": name, "type": chr(data[pos + 11]), "width": data[pos + 16]})
        pos += 32
    rows = []
    for r in range(nrec):
        rec = data[header_len + r * rec_len:header_len + (r + 1) * rec_len]
        at = 1
        row = []
        for f in fields:
            row.append(rec[at:at + f["width"]].decode(encoding).strip())
            at += f["width"]
        rows.append(row)
    return {"code_page_byte": data[29], "fields": fields, "rows": rows}


def number(v):
    return "%.10g" % v


def main():
    base = sys.argv[1]  # the layer's path without the extension
    cpg = open(base + ".cpg").read().strip()
    encoding = "cp" + cpg if cpg.isdigit() else cpg
    shp, shx = read_shp(base + ".shp"), read_shx(base + ".shx")
    dbf = read_dbf(base + ".dbf", encoding)
    out = sys.stdout
    out.write("cpg: %s\n" % cpg)
    out.write("prj: %s\n" % open(base + ".prj", "rb").read().decode("ascii").rstrip("\r\n"))
    out.write("shp: code %d version %d type %d words %d size %d\n" % (
        shp["code"], shp["version"], shp["shape_type"], shp["length_words"], shp["size"]))
    out.write("shp bbox: %s\n" % " ".join(number(v) for v in shp["bbox"]))
    out.write("shx: words %d size %d bbox %s\n" % (shx["length_words"], shx["size"],
                                                    " ".join(number(v) for v in shx["bbox"])))
    for rec, entry in zip(shp["records"], shx["entries"]):
        line = "record %d: type %d at %d words %d index %d %d" % (
            rec["number"], rec["type"], rec["offset_words"], rec["content_words"], entry[0], entry[1])
        if "parts" in rec:
            line += " parts %s" % ",".join(str(p) for p in rec["parts"])
            if rec["type"] == 5:
                line += " areas %s" % ",".join(number(a) for a in rec["ring_areas"])
        line += " points %s" % " ".join(number(p[0]) + "," + number(p[1]) for p in rec["points"])
        out.write(line + "\n")
    out.write("dbf code page: %d\n" % dbf["code_page_byte"])
    out.write("dbf fields: %s\n" % " ".join("%s:%s%d" % (f["name"], f["type"], f["width"]) for f in dbf["fields"]))
    for i, row in enumerate(dbf["rows"]):
        out.write("row %d: %s\n" % (i, "|".join(row)))


main()
