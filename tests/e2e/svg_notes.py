#!/usr/bin/env python3
"""Parses an SVG file as XML and prints, one JSON object a line, every
rectangle of class "note" (its place, size, colour, opacity, classes and
the text of its <title>), then one line {"texts": [...]} with every text of
the picture. Exits 1 when the file is no well-formed SVG."""
import json
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

try:
    root = ET.parse(sys.argv[1]).getroot()
except ET.ParseError as error:
    print(error, file=sys.stderr)
    sys.exit(1)
if root.tag != SVG + "svg":
    sys.exit(1)
for rect in root.iter(SVG + "rect"):
    classes = rect.get("class", "").split()
    if "note" not in classes:
        continue
    title = rect.find(SVG + "title")
    print(json.dumps({
        "x": float(rect.get("x")), "y": float(rect.get("y")),
        "width": float(rect.get("width")), "height": float(rect.get("height")),
        "fill": rect.get("fill"), "opacity": float(rect.get("fill-opacity")),
        "unended": "unended" in classes,
        "title": title.text if title is not None else "",
    }, ensure_ascii=False))
print(json.dumps({"texts": [t.text for t in root.iter(SVG + "text")]}, ensure_ascii=False))
