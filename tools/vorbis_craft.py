"""Builds Ogg Vorbis files bit by bit, valid or hostile, for the sound seeds and the worst-case generator.

Everything a Vorbis I stream holds is written here from its fields: Ogg pages (with their checksums), the three
header packets (identification, comment, setup with codebooks, floors, residues, mappings and modes) and audio
packets. Nothing is taken from an encoder, so each field can be set to any value the format can carry. Valid files
of a real encoder, for the seeds and chains built from them, come from libvorbisenc itself (encoded).
"""

import ctypes
import ctypes.util
import math
import struct

STATE_BYTES = 1 << 16  # more than any libvorbis or libogg state record

# ---- Bits and pages ----


class BitWriter:
    """Writes bits least significant first, as Vorbis packs them."""

    def __init__(self):
        self.data, self.bits = bytearray(), 0

    def put(self, value, count):
        for i in range(count):
            if self.bits % 8 == 0:
                self.data.append(0)
            self.data[-1] |= (value >> i & 1) << (self.bits % 8)
            self.bits += 1
        return self

    def copy(self, data, begin, end):
        for at in range(begin, end):
            self.put(data[at // 8] >> (at % 8), 1)
        return self

    def bytes(self):
        return bytes(self.data)


def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = (r << 1) ^ 0x04C11DB7 if r & 0x80000000 else r << 1
        table.append(r & 0xFFFFFFFF)
    return table


CRC_TABLE = _crc_table()


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC_TABLE[((crc >> 24) ^ byte) & 0xFF]
    return crc


CONTINUED, BOS, EOS = 1, 2, 4


def page(serial, sequence, granule, lacing, body, flags=0):
    """One Ogg page with its checksum; granule -1 for a page on which no packet ends."""
    header = b"OggS" + struct.pack("<BBqIIIB", 0, flags, granule, serial, sequence, 0, len(lacing)) + bytes(lacing)
    crc = ogg_crc(header + body)
    return header[:22] + struct.pack("<I", crc) + header[26:] + body


def lacing_of(size):
    return [255] * (size // 255) + [size % 255]


def stream_pages(serial, packets, granules, per_page=64, first_sequence=0, bos=True, eos=True):
    """The pages of a stream's packets, at most per_page packets a page (a packet longer than a page continues on the
    next ones); granules[i] is the granule position after packet i, or None for the header packets."""
    out = bytearray()
    sequence = first_sequence
    pending, lacing, body, granule, continued = 0, [], bytearray(), -1, False
    first = True

    def flush(last):
        nonlocal sequence, lacing, body, granule, pending, continued, first
        flags = (BOS if first and bos else 0) | (CONTINUED if continued else 0) | (EOS if last and eos else 0)
        out.extend(page(serial, sequence, granule, lacing, bytes(body), flags))
        sequence += 1
        first = False
        lacing, body, granule, pending = [], bytearray(), -1, 0

    for index, packet in enumerate(packets):
        values = lacing_of(len(packet))
        at = 0
        for value in values:
            if len(lacing) == 255:
                flush(False)
                continued = True
            lacing.append(value)
            body.extend(packet[at:at + value])
            at += value
        continued = False
        granule = granules[index] if granules[index] is not None else 0
        pending += 1
        if pending == per_page or index == len(packets) - 1:
            flush(index == len(packets) - 1)
    return bytes(out)


def header_pages(serial, identification, comment, setup, first_sequence=0):
    """The identification header on a page of its own, then the comment and setup headers."""
    out = stream_pages(serial, [identification], [0], bos=True, eos=False, first_sequence=first_sequence)
    out += stream_pages(serial, [comment, setup], [None, 0], per_page=2, bos=False, eos=False,
                        first_sequence=first_sequence + 1)
    return out


# ---- Headers ----


def ilog(value):
    return value.bit_length() if value > 0 else 0


def identification(channels, rate, short_exponent=8, long_exponent=11):
    return (bytes([1]) + b"vorbis" + struct.pack("<IBIiii", 0, channels, rate, 0, 0, 0) +
            bytes([short_exponent | long_exponent << 4, 1]))


def comment(vendor=b"craft"):
    return bytes([3]) + b"vorbis" + struct.pack("<I", len(vendor)) + vendor + struct.pack("<I", 0) + b"\x01"


def lattice_values(entries, dimensions):
    r = 1
    while (r + 1) ** dimensions <= entries:
        r += 1
    return r


class Codebook:
    """A codebook of entries codewords forming a complete code (every entry used), lengths given in runs; with a
    value map (lookup 1: a lattice, 2: listed) of value_bits bits a value, all zero."""

    def __init__(self, entries, dimensions=1, lookup=0, value_bits=1):
        self.entries, self.dimensions, self.lookup, self.value_bits = entries, dimensions, lookup, value_bits

    def lengths(self):
        """(length, count) runs of a complete code: 2^L - n entries one bit shorter than the rest."""
        n = self.entries
        if n == 1:
            return [(1, 1)]
        longest = (n - 1).bit_length()
        shorter = (1 << longest) - n
        runs = [(longest - 1, shorter)] if shorter else []
        return runs + [(longest, n - shorter)]

    def values(self):
        if self.lookup == 1:
            return lattice_values(self.entries, self.dimensions)
        return self.entries * self.dimensions if self.lookup == 2 else 0

    def write(self, bits):
        bits.put(0x564342, 24).put(self.dimensions, 16).put(self.entries, 24)
        runs = self.lengths()
        bits.put(1, 1).put(runs[0][0] - 1, 5)
        done, length = 0, runs[0][0]
        for run_length, count in runs:
            while length < run_length:  # an empty run for each length skipped
                bits.put(0, ilog(self.entries - done))
                length += 1
            bits.put(count, ilog(self.entries - done))
            done += count
            length += 1
        bits.put(self.lookup, 4)
        if self.lookup:
            bits.put(0, 32).put(0x60000000, 32)  # minimum 0, delta 1.0 as Vorbis packs floats
            bits.put(self.value_bits - 1, 4).put(0, 1)
            bits.put(0, self.values() * self.value_bits)


class Floor0:
    def __init__(self, order, books, rate=22050, bark_map_size=256, amplitude_bits=6, amplitude_offset=100):
        self.order, self.books, self.rate = order, books, rate
        self.bark_map_size, self.amplitude_bits, self.amplitude_offset = bark_map_size, amplitude_bits, amplitude_offset

    def write(self, bits):
        bits.put(0, 16).put(self.order, 8).put(self.rate, 16).put(self.bark_map_size, 16)
        bits.put(self.amplitude_bits, 6).put(self.amplitude_offset, 8).put(len(self.books) - 1, 4)
        for book in self.books:
            bits.put(book, 8)


class Floor1:
    """partitions: class index per partition; classes: (dimensions, subclasses, masterbook, subclass books (-1 for
    none)); xs: the X values after the two fixed ones."""

    def __init__(self, partitions=(0,), classes=((1, 0, 0, (-1,)),), multiplier=2, range_bits=8, xs=None):
        self.partitions, self.classes, self.multiplier, self.range_bits = partitions, classes, multiplier, range_bits
        count = sum(classes[c][0] for c in partitions)
        self.xs = xs if xs is not None else [1 + i * ((1 << range_bits) - 2) // max(count, 1) for i in range(count)]

    def write(self, bits):
        bits.put(1, 16).put(len(self.partitions), 5)
        for c in self.partitions:
            bits.put(c, 4)
        for dimensions, subclasses, masterbook, books in self.classes[:max(self.partitions, default=-1) + 1]:
            bits.put(dimensions - 1, 3).put(subclasses, 2)
            if subclasses:
                bits.put(masterbook, 8)
            for book in books:
                bits.put(book + 1, 8)
        bits.put(self.multiplier - 1, 2).put(self.range_bits, 4)
        for x in self.xs:
            bits.put(x, self.range_bits)


class Residue:
    """cascade[c]: the stages' book numbers of classification c (None for a stage not coded)."""

    def __init__(self, kind, begin, end, partition_size, classbook, cascade):
        self.kind, self.begin, self.end, self.partition_size = kind, begin, end, partition_size
        self.classbook, self.cascade = classbook, cascade

    def write(self, bits):
        bits.put(self.kind, 16).put(self.begin, 24).put(self.end, 24).put(self.partition_size - 1, 24)
        bits.put(len(self.cascade) - 1, 6).put(self.classbook, 8)
        for stages in self.cascade:
            flags = sum(1 << i for i, book in enumerate(stages) if book is not None)
            bits.put(flags & 7, 3)
            if flags >> 3:
                bits.put(1, 1).put(flags >> 3, 5)
            else:
                bits.put(0, 1)
        for stages in self.cascade:
            for book in stages:
                if book is not None:
                    bits.put(book, 8)


class Mapping:
    """submaps: (floor, residue) each; mux: submap per channel (needed with more than one submap)."""

    def __init__(self, channels, submaps=((0, 0),), coupling=(), mux=None):
        self.channels, self.submaps, self.coupling = channels, submaps, coupling
        self.mux = mux if mux is not None else [0] * channels

    def write(self, bits):
        bits.put(0, 16)
        if len(self.submaps) > 1:
            bits.put(1, 1).put(len(self.submaps) - 1, 4)
        else:
            bits.put(0, 1)
        if self.coupling:
            bits.put(1, 1).put(len(self.coupling) - 1, 8)
            width = ilog(self.channels - 1)
            for magnitude, angle in self.coupling:
                bits.put(magnitude, width).put(angle, width)
        else:
            bits.put(0, 1)
        bits.put(0, 2)
        if len(self.submaps) > 1:
            for submap in self.mux:
                bits.put(submap, 4)
        for floor, residue in self.submaps:
            bits.put(0, 8).put(floor, 8).put(residue, 8)


def setup(codebooks, floors, residues, mappings, modes):
    """modes: (long block, mapping) each."""
    bits = BitWriter()
    for byte in bytes([5]) + b"vorbis":
        bits.put(byte, 8)
    bits.put(len(codebooks) - 1, 8)
    for book in codebooks:
        book.write(bits)
    bits.put(0, 6).put(0, 16)  # one time domain transform, of type 0
    for items in (floors, residues, mappings):
        bits.put(len(items) - 1, 6)
        for item in items:
            item.write(bits)
    bits.put(len(modes) - 1, 6)
    for long_block, mapping in modes:
        bits.put(long_block, 1).put(0, 16).put(0, 16).put(mapping, 8)
    bits.put(1, 1)
    return bits.bytes()


def plain_setup(channels, extra_books=(), residues=None, floors=None, mappings=None, modes=None):
    """A small setup every part of which the decoder accepts: a residue book with a value map (0) and a classbook of
    two entries (1), one floor 1, one residue 0 over nothing, a mapping and a long and a short mode. Extra books come
    after these two."""
    books = [Codebook(2, 1, 1), Codebook(2, 1)] + list(extra_books)
    floors = floors or [Floor1()]
    residues = residues or [Residue(0, 0, 0, 16, 1, [[0], [None]])]
    mappings = mappings or [Mapping(channels)]
    modes = modes or [(0, 0), (1, 0)]
    return setup(books, floors, residues, mappings, modes)


def silent_packet(mode_bits, long_block):
    """An audio packet whose every channel is unused: its type bit, mode and window flags, then nothing (the
    decoder reads a packet's end as zeros)."""
    bits = BitWriter().put(0, 1).put(long_block, mode_bits)
    if long_block:
        bits.put(3, 2)  # long windows on both sides
    return bits.bytes() or b"\x00"


def vorbis_file(serial, channels, rate, setup_packet, audio, short_exponent=8, long_exponent=11, granules=None,
                per_page=255, first_sequence=0, vendor=b"craft"):
    """A whole stream: headers (the comment header holding vendor), then the audio packets (each a (packet, frames
    it ends) pair unless granules are given), the last page ending the stream."""
    out = header_pages(serial, identification(channels, rate, short_exponent, long_exponent), comment(vendor),
                       setup_packet, first_sequence)
    if not audio:
        return out
    if granules is None:
        granules, at = [], 0
        for index, (_, frames) in enumerate(audio):
            at += frames if index else 0
            granules.append(at)
        audio = [packet for packet, _ in audio]
    return out + stream_pages(serial, audio, granules, per_page=per_page, first_sequence=first_sequence + 2,
                              bos=False, eos=True)


def silent_stream(serial, channels, rate, setup_packet, packets, short_exponent=8, long_exponent=11,
                  per_page=255):
    """packets long silent packets (mode 1 of plain_setup: long blocks) after the headers."""
    half = (1 << long_exponent) // 2
    audio = [(silent_packet(1, 1), half)] * packets
    return vorbis_file(serial, channels, rate, setup_packet, audio, short_exponent, long_exponent,
                       per_page=per_page)


# ---- Real encoder output ----


class OggPacket(ctypes.Structure):
    _fields_ = [("packet", ctypes.POINTER(ctypes.c_ubyte)), ("bytes", ctypes.c_long), ("b_o_s", ctypes.c_long),
                ("e_o_s", ctypes.c_long), ("granulepos", ctypes.c_int64), ("packetno", ctypes.c_int64)]


class OggPage(ctypes.Structure):
    _fields_ = [("header", ctypes.POINTER(ctypes.c_ubyte)), ("header_len", ctypes.c_long),
                ("body", ctypes.POINTER(ctypes.c_ubyte)), ("body_len", ctypes.c_long)]


def load(name):
    path = ctypes.util.find_library(name)
    if path is None:
        raise SystemExit("lib%s not found: install libvorbis-dev" % name)
    return ctypes.CDLL(path)


def encoded(channels, frames, serial, quality, rate=22050, setup=None):
    """A 110 Hz tone through libvorbisenc (loaded with ctypes), its setup header rewritten by setup if given."""
    enc, vorbis, libogg = load("vorbisenc"), load("vorbis"), load("ogg")
    vorbis.vorbis_analysis_buffer.restype = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))
    info, comment, dsp, block, stream = (ctypes.create_string_buffer(STATE_BYTES) for _ in range(5))
    vorbis.vorbis_info_init(info)
    if enc.vorbis_encode_init_vbr(info, channels, ctypes.c_long(rate), ctypes.c_float(quality)) != 0:
        raise SystemExit("vorbis_encode_init_vbr failed for %d channels" % channels)
    vorbis.vorbis_comment_init(comment)
    vorbis.vorbis_analysis_init(dsp, info)
    vorbis.vorbis_block_init(dsp, block)
    libogg.ogg_stream_init(stream, serial)
    out = bytearray()
    page = OggPage()

    def take_page():
        out.extend(ctypes.string_at(page.header, page.header_len))
        out.extend(ctypes.string_at(page.body, page.body_len))

    packets = [OggPacket() for _ in range(3)]
    vorbis.vorbis_analysis_headerout(dsp, comment, *(ctypes.byref(p) for p in packets))
    if setup is not None:
        rewritten = setup(ctypes.string_at(packets[2].packet, packets[2].bytes))
        kept = ctypes.create_string_buffer(rewritten, len(rewritten))
        packets[2].packet = ctypes.cast(kept, ctypes.POINTER(ctypes.c_ubyte))
        packets[2].bytes = len(rewritten)
    for packet in packets:
        libogg.ogg_stream_packetin(stream, ctypes.byref(packet))
    while libogg.ogg_stream_flush(stream, ctypes.byref(page)):
        take_page()
    written, ended = 0, False
    packet = ctypes.create_string_buffer(64)
    while not ended:
        count = min(1024, frames - written)
        if count == 0:
            vorbis.vorbis_analysis_wrote(dsp, 0)
        else:
            buffers = vorbis.vorbis_analysis_buffer(dsp, count)
            for c in range(channels):
                for i in range(count):
                    buffers[c][i] = 0.5 * math.sin(2 * math.pi * 110 * (written + i) / rate)
            vorbis.vorbis_analysis_wrote(dsp, count)
            written += count
        while vorbis.vorbis_analysis_blockout(dsp, block) == 1:
            vorbis.vorbis_analysis(block, None)
            vorbis.vorbis_bitrate_addblock(block)
            while vorbis.vorbis_bitrate_flushpacket(dsp, packet):
                libogg.ogg_stream_packetin(stream, packet)
                while libogg.ogg_stream_pageout(stream, ctypes.byref(page)):
                    take_page()
                    if libogg.ogg_page_eos(ctypes.byref(page)):
                        ended = True
    libogg.ogg_stream_clear(stream)
    vorbis.vorbis_block_clear(block)
    vorbis.vorbis_dsp_clear(dsp)
    vorbis.vorbis_comment_clear(comment)
    vorbis.vorbis_info_clear(info)
    return bytes(out)
