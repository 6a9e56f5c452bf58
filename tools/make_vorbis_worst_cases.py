#!/usr/bin/env python3
"""Writes the worst Ogg Vorbis files the sound reader's bounds allow, and their neighbours, and runs them through
the fuzz_sound target with a time and memory limit.

    python3 tools/make_vorbis_worst_cases.py OUT_DIR [--fuzz build/test/tests/fuzz/fuzz_sound]
        [--timeout SECONDS] [--rss-mb MB]

Each case is written to OUT_DIR as a fuzz input (a first byte 1 choosing the Ogg reader, then the file). With
--fuzz, each is run once through the target (-runs=1 with -timeout and -rss_limit_mb) and its time and peak memory
are printed; a case that passes either limit fails the run. Cases come in families, one per bound of the reader
(sound/Sound_VorbisSetup.cpp, sound/Sound_SoundData.cpp): the file just under the bound, the file just over it, and
files of another structure that cost the decoder as much (a different part of the setup header, more streams,
more beginnings of streams). The cost each setup header claims is modelled here as the reader models it, to
place the cases; the sound tests hold the exact boundaries.

The files the issue's measurements were made on are here too, under the names of what they do: a link hidden in a
page body, 64 residues over one classbook of 65,536 entries, chains of those, 1-byte packets on 6 channels of
8192-sample blocks, floor 0 of order 255, a last granule position that understates the length, and 80 chained
links of a small valid stereo file. Floor 0 of order 64 with the largest bark map, several times an ordinary
sample's work, comes also just within and just past what a whole load takes of such samples.
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vorbis_craft as vc  # noqa: E402

MIB = 1 << 20
ENCODER_QUALITY = 0.1  # the valid files' quality: the sound seeds' own

# ---- The reader's cost model (sound/Sound_VorbisSetup.cpp), for placing cases ----

STREAM_BUDGET = 32 * MIB
FILE_HELD_BUDGET = 96 * MIB
PASS_WORK_ALLOWANCE = 2 * STREAM_BUDGET
PASS_WORK_PER_BYTE = 256
OPEN_UNPACKS = 3  # each header unpacked by the check, then twice by the decoder as the file opens
MAX_PASS_WORK = 192 * MIB
MAX_FLOOR0_ORDER = 64
RESYNC_ALLOWANCE = MIB
RESYNC_PER_BYTE = 2
# A whole load (sound/Sound_SoundData.cpp) counts the decoder's work for each sample, in sixteenths of an ordinary
# sample's: floor 0 evaluates its curve at every point of its bark map that half a short block reaches.
WHOLE_LOAD_BYTES = 64 * MIB
WHOLE_LOAD_PER_FILE_BYTE = 16384
ORDINARY_SAMPLE_WORK = 16
FLOOR0_POINT_WORK = 56


def floor0_sample_work(order, bark_map, short_block=256):
    half = short_block // 2
    return ORDINARY_SAMPLE_WORK + -(-(FLOOR0_POINT_WORK + order) * min(bark_map, half) // half)


def whole_load_limit(file_bytes, sample_work):
    """The bytes of samples a whole load takes before it refuses the file."""
    return min(WHOLE_LOAD_BYTES, WHOLE_LOAD_PER_FILE_BYTE * file_bytes) * ORDINARY_SAMPLE_WORK // sample_work


def book_cost(book):
    unpacked = 128 + book.entries + 8 * book.values()
    tables = 2048 + 16 * book.entries + (4 * book.entries * book.dimensions if book.lookup else 0)
    return unpacked, tables


def residue_start(classifications, classbook):
    vectors = min(classifications ** classbook.dimensions, classbook.entries + 1)
    return 1024 + 64 * classifications + vectors * (24 + 4 * classbook.dimensions)


def stream_start(channels, short_block, long_block):
    return 4096 + channels * long_block * 8 + (short_block + long_block) * 16


# ---- Streams ----

SERIAL = 0x5EED


def plain_setup_cost(channels, extra_books=(), residue_count=1, residue_classbook=None, residue_classes=2,
                     long_block=2048, short_block=256):
    """The model's cost of vc.plain_setup with these parts."""
    books = [vc.Codebook(2, 1, 1), vc.Codebook(2, 1)] + list(extra_books)
    unpacked = sum(book_cost(b)[0] for b in books) + 2048 + 4096 * residue_count + 4096 + 2 * 64
    tables = sum(book_cost(b)[1] for b in books)
    classbook = residue_classbook or books[1]
    start = 2048 + residue_count * residue_start(residue_classes, classbook) + stream_start(channels, short_block,
                                                                                         long_block)
    return unpacked, tables, start


def residues_setup(channels, count, classbook, classes=2, extra_books=()):
    """count residues over a classbook (book 2), of classes classifications."""
    residues = [vc.Residue(0, 0, 0, 16, 2, [[0]] + [[None]] * (classes - 1)) for _ in range(count)]
    return vc.plain_setup(channels, extra_books=[classbook] + list(extra_books), residues=residues)


def silent(setup_packet, channels=1, packets=4, rate=22050, long_exponent=11, serial=SERIAL, per_page=255):
    return vc.silent_stream(serial, channels, rate, setup_packet, packets, 8, long_exponent, per_page)


def chain(streams):
    return b"".join(streams)


# ---- Item 1: pages the setup check does not walk ----


def valid_mono(frames=20000, serial=SERIAL):
    return vc.encoded(1, frames, serial, ENCODER_QUALITY)


def hostile_header_link(serial):
    """A whole link whose setup header carries 221 codebooks of 2^19 entries: 117 MB for the decoder to unpack."""
    setup_packet = vc.plain_setup(1, extra_books=[vc.Codebook(1 << 19)] * 221)
    return vc.silent_stream(serial, 1, 22050, setup_packet, 4)


def pages_of(data):
    at, pages = 0, []
    while at < len(data):
        segments = data[at + 26]
        length = 27 + segments + sum(data[at + 27:at + 27 + segments])
        pages.append(data[at:at + length])
        at += length
    return pages


def one_packet_page(serial, sequence, granule, packet, flags=0):
    """A page of a single packet, at most 255 * 255 - 1 bytes."""
    return vc.page(serial, sequence, granule, vc.lacing_of(len(packet)), packet, flags)


def packets_of_page(page_bytes):
    segments = page_bytes[26]
    lacing = page_bytes[27:27 + segments]
    body = page_bytes[27 + segments:]
    packets, at, size = [], 0, 0
    for value in lacing:
        size += value
        if value < 255:
            packets.append(body[at:at + size])
            at, size = at + size, 0
    return packets


def with_hidden_tail(page_bytes, hidden, largest=True):
    """The page with hidden bytes after its last packet, at the end of a body of the largest size unless largest is
    false (a Vorbis audio packet is read from its start: what follows its last field is never used)."""
    serial, sequence = struct.unpack_from("<II", page_bytes, 14)
    granule = struct.unpack_from("<q", page_bytes, 6)[0]
    packets = packets_of_page(page_bytes)
    entries = 255 - sum(len(p) // 255 + 1 for p in packets[:-1])  # lacing values left for the last packet
    longest = (entries - 1) * 255 + 254 if largest else len(packets[-1]) + len(hidden)
    packets[-1] = packets[-1] + b"\0" * (longest - len(packets[-1]) - len(hidden)) + hidden
    lacing = [v for p in packets for v in vc.lacing_of(len(p))]
    return vc.page(serial, sequence, granule, lacing, b"".join(packets), page_bytes[5])


def hidden_in_last_page(hidden):
    """A valid mono file whose last page carries a link at the end of its body, and zeros after it. The decoder looks
    for the file's last page from 64 KiB before its end: it lands inside that body and takes the hidden link's pages
    for the last ones, then bisects for the boundary of a link that the setup check never walked, and its midpoint
    lands inside that body too when the file holds enough pages before it."""
    pages = pages_of(valid_mono(frames=300000, serial=SERIAL))
    last = with_hidden_tail(pages[-1], hidden)
    return b"".join(pages[:-1]) + last + b"\0" * (65536 + 1024 - len(last))


def hidden_in_middle_page(hidden):
    """The same in a page halfway, with a second link after the first, so that the decoder bisects through it."""
    pages = pages_of(valid_mono(serial=SERIAL))
    middle = len(pages) // 2
    return (b"".join(pages[:middle]) + with_hidden_tail(pages[middle], hidden) + b"".join(pages[middle + 1:]) +
            valid_mono(frames=2000, serial=SERIAL + 1))


def hidden_in_cut_last_page(hidden):
    """A valid mono file that ends in a page cut short, claiming a body of 65 KB, with a link inside what is there
    of it."""
    first = valid_mono(serial=SERIAL)
    header = b"OggS" + struct.pack("<BBqIIIB", 0, 0, 0, SERIAL + 7, 0, 0, 255) + b"\xff" * 255
    return first + header + b"\0" * 1000 + hidden + b"\0" * 1000


FAKE_UNIT = (b"OggS" + struct.pack("<BBqIIIB", 0, 0, 0, 1, 0, 0, 255) + b"\xff" * 5)[:32]


def false_captures(units, base):
    """A valid mono file with a stretch of fake page headers before its first audio page: each claims 255 segments
    whose lengths are the bytes after it, with a false checksum, so the page reader computes a checksum over the page
    each claims before it steps on to the next (the pages after the stretch hold every byte a fake claims)."""
    pages = pages_of(base)
    cut = len(pages[0]) + len(pages[1])
    return base[:cut] + FAKE_UNIT * units + base[cut:]


def false_capture_units(share, base_size):
    """Fake headers whose checksummed pages come to share of the reader's allowance for them."""
    stretch = FAKE_UNIT * 20
    claim = 27 + 255 + sum(stretch[27:27 + 255])
    return int(share * (RESYNC_ALLOWANCE + RESYNC_PER_BYTE * base_size) / (claim - RESYNC_PER_BYTE * len(FAKE_UNIT)))


# ---- The cases ----


def item1_cases():
    hidden = hostile_header_link(SERIAL + 2)
    yield "1_hidden_link_in_last_page", hidden_in_last_page(hidden)
    yield "1_hidden_link_in_middle_page", hidden_in_middle_page(hidden)
    yield "1_hidden_link_in_cut_last_page", hidden_in_cut_last_page(hidden)
    base = valid_mono(frames=1000000)
    for name, share in (("under", 0.97), ("over", 1.03)):
        yield "1_false_capture_patterns_%s" % name, false_captures(false_capture_units(share, len(base)), base)
    yield "1_false_capture_patterns_1MiB", false_captures(1 << 15, base)


def item2_cases():
    classbook = vc.Codebook(1 << 16, 16)
    issue = residues_setup(1, 64, classbook)
    yield "2_64_residues_of_65536x16", silent(issue)
    yield "2_64_residues_of_65536x16_chained_15", chain(silent(issue, serial=100 + i) for i in range(15))
    small = vc.Codebook(1 << 14, 14)
    yield "2_64_residues_of_16384x14_chained_63", chain(
        silent(residues_setup(1, 64, small), serial=100 + i) for i in range(63))
    # Every codebook at its bound: 4 value maps of 2^20 listed values, books of 2^16 entries, and 64 residues.
    at_bounds = [vc.Codebook(1 << 16, 16, 2)] * 4 + [vc.Codebook(1 << 16, 1)] * 200
    yield "2_every_codebook_bound_and_64_residues", silent(residues_setup(1, 64, classbook, extra_books=at_bounds))

    # One stream's budget, from each part of the header.
    def fit(make, cost):
        """The largest count whose stream stays within the budget, and the next."""
        count = 1
        while sum(cost(count + 1)) <= STREAM_BUDGET:
            count += 1
        return [(count, make(count)), (count + 1, make(count + 1))]

    for label, make, cost in (
        ("residues_of_65536x16",
         lambda n: silent(residues_setup(1, n, classbook)),
         lambda n: plain_setup_cost(1, [classbook], n, classbook)),
        ("residues_of_16384x14",
         lambda n: silent(residues_setup(1, n, vc.Codebook(1 << 14, 14))),
         lambda n: plain_setup_cost(1, [vc.Codebook(1 << 14, 14)], n, vc.Codebook(1 << 14, 14))),
        ("codebooks_of_65536x16_lattice",
         lambda n: silent(vc.plain_setup(1, [vc.Codebook(1 << 16, 16, 1)] * n)),
         lambda n: plain_setup_cost(1, [vc.Codebook(1 << 16, 16, 1)] * n)),
        ("codebooks_of_65536x16_listed",
         lambda n: silent(vc.plain_setup(1, [vc.Codebook(1 << 16, 16, 2)] * n)),
         lambda n: plain_setup_cost(1, [vc.Codebook(1 << 16, 16, 2)] * n)),
        ("codebooks_of_65536_entries",
         lambda n: silent(vc.plain_setup(1, [vc.Codebook(1 << 16)] * n)),
         lambda n: plain_setup_cost(1, [vc.Codebook(1 << 16)] * n)),
    ):
        (under, under_file), (over, over_file) = fit(make, cost)
        yield "2_stream_%s_%d_under" % (label, under), under_file
        yield "2_stream_%s_%d_over" % (label, over), over_file
    # 255 channels of 8192-sample blocks take 17 MB of sample buffers at each start. The engine plays no such
    # stream, but the decoder starts it as a second link before a read sees its channels: with a residue more, its
    # two starts in a pass pass the work a small file may take.
    for label, count in (("under", 0), ("over", 1)):
        packet = residues_setup(255, count, classbook) if count else vc.plain_setup(255)
        yield "2_pass_work_255_channels_8192_and_%d_residues_%s" % (count, label), chain(
            [silent(vc.plain_setup(1), serial=500), silent(packet, 255, 2, 48000, 13, serial=501)])

    # The file: what the decoder holds (tables of every stream once played) and the work of a pass.
    tables_book = vc.Codebook(1 << 16, 16, 1)  # 5.3 MB of tables, 2 MB of start with nothing else
    per_link = sum(plain_setup_cost(1, [tables_book] * 5)[:2])
    links = FILE_HELD_BUDGET // per_link
    for label, count in (("under", links - 1), ("over", links + 1)):
        yield "2_file_held_%d_links_%s" % (count, label), chain(
            silent(vc.plain_setup(1, [tables_book] * 5), serial=200 + i) for i in range(count))
    def pass_work(streams, beginnings, size):
        """Whether the model's work of a pass through a file of these streams' costs stays within its bound."""
        work = sum(OPEN_UNPACKS * u + t for u, t, _ in streams) + (beginnings + 1) * max(s for _, _, s in streams)
        return work <= min(MAX_PASS_WORK, max(PASS_WORK_ALLOWANCE, PASS_WORK_PER_BYTE * size))

    def last_within(make, streams_of):
        """The files of the largest count within the pass's bound and of the next, as (count, file) pairs."""
        count = 1
        while pass_work(*streams_of(count + 1, len(make(count + 1)))):
            count += 1
        return (count, make(count)), (count + 1, make(count + 1))

    # Links of two residues of 65536 x 16: 12 MB to start each, from a few hundred bytes.
    cost = plain_setup_cost(1, [classbook], 2, classbook)
    for (count, data), label in zip(last_within(
            lambda n: chain(silent(residues_setup(1, 2, classbook), serial=300 + i) for i in range(n)),
            lambda n, size: ([cost] * n, n, size)), ("under", "over")):
        yield "2_pass_work_%d_links_%s" % (count, label), data
    # The same links made long by silent audio, so the work per byte of file stays within the bound's ratio up to
    # its cap.
    for (count, data), label in zip(last_within(
            lambda n: chain(silent(residues_setup(1, 1, classbook), packets=20000, serial=400 + i) for i in range(n)),
            lambda n, size: ([plain_setup_cost(1, [classbook], 1, classbook)] * n, n, size)), ("under", "over")):
        yield "2_pass_work_%d_long_links_%s" % (count, label), data
    # One stream beside another that begins again and again among its pages: the decoder leaves the stream at each
    # beginning of the other and starts it again at its next page.
    heavy = residues_setup(1, 2, classbook)
    cost = plain_setup_cost(1, [classbook], 2, classbook)
    for (count, data), label in zip(last_within(
            lambda n: beginnings_among(silent(heavy, packets=n + 1, per_page=1), n),
            lambda n, size: ([cost], n + 2, size)), ("under", "over")):
        yield "2_pass_work_%d_beginnings_%s" % (count, label), data


def beginnings_among(stream, count, other=0xF00):
    """A stream with another beside it, which begins with it and then begins again after each of its first count
    audio pages."""
    pages = pages_of(stream)
    begin = one_packet_page(other, 0, 0, b"not vorbis", vc.BOS)
    audio = pages[3:]
    return (pages[0] + begin + b"".join(pages[1:3]) + b"".join(p + begin for p in audio[:count]) +
            b"".join(audio[count:]))


def one_byte_packets(packets, channels=6, long_exponent=13, last_granule=None):
    data = silent(vc.plain_setup(channels), channels, packets, 48000, long_exponent)
    if last_granule is None:
        return data
    last = data.rfind(b"OggS")
    page = bytearray(data[last:])
    struct.pack_into("<q", page, 6, last_granule)
    struct.pack_into("<I", page, 22, 0)
    struct.pack_into("<I", page, 22, vc.ogg_crc(bytes(page)))
    return data[:last] + bytes(page)


def floor0_file(order, channels=6, packets=2500, long_exponent=13, vendor=b"craft"):
    books = [vc.Codebook(2, 1, 1), vc.Codebook(2, 1), vc.Codebook(2, max(order, 1), 2)]
    floor = vc.Floor0(order, [2], amplitude_bits=6, bark_map_size=65535, rate=65535)
    setup_packet = vc.setup(books, [floor], [vc.Residue(0, 0, 0, 16, 1, [[0], [None]])], [vc.Mapping(channels)],
                            [(0, 0), (1, 0)])
    bits = vc.BitWriter().put(0, 1).put(1, 1).put(3, 2)
    for _ in range(channels):
        bits.put(63, 6).put(0, 1).put(0, 1)  # the largest amplitude, book 0, codeword 0
    half = (1 << long_exponent) // 2
    return vc.vorbis_file(SERIAL, channels, 22050, setup_packet, [(bits.bytes(), half)] * packets, 8, long_exponent,
                          vendor=vendor)


def coupling_file(steps, channels=2, packets=2000):
    mapping = vc.Mapping(channels, coupling=[(0, 1)] * steps)
    return silent(vc.plain_setup(channels, mappings=[mapping]), channels, packets, 48000, 13)


def item3_cases():
    yield "3_one_byte_packets_6ch_8192", one_byte_packets(5000)
    yield "3_one_byte_packets_6ch_8192_understated", one_byte_packets(5000, last_granule=4096)
    yield "3_one_byte_packets_2ch_8192", one_byte_packets(5000, channels=2)
    yield "3_floor0_order_255", floor0_file(255)
    yield "3_floor0_order_64_under", floor0_file(MAX_FLOOR0_ORDER)
    yield "3_floor0_order_65_over", floor0_file(MAX_FLOOR0_ORDER + 1)
    # A whole load of floor 0 at order 64 with the largest bark map stops at the bytes of samples whose work an
    # ordinary stream's 64 MiB takes: these decode to just within that and just past it, their comment header making
    # them large enough for the bound in all to hold before the bound for each byte of the file (fuzz_sound streams
    # past 4 MiB; the engine's whole load tells them apart).
    work = floor0_sample_work(MAX_FLOOR0_ORDER, 65535)
    vendor = b"x" * 8192
    packets = whole_load_limit(len(floor0_file(MAX_FLOOR0_ORDER, vendor=vendor)), work) // (4096 * 6 * 2) + 1
    assert len(floor0_file(MAX_FLOOR0_ORDER, packets=packets, vendor=vendor)) * WHOLE_LOAD_PER_FILE_BYTE > WHOLE_LOAD_BYTES
    # The first packet gives no samples, each after it half a long block on every channel.
    yield "3_floor0_order_64_whole_load_under", floor0_file(MAX_FLOOR0_ORDER, packets=packets, vendor=vendor)
    yield "3_floor0_order_64_whole_load_over", floor0_file(MAX_FLOOR0_ORDER, packets=packets + 1, vendor=vendor)
    yield "3_coupling_256_steps", coupling_file(256)
    yield "3_coupling_2_steps_under", coupling_file(2)
    yield "3_coupling_3_steps_over", coupling_file(3)


def item4_cases():
    links = [vc.encoded(2, 4000, 5000 + i, 0.3) for i in range(80)]
    yield "4_chain_of_80_valid_stereo_links", chain(links)


def all_cases():
    for family in (item1_cases, item2_cases, item3_cases, item4_cases):
        yield from family()


def run(target, path, timeout, rss_mb):
    """The target's status, wall time and peak resident memory in MB for one input."""
    started = time.monotonic()
    result = subprocess.run(["/usr/bin/time", "-f", "peak %M", target, "-runs=1", "-timeout=%d" % timeout,
                             "-rss_limit_mb=%d" % rss_mb, path], capture_output=True, text=True)
    seconds = time.monotonic() - started
    peak = re.findall(r"^peak (\d+)$", result.stderr, re.M)
    return result.returncode, seconds, int(peak[-1]) // 1024 if peak else -1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--fuzz")
    parser.add_argument("--timeout", type=int, default=10)
    parser.add_argument("--rss-mb", type=int, default=1024)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    for name, data in all_cases():
        path = os.path.join(args.out, name)
        with open(path, "wb") as f:
            f.write(b"\x01" + data)
        if not args.fuzz:
            print("%-56s %9d bytes" % (name, len(data)))
            continue
        code, seconds, peak = run(args.fuzz, path, args.timeout, args.rss_mb)
        print("%-56s %9d bytes  %6.2f s  %5d MB%s" % (name, len(data), seconds, peak,
                                                        "" if code == 0 else "  FAILED (%d)" % code), flush=True)
        failed += code != 0
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
