#!/usr/bin/env python3
"""Writes resources/fonts/TavruneScriptBridge.ttf.

The face has no letters: only the box drawn for a character no font holds.
Its layout table names the scripts the toolkit will only take from a face
whose layout table names them. Put behind every family, it ends the toolkit's
search for such a script at once; the letters then come from the system's
fonts through the normal fallback list.

Usage: tools/fonts/make_script_bridge_font.py [OUTPUT]
"""
import struct
import sys
from pathlib import Path

FAMILY = "Tavrune Script Bridge"
UPEM = 1000
ASCENT = 700
DESCENT = 200

# Every tag the shaper may ask for, for each script that needs a layout table.
SCRIPT_TAGS = [
    "syrc", "thaa",
    "deva", "dev2", "dev3", "beng", "bng2", "bng3", "guru", "gur2", "gur3",
    "gujr", "gjr2", "gjr3", "orya", "ory2", "ory3", "taml", "tml2", "tml3",
    "telu", "tel2", "tel3", "knda", "knd2", "knd3", "mlym", "mlm2", "mlm3",
    "sinh", "khmr", "nko ",
]


def u16(v): return struct.pack(">H", v)
def i16(v): return struct.pack(">h", v)
def u32(v): return struct.pack(">I", v)


def checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def notdef_glyph() -> bytes:
    # A hollow box: outer contour clockwise, inner counter-clockwise.
    outer = [(50, 0), (50, 600), (450, 600), (450, 0)]
    inner = [(100, 50), (400, 50), (400, 550), (100, 550)]
    points = outer + inner
    data = i16(2) + i16(50) + i16(0) + i16(450) + i16(600)
    data += u16(3) + u16(7)  # last point of each contour
    data += u16(0)  # no instructions
    data += bytes([0x01] * len(points))  # on-curve, two-byte deltas
    x = y = 0
    xs = b""
    ys = b""
    for px, py in points:
        xs += i16(px - x)
        ys += i16(py - y)
        x, y = px, py
    data += xs + ys
    data += b"\0" * (-len(data) % 2)
    return data


def gsub() -> bytes:
    tags = sorted(SCRIPT_TAGS)
    count = len(tags)
    # ScriptList: count, records, then one Script table (default LangSys only) per tag.
    script_table = u16(4) + u16(0)  # default LangSys right after this header
    lang_sys = u16(0) + u16(0xFFFF) + u16(0)
    one_script = script_table + lang_sys
    records = b""
    base = 2 + 6 * count
    for i, tag in enumerate(tags):
        records += tag.encode("ascii") + u16(base + i * len(one_script))
    script_list = u16(count) + records + one_script * count
    feature_list = u16(0)
    lookup_list = u16(0)
    header_size = 10
    script_off = header_size
    feature_off = script_off + len(script_list)
    lookup_off = feature_off + len(feature_list)
    return (u16(1) + u16(0) + u16(script_off) + u16(feature_off) + u16(lookup_off)
            + script_list + feature_list + lookup_list)


def name_table() -> bytes:
    names = {
        1: FAMILY,
        2: "Regular",
        3: FAMILY + " Regular 1.0",
        4: FAMILY + " Regular",
        5: "Version 1.000",
        6: FAMILY.replace(" ", "") + "-Regular",
    }
    records = b""
    strings = b""
    for name_id, text in sorted(names.items()):
        raw = text.encode("utf-16-be")
        records += u16(3) + u16(1) + u16(0x409) + u16(name_id) + u16(len(raw)) + u16(len(strings))
        strings += raw
    header = u16(0) + u16(len(names)) + u16(6 + len(records))
    return header + records + strings


def cmap_table() -> bytes:
    # Format 4 with the closing segment only: the face maps no character, so
    # every letter and space comes from the fonts behind it.
    body = (u16(2) + u16(2) + u16(0) + u16(0)  # segCountX2, searchRange, entrySelector, rangeShift
            + u16(0xFFFF) + u16(0) + u16(0xFFFF) + u16(1) + u16(0))
    sub = u16(4) + u16(6 + len(body)) + u16(0) + body
    return u16(0) + u16(1) + u16(3) + u16(1) + u32(12) + sub


def os2_table() -> bytes:
    t = u16(4)  # version
    t += i16(500) + u16(400) + u16(5) + u16(0)  # avg width, weight, width, fsType
    t += i16(650) + i16(600) + i16(0) + i16(75)  # subscript
    t += i16(650) + i16(600) + i16(0) + i16(350)  # superscript
    t += i16(50) + i16(250)  # strikeout
    t += i16(0)  # family class
    t += bytes(10)  # panose
    t += u32(0) * 4  # unicode ranges
    t += b"NONE"
    t += u16(0x0040)  # regular
    t += u16(0xFFFF) + u16(0xFFFF)  # first and last character: none
    t += i16(ASCENT) + i16(-DESCENT) + i16(0)  # typo metrics
    t += u16(ASCENT) + u16(DESCENT)  # win metrics
    t += u32(1) + u32(0)  # code pages: Latin 1
    t += i16(500) + i16(600) + u16(0) + u16(0) + u16(0)  # x height, cap height, default, break, context
    return t


def build() -> bytes:
    notdef = notdef_glyph()
    glyf = notdef
    loca = u16(0) + u16(len(notdef) // 2)
    hmtx = u16(500) + i16(50)
    num_glyphs = 1
    head = (u32(0x00010000) + u32(0x00010000) + u32(0) + u32(0x5F0F3CF5)
            + u16(0x000B) + u16(UPEM) + bytes(16)
            + i16(50) + i16(0) + i16(450) + i16(600)
            + u16(0) + u16(8) + i16(2) + i16(0) + i16(0))
    hhea = (u32(0x00010000) + i16(ASCENT) + i16(-DESCENT) + i16(0)
            + u16(500) + i16(0) + i16(0) + i16(450)
            + i16(1) + i16(0) + i16(0) + bytes(8) + i16(0) + u16(num_glyphs))
    maxp = (u32(0x00010000) + u16(num_glyphs) + u16(8) + u16(2) + u16(0) + u16(0)
            + u16(2) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0))
    post = u32(0x00030000) + u32(0) + i16(-100) + i16(50) + u32(0) + bytes(16)
    tables = {
        b"GSUB": gsub(),
        b"OS/2": os2_table(),
        b"cmap": cmap_table(),
        b"glyf": glyf,
        b"head": head,
        b"hhea": hhea,
        b"hmtx": hmtx,
        b"loca": loca,
        b"maxp": maxp,
        b"name": name_table(),
        b"post": post,
    }
    tags = sorted(tables)
    n = len(tags)
    entry_selector = n.bit_length() - 1
    search_range = (1 << entry_selector) * 16
    directory = u32(0x00010000) + u16(n) + u16(search_range) + u16(entry_selector) + u16(n * 16 - search_range)
    offset = 12 + 16 * n
    body = b""
    head_offset = 0
    for tag in tags:
        data = tables[tag]
        if tag == b"head":
            head_offset = offset
        directory += tag + u32(checksum(data)) + u32(offset) + u32(len(data))
        padded = data + b"\0" * (-len(data) % 4)
        body += padded
        offset += len(padded)
    font = bytearray(directory + body)
    adjust = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    font[head_offset + 8:head_offset + 12] = u32(adjust)
    return bytes(font)


if __name__ == "__main__":
    root = Path(__file__).resolve().parents[2]
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/fonts/TavruneScriptBridge.ttf"
    out.write_bytes(build())
    print(out)
