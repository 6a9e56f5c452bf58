#!/usr/bin/env python3
"""Writes the worst image files the decoder's bounds allow, and their neighbours just past them, for the fuzz targets.

Run: python3 tools/make_hostile_images.py OUTPUT_FOLDER. OUTPUT_FOLDER/surface/ gets inputs for fuzz_surface (a name
byte that makes the file an image, then the file) and OUTPUT_FOLDER/icon/ inputs for fuzz_icon (.ico files whose
entry is such a PNG). Each target runs them once with a time and memory limit:

    build/test/tests/fuzz/fuzz_surface -timeout=10 -rss_limit_mb=1024 OUTPUT_FOLDER/surface/*
    build/test/tests/fuzz/fuzz_icon -timeout=10 -rss_limit_mb=1024 OUTPUT_FOLDER/icon/*

The bounds, as the decoders hold them:
- PNG: chunks the pixels do not need (text, compressed text, colour profiles, suggested palettes, Exif, private
  chunks) are skipped unread, so their size and number cost only reading; a header claims at most the pixels deflate
  can give from the file at their depth (1032 bytes for each byte); image data left in the file past the piece libpng
  reads last (8192 bytes) when the last row is decoded may be 1024 bytes at most.
- JPEG: a picture of 2048 x 2048 pixels whatever the scans hold, and 1024 pixels more for each byte of the scans'
  coded data (without stuffing, fill and restart markers); the scans together decode the picture's blocks at most
  20 times, plus 65536 blocks.
Files named *_under lie just within a bound and load (or fail on their own damage, after costing what the bound
allows); *_over lie just past it and are refused. The others are the same cost in another structure. The files are
large (the PNG text chunks of the first finding take a megabyte): the corpus keeps small seeds instead (see
hostile_image_seeds, which tools/make_fuzz_seeds.py writes).
"""

import os
import struct
import sys
import zlib

IMAGE_NAME = b"\x01"  # fuzz_surface: an odd first byte names the contents as an image

# ---- PNG ----

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
GREY, RGB, RGBA = 0, 2, 6
IMAGE_DATA_READ_BYTES = 8192  # libpng's piece of image data
MAX_IMAGE_DATA_PAST_ROWS = 1024
MAX_INFLATED_BYTES_PER_BYTE = 1032


def png_chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def png_header(width, height, depth, colour_type, interlaced=False):
    return png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced)))


def png(header, image_data, before=b"", after=b""):
    """The file: signature, header, the chunks before, one IDAT of the zlib stream given, the chunks after, IEND."""
    return PNG_SIGNATURE + header + before + png_chunk(b"IDAT", image_data) + after + png_chunk(b"IEND", b"")


def deflate_zeros(count, then=b""):
    """A zlib stream of then followed by count zero bytes, made a megabyte at a time."""
    compressor = zlib.compressobj(9)
    out = compressor.compress(then)
    block = bytes(1 << 20)
    while count > 0:
        out += compressor.compress(block[:min(count, len(block))])
        count -= len(block)
    return out + compressor.flush()


ONE_PIXEL = b"\x00\x0a\x14\x1e\x28"  # the filter byte, then RGBA


def one_pixel_png(before=b"", after=b""):
    return png(png_header(1, 1, 8, RGBA), zlib.compress(ONE_PIXEL), before, after)


def ancillary(kind, inflated, compressed=True):
    """An ancillary chunk of the kind given whose compressed part inflates to that many zero bytes."""
    body = deflate_zeros(inflated) if compressed else bytes(inflated)
    heads = {b"tEXt": b"Comment\0", b"zTXt": b"Comment\0\0", b"iTXt": b"Comment\0\1\0en\0Comment\0",
             b"iCCP": b"profile\0\0", b"sPLT": b"palette\0\x08", b"eXIf": b"MM\0\x2a", b"prVt": b""}
    if kind == b"iCCP":  # a profile header that claims its whole length, so that a reader would inflate it all
        profile = bytearray(inflated)
        profile[0:4] = struct.pack(">I", inflated)
        profile[36:40] = b"acsp"
        body = zlib.compress(bytes(profile), 9)
    return png_chunk(kind, heads[kind] + body)


def image_data_past_rows(past):
    """A 1 x 1 picture whose zlib stream goes on in zeros, its image data past the piece libpng reads first being
    as near past bytes as zlib's output allows from below."""
    low, high = 0, 16 << 20
    while low < high:
        zeros = (low + high + 1) // 2
        if len(deflate_zeros(zeros, ONE_PIXEL)) <= IMAGE_DATA_READ_BYTES + past:
            low = zeros
        else:
            high = zeros - 1
    return png(png_header(1, 1, 8, RGBA), deflate_zeros(low, ONE_PIXEL))


def claim_at_deflate_bound(depth, colour_type, bits_per_pixel, over):
    """A header claiming the most pixels (or one row more) the file's bytes can inflate to at this depth; its
    image data is short, so a claim within the bound is refused only once the rows are allocated and read."""
    data = zlib.compress(bytes(64))
    file_bytes = len(png(png_header(1, 1, depth, colour_type), data))
    most = file_bytes * MAX_INFLATED_BYTES_PER_BYTE * 8 // bits_per_pixel
    height = (most + 16383) // 16384
    width = most // height + (1 if over else 0)
    return png(png_header(width, height, depth, colour_type), data)


def png_files():
    text_kinds = [b"zTXt", b"iTXt", b"iCCP"]
    files = {
        # The first finding: 127 compressed texts, each inflating to just under 8 MiB.
        "png_127_ztxt_8mib": one_pixel_png(b"".join(ancillary(b"zTXt", (8 << 20) - 4096) for _ in range(127))),
        "png_127_itxt_8mib": one_pixel_png(b"".join(ancillary(b"iTXt", (8 << 20) - 4096) for _ in range(127))),
        "png_127_ztxt_8mib_after_data": one_pixel_png(after=b"".join(
            ancillary(b"zTXt", (8 << 20) - 4096) for _ in range(127))),
        "png_iccp_64mib": one_pixel_png(ancillary(b"iCCP", 64 << 20)),
        "png_text_kinds_9mib": one_pixel_png(b"".join(ancillary(kind, 9 << 20, compressed=False)
                                                      for kind in [b"tEXt", b"sPLT", b"eXIf", b"prVt"])),
        "png_100k_private_chunks": one_pixel_png(png_chunk(b"prVt", b"") * 100000),
        "png_100k_empty_image_data_chunks": PNG_SIGNATURE + png_header(1, 1, 8, RGBA)
        + png_chunk(b"IDAT", b"") * 100000 + png_chunk(b"IDAT", zlib.compress(ONE_PIXEL)) + png_chunk(b"IEND", b""),
        "png_image_data_past_rows_under": image_data_past_rows(MAX_IMAGE_DATA_PAST_ROWS),
        "png_image_data_past_rows_over": image_data_past_rows(MAX_IMAGE_DATA_PAST_ROWS + 64),
        "png_image_data_past_rows_1gib": png(png_header(1, 1, 8, RGBA), deflate_zeros(1 << 30, ONE_PIXEL)),
        "png_image_data_past_rows_1gib_interlaced": png(png_header(1, 1, 8, RGBA, True),
                                                        deflate_zeros(1 << 30, ONE_PIXEL)),
        # The largest picture there is, of one bit a pixel, as small as zlib makes it: a load at the pixel cap.
        "png_grey1_16384x4096": png(png_header(16384, 4096, 1, GREY), deflate_zeros(4096 * 2049)),
    }
    for depth, colour_type, bits, name in [(1, GREY, 1, "grey1"), (16, RGBA, 64, "rgba16"), (8, RGB, 24, "rgb8")]:
        for over in (False, True):
            files["png_claim_%s_%s" % (name, "over" if over else "under")] = claim_at_deflate_bound(
                depth, colour_type, bits, over)
    for kind in text_kinds:
        files["png_%s_inflating_1gib" % kind.decode().lower()] = one_pixel_png(ancillary(kind, 1 << 30))
    return files


def ico(payload, side=1):
    """An icon file of one entry."""
    side_byte = 0 if side == 256 else side
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", side_byte, side_byte, 0, 0, 1, 32, len(payload),
                                                      22) + payload


def icon_files(pngs):
    return {name + ".ico": ico(data) for name, data in pngs.items()
            if len(data) <= (4 << 20) - 22 and not name.startswith(("png_claim", "png_grey1"))}

# ---- JPEG ----

BASELINE, PROGRESSIVE, ARITHMETIC, ARITHMETIC_PROGRESSIVE = 0xC0, 0xC2, 0xC9, 0xCA
MAX_PIXELS_PER_CODED_BYTE = 1024
FREE_CODED_PIXELS = 1 << 22
MAX_SCAN_PASSES = 20
FREE_SCAN_BLOCKS = 1 << 16


def segment(marker, body):
    return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body


def jpeg(frame, width, height, components, scans, segments=b""):
    """A JPEG written by hand: components sampled 1 x 1 and quantised by one table of ones; a Huffman frame gets one
    DC and one AC table, each of the single one-bit code 0 (a DC difference of 0, the end of a block), so that two
    zero bits code a flat block. scans: (component indices, first coefficient, last, coded data)."""
    out = b"\xff\xd8" + segment(0xDB, b"\x00" + bytes([1] * 64))
    out += segment(frame, struct.pack(">BHHB", 8, height, width, components)
                   + b"".join(bytes((c + 1, 0x11, 0)) for c in range(components)))
    if frame in (BASELINE, PROGRESSIVE):
        for table_class in (0x00, 0x10):
            out += segment(0xC4, bytes((table_class, 1)) + bytes(15) + b"\x00")
    out += segments
    for members, first, last, coded in scans:
        out += segment(0xDA, bytes((len(members),)) + b"".join(bytes((c + 1, 0)) for c in members)
                       + bytes((first, last, 0))) + coded
    return out + b"\xff\xd9"


def progressive_scans(components, blocks_per_component, coded=b""):
    """A DC scan of every component carrying the coded bytes, then AC scans in turn until the scan budget is spent."""
    picture_blocks = components * blocks_per_component
    budget = MAX_SCAN_PASSES * picture_blocks + FREE_SCAN_BLOCKS - picture_blocks
    scans = [(list(range(components)), 0, 0, coded)]
    while budget >= blocks_per_component and len(scans) < 256:
        scans.append(([len(scans) % components], 1, 63, b""))
        budget -= blocks_per_component
    return scans


def padded(file, size, marker=0xFE):
    """The file with a segment of zeros after the frame growing it to size bytes (in segments of 64 KiB at most)."""
    at = file.index(b"\xff\xda")
    pad = b""
    left = size - len(file)
    while left > 4:
        body = min(left - 4, 65533)
        pad += segment(marker, bytes(body))
        left -= body + 4
    return file[:at] + pad + file[at:]


def free_picture(width, height, components, over):
    """Arithmetic progressive scans that hold nothing over the free picture (or a row more), spending the scan
    budget, padded so that the file's size allows the claim."""
    height += 1 if over else 0
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    return padded(jpeg(ARITHMETIC_PROGRESSIVE, width, height, components, progressive_scans(components, blocks)),
                  width * height // 8192 + 64)


def coded_bound(width, height, components, over):
    """The largest picture the coded bytes allow, in arithmetic coding (any bytes are blocks) and progressive
    scans spending the scan budget: the most a file of this many coded bytes can cost."""
    coded = (width * height - FREE_CODED_PIXELS + MAX_PIXELS_PER_CODED_BYTE - 1) // MAX_PIXELS_PER_CODED_BYTE
    coded -= 1 if over else 0
    blocks = (width // 8) * (height // 8)
    return jpeg(ARITHMETIC_PROGRESSIVE, width, height, components, progressive_scans(components, blocks, bytes(coded)))


def jpeg_files():
    def huge(frame, components, segments=b""):
        """16384 x 4096 of scans that hold nothing, as many as the scan budget allows."""
        return jpeg(frame, 16384, 4096, components, progressive_scans(components, 2048 * 512), segments)

    tables = b"".join(segment(0xDB, bytes((0,)) + bytes([i + 1] * 64)) for i in range(4) for _ in range(32))
    huffman_tables = b"".join(segment(0xC4, b"\x10\x01" + bytes(15) + b"\x00") for _ in range(500))
    restarts = b"".join(bytes((0xFF, 0xFF, 0xD0 + i % 8)) for i in range(4096))
    return {
        # The first finding: 16384 x 4096 of empty arithmetic progressive scans, padded by a comment to 8.3 KB.
        "jpeg_arithmetic_progressive_empty_padded_comment": padded(huge(ARITHMETIC_PROGRESSIVE, 3), 8300),
        "jpeg_arithmetic_progressive_empty_padded_application": padded(huge(ARITHMETIC_PROGRESSIVE, 3), 8300, 0xE1),
        "jpeg_arithmetic_progressive_empty_padded_tables": huge(ARITHMETIC_PROGRESSIVE, 3, tables),
        "jpeg_progressive_empty_padded_huffman_tables": huge(PROGRESSIVE, 3, huffman_tables),
        "jpeg_baseline_empty_padded_comment": padded(jpeg(BASELINE, 16384, 4096, 1, [([0], 0, 63, b"")]), 8300),
        "jpeg_baseline_padded_fill": jpeg(BASELINE, 16384, 4096, 1, [([0], 0, 63, b"\xff" * 8300)]),
        "jpeg_arithmetic_restart_markers_alone": jpeg(ARITHMETIC, 16384, 4096, 1, [([0], 0, 63, restarts)],
                                                      segment(0xDD, b"\x00\x01")),
        "jpeg_free_picture_3_components_under": free_picture(2048, 2048, 3, False),
        "jpeg_free_picture_3_components_over": free_picture(2048, 2048, 3, True),
        "jpeg_free_picture_grey_under": free_picture(2048, 2048, 1, False),
        "jpeg_coded_bound_16384x4096_grey_under": coded_bound(16384, 4096, 1, False),
        "jpeg_coded_bound_16384x4096_grey_over": coded_bound(16384, 4096, 1, True),
        "jpeg_coded_bound_8192x4096_3_components_under": coded_bound(8192, 4096, 3, False),
        # A Huffman progressive picture as flat as its coding allows: a bit a block in its DC scan, and no other.
        "jpeg_progressive_one_bit_a_block_16384x4096": jpeg(PROGRESSIVE, 16384, 4096, 1,
                                                            [([0], 0, 0, bytes(2048 * 512 // 8))]),
    }


def hostile_image_seeds():
    """Small files at the bounds for the corpus: the fuzzer keeps trying their structures."""
    small_texts = b"".join(ancillary(kind, 256, compressed=kind in (b"zTXt", b"iTXt", b"iCCP"))
                           for kind in [b"tEXt", b"zTXt", b"iTXt", b"iCCP", b"sPLT", b"eXIf", b"prVt"])
    text_family = one_pixel_png(small_texts, small_texts)
    blocks = (512 // 8) * (512 // 8)
    surface = {
        "png_ancillary_chunks": IMAGE_NAME + text_family,
        "png_image_data_past_rows": IMAGE_NAME + image_data_past_rows(MAX_IMAGE_DATA_PAST_ROWS + 64),
        "png_claim_rgba16_over": IMAGE_NAME + claim_at_deflate_bound(16, RGBA, 64, True),
        "jpeg_arithmetic_progressive_empty_padded": IMAGE_NAME + padded(
            jpeg(ARITHMETIC_PROGRESSIVE, 4096, 2048, 3, progressive_scans(3, 512 * 256)), 2048),
        "jpeg_arithmetic_progressive_512x512_scan_budget": IMAGE_NAME + jpeg(
            ARITHMETIC_PROGRESSIVE, 512, 512, 3, progressive_scans(3, blocks, bytes(16))),
        "jpeg_baseline_restart_markers": IMAGE_NAME + jpeg(BASELINE, 64, 64, 1, [
            ([0], 0, 63, b"".join(b"\x00\xff\xff" + bytes((0xD0 + i % 8,)) for i in range(64)))],
            segment(0xDD, b"\x00\x01")),
    }
    icon = {"png_ancillary_chunks.ico": ico(text_family)}
    return surface, icon


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_hostile_images.py OUTPUT_FOLDER")
    pngs = png_files()
    write(os.path.join(sys.argv[1], "surface"), {name: IMAGE_NAME + data for name, data in
                                                 list(pngs.items()) + list(jpeg_files().items())})
    write(os.path.join(sys.argv[1], "icon"), icon_files(pngs))
