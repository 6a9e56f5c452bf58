#!/usr/bin/env python3
"""Writes the seed inputs of the icon, input-state and surface fuzz targets into tests/fuzz/corpus/.

Run from anywhere: python3 tools/make_fuzz_seeds.py. The output is deterministic, so the seeds in the
repository are what this script writes.

Icon seeds are small valid .ico files: one per image kind the decoder reads (1, 4, 8, 24 and 32-bit bitmaps
with their AND masks, and a PNG entry) and one file with several entries. Input-state seeds are runs of
operations for fuzz_inputstate: a tag byte, a length byte and that many bytes (see tests/fuzz/Fuzz_InputState.cpp).
Surface seeds are a name byte (odd: image name, even: raw surface name) followed by a file's contents: raw surface
files, PNGs with transparent pixels, a BMP, and a PNG cut short (see tests/fuzz/Fuzz_Surface.cpp). Seeds at the
image decoders' bounds come from tools/make_hostile_images.py: a PNG with every kind of chunk the pixels do not need
(also as an icon's entry), one whose image data goes on past its rows, one claiming more pixels than its bytes can
inflate to, a JPEG of empty scans padded past what its coded data may claim, one whose scans spend their budget, and
one with restart markers.
Object-stream seeds are streams of the engine's registered classes as Core::File writes them: a presence byte,
the class name and stream id, then the object's own data (see tests/fuzz/Fuzz_ObjectStream.cpp): a plain object,
nodes, groups with children that name them as parent, a transformation group over a group, a back reference to
an object already read, a node naming a group that does not list it, and a group over two nests of groups whose
second lists the head of the first, one group longer a chain than the stream accepts, and a group listing one node
over and over that nodes name as their parent, once it has finished loading or while it loads (each node's check of
the list costs the same however long it is). The same nests stand in a
saved game's place of the level, after no collision assets and no collision layers (fuzz_savedgame).
Network-frame seeds are byte streams cut into chunks for fuzz_networkframes (a size byte, then that many bytes):
whole frames, a frame in three pieces, two frames and part of a third, and headers with invalid lengths.
Bitmap-font seeds are .fbf metrics files: whole ones with and without a name, one with bytes after the records,
one cut inside the glyph records and one with a negative name length (see tests/fuzz/Fuzz_BitmapFont.cpp).
"""

import os
import struct
import zlib

from make_hostile_images import hostile_image_seeds

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")

# ---- .ico files ----

BITMAP_INFO_HEADER_BYTES = 40


def pixel(x, y, size):
    """A deterministic test pattern: RGBA with a transparent corner."""
    alpha = 0 if x + y < size // 4 else 255
    return ((x * 255) // max(size - 1, 1), (y * 255) // max(size - 1, 1), ((x ^ y) * 16) & 0xFF, alpha)


def row_bytes(bits):
    """Bytes of one bitmap row of `bits` bits, padded to four bytes."""
    return (bits + 31) // 32 * 4


def bitmap_entry(size, bit_count, colours_used=0):
    """A BITMAPINFOHEADER image (rows bottom-up) with its palette and AND mask, as an icon entry holds it."""
    palette_entries = 0
    if bit_count <= 8:
        palette_entries = colours_used or (1 << bit_count)
    header = struct.pack("<IiiHHIIiiII", BITMAP_INFO_HEADER_BYTES, size, size * 2, 1, bit_count, 0, 0, 0, 0,
                         colours_used, 0)
    palette = b"".join(struct.pack("<BBBB", (i * 37) & 0xFF, (i * 91) & 0xFF, (i * 53) & 0xFF, 0)
                       for i in range(palette_entries))
    colour = bytearray()
    for y in reversed(range(size)):
        row = bytearray(row_bytes(size * bit_count))
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            if bit_count == 32:
                row[x * 4:x * 4 + 4] = bytes((b, g, r, a))
            elif bit_count == 24:
                row[x * 3:x * 3 + 3] = bytes((b, g, r))
            else:
                index = (x + y) % palette_entries
                per_byte = 8 // bit_count
                shift = 8 - bit_count * (1 + x % per_byte)
                row[x // per_byte] |= index << shift
        colour += row
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(row_bytes(size))
        for x in range(size):
            if pixel(x, y, size)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + palette + bytes(colour) + bytes(mask)


def png_chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def png_entry(size):
    """An 8-bit RGBA PNG of the test pattern."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # filter: none
        for x in range(size):
            raw += bytes(pixel(x, y, size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def ico(entries):
    """entries: (size, bit_count, payload). The directory, then the payloads in order."""
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    payloads = b""
    for size, bit_count, payload in entries:
        side = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bit_count, len(payload), offset)
        offset += len(payload)
        payloads += payload
    return directory + payloads


def icon_seeds():
    return {
        "bitmap_1bit_16.ico": ico([(16, 1, bitmap_entry(16, 1))]),
        "bitmap_4bit_16.ico": ico([(16, 4, bitmap_entry(16, 4))]),
        "bitmap_8bit_16_colours_used.ico": ico([(16, 8, bitmap_entry(16, 8, colours_used=12))]),
        "bitmap_24bit_32.ico": ico([(32, 24, bitmap_entry(32, 24))]),
        "bitmap_32bit_alpha_16.ico": ico([(16, 32, bitmap_entry(16, 32))]),
        "png_16.ico": ico([(16, 32, png_entry(16))]),
        "three_entries.ico": ico([(16, 4, bitmap_entry(16, 4)), (32, 32, bitmap_entry(32, 32)),
                                  (48, 32, png_entry(48))]),
    }

# ---- fuzz_inputstate operation runs ----

KEYBOARD_NETWORK, KEY_STATES, MOUSE_NETWORK, MOUSE_BLOCK, MOUSE_REPLAY, LOCAL_POLL = range(6)


def operation(tag, payload):
    assert len(payload) <= 255
    return bytes((tag, len(payload))) + payload


def key_entry(virtual_key, record):
    return bytes(record) + b"\0\0\0" + struct.pack("<i", virtual_key)


def mouse_block(buttons, x, y, in_window, moved, visible):
    block = b"".join(bytes(record) for record in buttons) + b"\0" + struct.pack("<ii", x, y)
    return block + bytes((in_window, moved, visible, 0))


def input_seeds():
    held = (1, 1, 1, 1, 0)
    released = (0, 0, 0, 0, 1)
    idle = (0, 0, 0, 0, 0)
    keyboard = operation(KEYBOARD_NETWORK, key_entry(0x41, held) + key_entry(0x10, held) + key_entry(0x1B, released))
    key_states = operation(KEY_STATES, bytes((3, 0x41, 0xA0, 0x60)) + bytes(held) + bytes(held) + bytes(released))
    mouse = operation(MOUSE_NETWORK, mouse_block([held, idle, released], 100, 567, 1, 1, 1))
    replay = operation(MOUSE_REPLAY, struct.pack("<iiiii", 150, 80, 1, 160, 90) + bytes((2, 0, 2)) + bytes(held)
                       + bytes(released))
    poll = operation(LOCAL_POLL, struct.pack("<ii", 612, 434) + bytes((0x41, 0x01, 0xA0)))
    return {
        "keyboard_network": keyboard,
        "key_states": key_states,
        "mouse_network": mouse,
        "mouse_replay": replay,
        "local_poll": poll,
        "mixed": poll + keyboard + replay + key_states + mouse + poll,
    }


# ---- fuzz_surface file contents ----

RAW_NAME, IMAGE_NAME = 0, 1


def raw_surface(width, height, pitch, pixels):
    """The raw surface file: int32 format 0, width, height, pitch, then the RGBA bytes, first row at the bottom."""
    return struct.pack("<iiii", 0, width, height, pitch) + bytes(pixels)


def rgba_png(width, height, pixel_at):
    """An 8-bit RGBA PNG, rows from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for x in range(width):
            raw += bytes(pixel_at(x, y))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def bgr_bmp(width, height, pixel_at):
    """A 24-bit BMP with a BITMAPINFOHEADER, rows bottom-up and padded to four bytes."""
    stride = row_bytes(width * 24)
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            r, g, b, _ = pixel_at(x, y)
            row[x * 3:x * 3 + 3] = bytes((b, g, r))
        rows += row
    info = struct.pack("<IiiHHIIiiII", BITMAP_INFO_HEADER_BYTES, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + bytes(rows)


def surface_seeds():
    pattern = lambda size: (lambda x, y: pixel(x, y, size))
    corner_hole = lambda x, y: (200, 40, 10, 0 if (x, y) == (1, 1) else 255)
    png_5x3 = rgba_png(5, 3, pattern(5))
    return {
        "raw_2x2_pitch_100": bytes((RAW_NAME,)) + raw_surface(2, 2, 100, range(16)),
        "raw_3x1": bytes((RAW_NAME,)) + raw_surface(3, 1, 12, range(12)),
        "png_2x1_transparent": bytes((IMAGE_NAME,)) + rgba_png(2, 1, lambda x, y: (255, 0, 0, 255) if x == 0
                                                                  else (255, 255, 255, 0)),
        "png_3x3_hole": bytes((IMAGE_NAME,)) + rgba_png(3, 3, corner_hole),
        "png_5x3": bytes((IMAGE_NAME,)) + png_5x3,
        "png_5x3_cut_short": bytes((IMAGE_NAME,)) + png_5x3[:len(png_5x3) // 2],
        "bmp_4x3": bytes((IMAGE_NAME,)) + bgr_bmp(4, 3, pattern(4)),
    }


# ---- .fbf bitmap-font metrics ----

GLYPH_COUNT = 96


def fbf(name, line_offset=4, cell_size=32, glyph_top_offset=20, line_height=40):
    """int32 name length, the name in UTF-16 units, eight int32 header values, 96 packed 34-byte glyph records."""
    units = name.encode("utf-16-le")
    header = struct.pack("<i", len(units) // 2) + units
    header += struct.pack("<8i", 0, line_offset, 0, cell_size, 0, glyph_top_offset, line_height, 0)
    records = b"".join(struct.pack("<HiiiIIfii", 32 + i, 10 + i % 9, 12 + i % 5, 16 + i % 7, 0, 0, 0.5 * (i % 4),
                                   i % 3, -(i % 5))
                       for i in range(GLYPH_COUNT))
    return header + records


def font_seeds():
    whole = fbf("Sugar")
    return {
        "named": whole,
        "unnamed_small_cells": fbf("", cell_size=8, line_height=10),
        "trailing_bytes": whole + b"Hello\tworld\r\n" + bytes(range(128, 256)),
        "cut_in_records": whole[:len(whole) // 2],
        "negative_name_length": struct.pack("<i", -1) + whole[4:],
    }


# ---- object streams ----

NULL_REFERENCE = b"\0"
IDENTITY = struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
TRANSLATION = struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12.5, -3, 0, 1)  # column-major


def text(data):
    """A stream string: int32 length, then the bytes."""
    return struct.pack("<i", len(data)) + data


def new_object(name, stream_id, data):
    """An object written for the first time: presence, class name, id, then its Save data."""
    return b"\1" + text(name) + struct.pack("<i", stream_id) + data


def back_reference(name, stream_id):
    return b"\1" + text(name) + struct.pack("<i", stream_id)


def node_data(name=b"", parent=NULL_REFERENCE, matrix=IDENTITY):
    """Engine::Node: world matrix, parent reference, five flags (spare, bounds contribution, bounds shown,
    visible, HUD), name. The bounding volume writes nothing."""
    return matrix + parent + bytes((1, 1, 0, 1, 0)) + text(name)


def group_data(children, name=b"", parent=NULL_REFERENCE):
    """Engine::Group: the node's data, then the child count and a reference per child."""
    return node_data(name, parent) + struct.pack("<i", len(children)) + b"".join(children)


def transformation_group_data(children, name=b"", parent=NULL_REFERENCE):
    """Engine::TransformationGroup: the group's data, then the local transformation and two spare matrices."""
    return group_data(children, name, parent) + TRANSLATION + IDENTITY + IDENTITY


# The longest chain of groups, each listing the next, that a stream accepts (Core::File::MaxOwnedDepth).
MAX_OWNED_DEPTH = 256


def chained_nests():
    """A group listing two nests of groups, the innermost group of the second listing the head of the first: each
    nest within the nesting bound, the chain through both one group longer than allowed."""
    group = b"Engine::Group"
    depth = MAX_OWNED_DEPTH // 2
    parts = [new_object(group, 1, node_data() + struct.pack("<i", 2))]
    for head in (2, 2 + depth):
        for stream_id in range(head, head + depth):
            lists_one = stream_id < head + depth - 1 or head != 2
            parts.append(new_object(group, stream_id, node_data() + struct.pack("<i", 1 if lists_one else 0)))
    parts.append(back_reference(group, 2))
    return b"".join(parts)


def group_named_by_nodes(listed, naming, finished):
    """A group listing one node `listed` times, then `naming` nodes that name it as their parent but are not listed:
    held by a second group once the first has finished loading, or by a group the first lists while it loads."""
    node, group = b"Engine::Node", b"Engine::Group"
    wide = 2 if finished else 1
    claimants = wide + 2
    named = [new_object(node, claimants + 1 + i, node_data(b"", back_reference(group, wide))) for i in range(naming)]
    held = new_object(group, claimants, group_data(named, b"claimants",
                                                   NULL_REFERENCE if finished else back_reference(group, wide)))
    first = new_object(node, wide + 1, node_data(b"listed", back_reference(group, wide)))
    children = [first] + [back_reference(node, wide + 1)] * (listed - 1)
    if finished:
        return new_object(group, 1, group_data([new_object(group, 2, group_data(
            children, b"wide", back_reference(group, 1))), held], b"root"))
    return new_object(group, 1, group_data(children + [held], b"wide"))


def objectstream_seeds():
    node, group, transformation_group = b"Engine::Node", b"Engine::Group", b"Engine::TransformationGroup"
    child_a = new_object(node, 2, node_data(b"a", back_reference(group, 1)))
    child_b = new_object(node, 3, node_data(b"b", back_reference(group, 1)))
    inner = new_object(group, 2, group_data([new_object(node, 3, node_data(b"leaf", back_reference(group, 2)))],
                                            b"inner", back_reference(transformation_group, 1)))
    return {
        "plain_object": new_object(b"Object", 1, b""),
        "null_reference": NULL_REFERENCE,
        "node": new_object(node, 1, node_data(b"hero", matrix=TRANSLATION)),
        "group_with_children": new_object(group, 1, group_data([child_a, child_b], b"level")),
        "transformation_group": new_object(transformation_group, 1, transformation_group_data([inner], b"root")),
        "back_reference": new_object(group, 1, group_data([child_a], b"level")) + back_reference(node, 2),
        "parent_not_listing": new_object(node, 1, node_data(b"stray", new_object(group, 2, group_data([])))),
        "two_top_level": new_object(node, 1, node_data(b"first")) + new_object(b"Object", 2, b""),
        "chained_nests": chained_nests(),
        "group_named_once_finished": group_named_by_nodes(6, 3, True),
        "group_named_while_loading": group_named_by_nodes(6, 3, False),
    }


def savedgame_seeds():
    """Saved games as Game::Save writes them: a collision asset count, the collision layers, the level reference."""
    return {"chained_nests": struct.pack("<ii", 0, 0) + chained_nests()}


# ---- network frames ----


def net_frame(message_id, payload):
    """One frame: int32 message id, int32 total length (8 + payload), little-endian, then the payload."""
    return struct.pack("<ii", message_id, 8 + len(payload)) + payload


def chunks(stream, sizes):
    """The stream as fuzz_networkframes reads it: chunks, each a size byte followed by that many bytes."""
    out = b""
    offset = 0
    for size in sizes:
        piece = stream[offset:offset + size]
        out += bytes([len(piece)]) + piece
        offset += size
    return out


def networkframes_seeds():
    two = net_frame(1, b"\x01\x02\x03\x04") + net_frame(2, b"")
    return {
        "one_frame": chunks(net_frame(17, b"ping"), [12]),
        "split_5_3_rest": chunks(net_frame(5, b"payload!"), [5, 3, 8]),
        "two_and_a_half": chunks(two + net_frame(3, b"abc")[:3], [len(two) + 3]),
        "short_length": chunks(struct.pack("<ii", 1, 3), [8]),
        "huge_length": chunks(struct.pack("<ii", 1, 0x7FFFFFFF) + b"x" * 8, [16]),
        "datagram_with_tail": chunks(net_frame(9, b"abcd") + b"\xee" * 8, [20]),
        "empty_chunks": bytes([0, 0, 0]),
    }


def write(folder, seeds):
    path = os.path.join(CORPUS, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    hostile_surface, hostile_icon = hostile_image_seeds()
    write("icon", {**icon_seeds(), **hostile_icon})
    write("inputstate", input_seeds())
    write("surface", {**surface_seeds(), **hostile_surface})
    write("bitmapfont", font_seeds())
    write("objectstream", objectstream_seeds())
    write("savedgame", savedgame_seeds())
    write("networkframes", networkframes_seeds())
