#!/usr/bin/env python3
"""Writes a small Word 97-2003 document (an OLE compound file holding a
WordDocument stream with its file information block and Unicode text, and
a 1Table stream with the piece table): one paragraph per line of the text
file given, or the built-in sample. Used to make the test documents of the
Word pre-converter; the layout is the documented binary format.

    make_test_doc.py OUT.doc [TEXT.txt] [--repeat N]
"""
import struct
import sys

SECTOR = 512
FREESECT, ENDOFCHAIN, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF
MINI_CUTOFF = 4096
TEXT_START = 0x400

SAMPLE = ["これは日本語の文書です。", "Word 文書の二つ目の段落。", "三つ目"]


def word_document(paragraphs):
    text = "".join(p + "\r" for p in paragraphs)
    body = text.encode("utf-16-le")
    cp_count = len(text)
    end = TEXT_START + len(body)
    fib = bytearray(TEXT_START)
    # FibBase: identifier, nFib (Word 97), Japanese, the table stream 1
    # and extended characters; the text's first and last byte.
    struct.pack_into("<HHHHHH", fib, 0, 0xA5EC, 0x00C1, 0, 0x0411, 0, 0x1200)
    struct.pack_into("<H", fib, 12, 0x00BF)
    struct.pack_into("<II", fib, 24, TEXT_START, end)
    struct.pack_into("<H", fib, 32, 14)  # csw, then 14 words left 0
    struct.pack_into("<H", fib, 62, 22)  # cslw
    struct.pack_into("<i", fib, 64, end)  # cbMac
    struct.pack_into("<i", fib, 64 + 3 * 4, cp_count)  # ccpText
    struct.pack_into("<H", fib, 152, 93)  # cbRgFcLcb
    stream = bytes(fib) + body
    return stream, cp_count


def table_stream(cp_count):
    # Clx: just the piece table, one piece of Unicode text at TEXT_START.
    plc = struct.pack("<II", 0, cp_count) + struct.pack("<HIH", 0, TEXT_START, 0)
    return b"\x02" + struct.pack("<I", len(plc)) + plc


def set_clx(word, clx_length):
    word = bytearray(word)
    struct.pack_into("<II", word, 154 + 33 * 8, 0, clx_length)  # fcClx, lcbClx
    return bytes(word)


def padded(data):
    # Streams at or above the cutoff live in ordinary sectors.
    data = data + b"\0" * max(0, MINI_CUTOFF - len(data))
    return data + b"\0" * (-len(data) % SECTOR)


def dir_entry(name, kind, left, right, child, start, size):
    encoded = (name + "\0").encode("utf-16-le") if name else b""
    entry = bytearray(128)
    entry[0:len(encoded)] = encoded
    struct.pack_into("<HBB", entry, 64, len(encoded), kind, 1)
    struct.pack_into("<III", entry, 68, left, right, child)
    struct.pack_into("<IQ", entry, 116, start, size)
    return bytes(entry)


def compound_file(streams):
    """streams: [(name, bytes)] with the entries' tree given below."""
    bodies = [padded(data) for _, data in streams]
    data_sectors = sum(len(b) // SECTOR for b in bodies)
    fat_count = 1
    while fat_count * (SECTOR // 4) < fat_count + 1 + data_sectors:
        fat_count += 1
    fat = [FATSECT] * fat_count
    directory_sector = len(fat)
    fat.append(ENDOFCHAIN)
    starts = []
    for body in bodies:
        starts.append(len(fat))
        count = len(body) // SECTOR
        fat.extend(range(len(fat) + 1, len(fat) + count))
        fat.append(ENDOFCHAIN)
    fat.extend([FREESECT] * (fat_count * (SECTOR // 4) - len(fat)))
    header = bytearray(SECTOR)
    header[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
    struct.pack_into("<HHHHH", header, 24, 0x003E, 0x0003, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIIII", header, 40, 0, fat_count, directory_sector, 0,
                     MINI_CUTOFF, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
    difat = list(range(fat_count)) + [FREESECT] * (109 - fat_count)
    struct.pack_into("<109I", header, 76, *difat)
    # Root; "WordDocument" under it with "1Table" (the shorter name, so the
    # smaller) as its left sibling.
    (word_name, _), (table_name, _) = streams
    word, table = bodies
    directory = (dir_entry("Root Entry", 5, NOSTREAM, NOSTREAM, 1, ENDOFCHAIN, 0) +
                 dir_entry(word_name, 2, 2, NOSTREAM, NOSTREAM, starts[0], len(word)) +
                 dir_entry(table_name, 2, NOSTREAM, NOSTREAM, NOSTREAM, starts[1], len(table)) +
                 dir_entry("", 0, NOSTREAM, NOSTREAM, NOSTREAM, 0, 0))
    out = bytes(header) + struct.pack("<%dI" % len(fat), *fat) + directory
    return out + b"".join(bodies)


def main(argv):
    repeat = 1
    if "--repeat" in argv:
        at = argv.index("--repeat")
        repeat = int(argv[at + 1])
        del argv[at:at + 2]
    paragraphs = SAMPLE
    if len(argv) > 2:
        with open(argv[2], encoding="utf-8") as source:
            paragraphs = source.read().splitlines()
    paragraphs = paragraphs * repeat
    word, cp_count = word_document(paragraphs)
    table = table_stream(cp_count)
    word = set_clx(word, len(table))
    with open(argv[1], "wb") as out:
        out.write(compound_file([("WordDocument", word), ("1Table", table)]))


if __name__ == "__main__":
    main(sys.argv)
