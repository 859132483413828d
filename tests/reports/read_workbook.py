#!/usr/bin/env python3
"""Reads an .xls file the way another program would (xlrd) and prints what it holds as JSON.

Besides xlrd's view it walks the compound file and the records itself, since xlrd forgives a FAT
that does not mark its own sectors, orphaned sectors, overlong records and a wrong EXTSST, which
Excel and stricter readers do not.

Output: {"log": xlrd's warnings, "faults": [what the own walk found wrong], "workbookSize": bytes,
         "difatSectors": n, "formats": [{"height", "bold", "weight", "align", "font"} per XF],
         "sheets": [{"name", "rows": [[cell]], "xf": [[xf index]], "widths": {column: width}}]}
A cell is a string (text), a number, null (no cell) or {"type": xlrd type, "value": ...}.
"""
import io
import json
import struct
import sys

import xlrd

FREE, END, FATSECT, DIFSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC


def check_container(data):
    problems = []
    info = {"workbookSize": None, "difatSectors": 0}
    if len(data) < 1024 or len(data) % 512:
        return ["file size %d is not a header plus whole sectors" % len(data)], info
    (sig, minor, major, order, shift, mini_shift, dir_sectors, fat_count, dir_start, mini_cutoff,
     minifat_start, minifat_count, difat_start, difat_count) = struct.unpack_from(
        "<8s16xHHHHH6xIII4xIIIII", data, 0)
    if sig != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
        problems.append("bad signature")
    if (minor, major, order, shift, mini_shift, dir_sectors, mini_cutoff) != (0x3E, 3, 0xFFFE, 9, 6, 0, 4096):
        problems.append("unexpected header fields %r" % ((minor, major, order, shift, mini_shift, dir_sectors, mini_cutoff),))
    count = len(data) // 512 - 1
    sector = lambda i: data[512 + 512 * i: 1024 + 512 * i]
    ids = lambda raw: list(struct.unpack("<%dI" % (len(raw) // 4), raw))

    difat = ids(data[76:512])
    difat_sectors = []
    s = difat_start
    while s != END and len(difat_sectors) <= difat_count:
        if s >= count:
            problems.append("DIFAT sector %d outside the file" % s)
            break
        difat_sectors.append(s)
        entries = ids(sector(s))
        difat += entries[:-1]
        s = entries[-1]
    info["difatSectors"] = len(difat_sectors)
    if len(difat_sectors) != difat_count:
        problems.append("DIFAT chain has %d sectors, header says %d" % (len(difat_sectors), difat_count))
    fat_sectors = difat[:fat_count]
    if any(x != FREE for x in difat[fat_count:]):
        problems.append("DIFAT lists more than %d FAT sectors" % fat_count)
    if any(x >= count for x in fat_sectors):
        return problems + ["FAT sector outside the file"], info
    fat = []
    for s in fat_sectors:
        fat += ids(sector(s))
    if len(fat) < count or any(x != FREE for x in fat[count:]):
        problems.append("FAT does not cover exactly the file's sectors")
    owner = {}

    def claim(s, what):
        if s in owner:
            problems.append("sector %d belongs to both %s and %s" % (s, owner[s], what))
        owner[s] = what

    for s in fat_sectors:
        claim(s, "FAT")
        if fat[s] != FATSECT:
            problems.append("FAT sector %d not marked as such" % s)
    for s in difat_sectors:
        claim(s, "DIFAT")
        if fat[s] != DIFSECT:
            problems.append("DIFAT sector %d not marked as such" % s)

    def chain(start, table, what, limit):
        out, s = [], start
        while s != END:
            if s >= limit or len(out) > limit:
                problems.append("%s chain broken at %d" % (what, s))
                break
            out.append(s)
            s = table[s]
        return out

    def read(start, size, what):
        sectors = chain(start, fat, what, count)
        for s in sectors:
            claim(s, what)
        if len(sectors) != (size + 511) // 512:
            problems.append("%s has %d sectors for %d bytes" % (what, len(sectors), size))
        return b"".join(sector(s) for s in sectors)

    directory = read(dir_start, 512 * len(chain(dir_start, fat, "directory", count)), "directory")
    entries = [directory[i:i + 128] for i in range(0, len(directory), 128)]
    root = entries[0]
    if root[66] != 5:
        problems.append("first directory entry is not the root")
    mini_stream = read(*struct.unpack_from("<II", root, 116), "mini stream") if root[66] == 5 else b""
    minifat = b"".join(sector(s) for s in chain(minifat_start, fat, "mini FAT", count))
    for s in chain(minifat_start, fat, "mini FAT", count):
        claim(s, "mini FAT")
    if len(minifat) != 512 * minifat_count:
        problems.append("mini FAT size differs from the header")
    minifat = ids(minifat)

    workbook = None
    for entry in entries[1:]:
        kind = entry[66]
        if kind == 0:
            if entry[:64].strip(b"\0") or struct.unpack_from("<III", entry, 68) != (FREE, FREE, FREE):
                problems.append("unused directory entry not blank")
            continue
        length = struct.unpack_from("<H", entry, 64)[0]
        name = entry[:length - 2].decode("utf-16-le")
        start, size = struct.unpack_from("<II", entry, 116)
        if size >= mini_cutoff:
            stream = read(start, size, name)[:size]
        else:
            sectors = chain(start, minifat, name + " (mini)", len(minifat))
            if len(sectors) != (size + 63) // 64 or any(64 * (s + 1) > len(mini_stream) for s in sectors):
                problems.append("%s does not fit its mini sectors" % name)
            stream = b"".join(mini_stream[64 * s:64 * s + 64] for s in sectors)[:size]
        if name == "Workbook":
            workbook = stream
            info["workbookSize"] = size
    if workbook is None:
        problems.append("no Workbook stream")
    else:
        problems += check_records(workbook)
    for s in range(count):
        if s not in owner and fat[s] != FREE:
            problems.append("sector %d is in use but in no stream" % s)
    return problems, info


def check_records(stream):
    """Record lengths Excel accepts, and an EXTSST that points at the strings it claims to."""
    problems = []
    records, pos = [], 0
    while pos + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, pos)
        if length > 8224:
            problems.append("record 0x%04X at %d holds %d bytes" % (kind, pos, length))
        records.append((kind, pos, length))
        pos += 4 + length
    if pos != len(stream):
        problems.append("records overrun the Workbook stream")
    first = next((i for i, r in enumerate(records) if r[0] == 0x00FC), None)
    if first is None:
        return problems + ["no SST"]
    parts = [records[first]]
    while records[first + len(parts)][0] == 0x003C:
        parts.append(records[first + len(parts)])
    ext = records[first + len(parts)]
    if ext[0] != 0x00FF:
        return problems + ["no EXTSST after the SST"]

    # Where each string starts: (stream position, offset in its record counting the header).
    starts, index = [], 0
    payload = lambda i: stream[parts[i][1] + 4:parts[i][1] + 4 + parts[i][2]]
    data, pos = payload(0), 8
    for _ in range(struct.unpack_from("<I", data, 4)[0]):
        if pos == len(data):
            index, pos = index + 1, 0
            data = payload(index)
        starts.append((parts[index][1] + 4 + pos, pos + 4))
        count, flags = struct.unpack_from("<HB", data, pos)
        pos += 3
        while True:
            unit = 2 if flags & 1 else 1
            take = min((len(data) - pos) // unit, count)
            count, pos = count - take, pos + take * unit
            if not count:
                break
            index += 1
            data = payload(index)
            flags, pos = data[0], 1
    per_bucket = struct.unpack_from("<H", stream, ext[1] + 4)[0]
    buckets = [struct.unpack_from("<IH", stream, ext[1] + 6 + 8 * i) for i in range((ext[2] - 2) // 8)]
    if per_bucket < 8 or buckets != starts[::per_bucket]:
        problems.append("EXTSST does not point at every %dth string" % per_bucket)
    return problems


def cell_json(cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return cell.value
    if cell.ctype == xlrd.XL_CELL_EMPTY:
        return None
    return {"type": cell.ctype, "value": cell.value}


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    problems, info = check_container(data)
    log = io.StringIO()
    book = xlrd.open_workbook(file_contents=data, formatting_info=True, logfile=log)
    formats = []
    for xf in book.xf_list:
        font = book.font_list[xf.font_index]
        formats.append({"height": font.height, "bold": bool(font.bold), "weight": font.weight, "font": font.name,
                        "align": xf.alignment.hor_align})
    sheets = []
    for sheet in book.sheets():
        sheets.append({
            "name": sheet.name,
            "rows": [[cell_json(c) for c in sheet.row(r)] for r in range(sheet.nrows)],
            "xf": [[sheet.cell_xf_index(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)],
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
        })
    out = {"log": log.getvalue(), "faults": problems, "formats": formats, "sheets": sheets}
    out.update(info)
    json.dump(out, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main(sys.argv[1])
