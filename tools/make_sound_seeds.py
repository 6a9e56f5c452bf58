#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz_sound target into tests/fuzz/corpus/sound/.

Run from anywhere: python3 tools/make_sound_seeds.py. The output is deterministic, so the seeds in the
repository are what this script writes. Each seed is one byte choosing the reader (even: WAV, odd: Ogg Vorbis)
followed by a whole file (see tests/fuzz/Fuzz_Sound.cpp).

WAV seeds cover the chunk layouts the parser reads: plain PCM in 8 and 16 bits, lower-case header words, LIST
and odd-sized chunks with their pad byte, WAVE_FORMAT_EXTENSIBLE, and a file cut inside its samples. Ogg seeds
are short tones encoded through libvorbisenc (loaded with ctypes; Debian's libvorbisenc2) with a fixed stream
serial number: mono, stereo and six channels; and mono tones whose setup header carries codebooks added after the
encoder's own, which ask the decoder for far more than any real file: one codebook of 2^20 entries, 221 of 2^19
entries, and 221 with value maps of 8192 entries of 1023 dimensions (the reader refuses each before the decoder
builds them). The worst-case families of tools/make_vorbis_worst_cases.py give small seeds at and past each
bound of what the decoder builds and does: residue decode maps for a stream and over a pass (chained links,
beginnings of another stream beside one), floor 0 orders, coupling steps, 1-byte packets of 8192-sample blocks on
6 channels (with and without a last granule position understating their length), a link hidden in a page body,
false capture patterns, a chain of valid links, and one cut inside its last link's headers. Chains of three links
whose second the decoder refuses as it opens the file cover each fault of a later link that the reader refuses first:
identification, comment and setup headers libvorbis refuses, a header missing or on a page missing, no Vorbis stream,
streams of one serial number, links interleaved, and a link without a page of samples before the next.
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vorbis_craft as craft  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fuzz", "corpus", "sound")

WAV_SELECTOR = b"\x00"
OGG_SELECTOR = b"\x01"
OGG_SERIAL = 20261214
OGG_QUALITY = 0.1


def tone(frame, channel, rate):
    return int(12000 * math.sin(2 * math.pi * 220 * (channel + 1) * frame / rate))


def wav(channels=1, bits=16, frames=64, rate=8000, lower=False, extras=False, extensible_mask=None, cut=None):
    samples = bytearray()
    for f in range(frames):
        for c in range(channels):
            value = tone(f, c, rate)
            samples += bytes([(value >> 8) + 128]) if bits == 8 else struct.pack("<h", value)
    block = channels * bits // 8
    if extensible_mask is None:
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    else:
        guid = bytes([1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits,
                          extensible_mask) + guid
    body = b"wave" if lower else b"WAVE"
    if extras:
        body += b"LIST" + struct.pack("<I", 6) + b"INFOab"
    body += b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if extras:
        body += b"junk" + struct.pack("<I", 3) + b"abc\x00"
    body += b"data" + struct.pack("<I", len(samples)) + bytes(samples)
    data = (b"riff" if lower else b"RIFF") + struct.pack("<I", len(body)) + body
    return data[:cut] if cut else data


class BitReader:
    """Reads bits least significant first, as Vorbis packs them."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def read(self, count):
        value = 0
        for i in range(count):
            value |= (self.data[self.at // 8] >> (self.at % 8) & 1) << i
            self.at += 1
        return value


def codebooks_end(setup):
    """The codebook count and the bit after the last codebook of a setup header packet."""
    bits = BitReader(setup)
    bits.at = 7 * 8
    count = bits.read(8) + 1
    for _ in range(count):
        bits.read(24)
        dimensions, entries = bits.read(16), bits.read(24)
        if bits.read(1):  # ordered lengths: runs of entries
            bits.read(5)
            entry = 0
            while entry < entries:
                entry += bits.read((entries - entry).bit_length())
        else:
            sparse = bits.read(1)
            for _ in range(entries):
                if not sparse or bits.read(1):
                    bits.read(5)
        lookup = bits.read(4)
        if lookup:
            bits.read(64)
            value_bits = bits.read(4) + 1
            bits.read(1)
            values = craft.lattice_values(entries, dimensions) if lookup == 1 else entries * dimensions
            bits.at += values * value_bits
    return count, bits.at


def add_codebooks(copies, entries, dimensions, value_map):
    """A setup header transform: copies codebooks of entries (a power of two) codewords all one length, with a
    lattice value map of one value or none, after the encoder's own."""

    def transform(setup):
        count, end = codebooks_end(setup)
        out = craft.BitWriter()
        out.copy(setup, 0, 7 * 8)
        out.put(count + copies - 1, 8)
        out.copy(setup, 8 * 8, end)
        length = entries.bit_length() - 1
        for _ in range(copies):
            out.put(0x564342, 24)
            out.put(dimensions, 16)
            out.put(entries, 24)
            out.put(1, 1)
            out.put(length - 1, 5)
            out.put(entries, entries.bit_length())
            out.put(1 if value_map else 0, 4)
            if value_map:
                out.put(0, 32 + 32 + 4 + 1)
                out.put(0, craft.lattice_values(entries, dimensions))
        out.copy(setup, end, len(setup) * 8)
        return bytes(out.data)

    return transform


def ogg(channels, frames, rate=22050, setup=None):
    return craft.encoded(channels, frames, OGG_SERIAL, OGG_QUALITY, rate, setup)


def worst_case_seeds():
    """Small files of the worst-case families (tools/make_vorbis_worst_cases.py) at and past each bound."""
    import make_vorbis_worst_cases as worst
    classbook = craft.Codebook(1 << 16, 16)
    two = worst.residues_setup(1, 2, classbook)
    yield "64_residues_of_65536x16", worst.silent(worst.residues_setup(1, 64, classbook))
    yield "5_residues_of_65536x16_within_a_stream", worst.silent(worst.residues_setup(1, 5, classbook))
    yield "6_residues_of_65536x16_past_a_stream", worst.silent(worst.residues_setup(1, 6, classbook))
    yield "5_links_of_2_residues_past_a_pass", worst.chain(worst.silent(two, serial=300 + i) for i in range(5))
    yield "4_beginnings_beside_2_residues_past_a_pass", worst.beginnings_among(
        worst.silent(two, packets=5, per_page=1), 4)
    yield "floor0_order_64", worst.floor0_file(64, packets=8)
    yield "floor0_order_65", worst.floor0_file(65, packets=8)
    yield "coupling_3_steps_of_2_channels", worst.coupling_file(3, packets=8)
    yield "one_byte_packets_6ch_8192", worst.one_byte_packets(300)
    yield "one_byte_packets_understated_length", worst.one_byte_packets(300, last_granule=4096)
    pages = worst.pages_of(ogg(1, 2000))
    hidden = craft.silent_stream(0xB1D, 1, 22050, craft.plain_setup(1, [craft.Codebook(1 << 17)]), 4)
    yield "link_hidden_in_a_page_body", b"".join(pages[:-1]) + worst.with_hidden_tail(pages[-1], hidden, False)
    yield "false_capture_patterns", worst.false_captures(8, ogg(1, 100000))
    global OGG_SERIAL
    first = OGG_SERIAL
    links = []
    for serial in range(first, first + 4):
        OGG_SERIAL = serial
        links.append(ogg(2, 1000))
    OGG_SERIAL = first
    yield "chain_of_4_links", b"".join(links)
    # The decoder loses the headers of the links before one that breaks off in its own, as it bisects the chain.
    yield "chain_cut_in_its_last_headers", b"".join(links[:3]) + links[3][:200]


def refused_link_seeds():
    """Chains of three links whose second the decoder refuses as it opens the file, losing what it read of the first:
    the setup check refuses each before. Each header packet and each silent audio packet is on a page of its own."""
    headers = [craft.identification(1, 22050), craft.comment(), craft.plain_setup(1)]
    silent = craft.silent_packet(1, 1)

    def stream(serial, packets=None, audio=4, bos=True):
        packets = headers if packets is None else packets
        granules = [0] * len(packets) + [1024 * i for i in range(audio)]
        return craft.stream_pages(serial, packets + [silent] * audio, granules, per_page=1, bos=bos)

    def pages(serial, packets=None, audio=4):
        import make_vorbis_worst_cases as worst
        return worst.pages_of(stream(serial, packets, audio))

    def changed(header, at, value):
        packets = list(headers)
        packets[header] = packets[header][:at] + bytes([value]) + packets[header][at + 1:]
        return stream(2, packets)

    def chain(second):
        return stream(1) + second + stream(3)

    second = pages(2)
    nxt = pages(7)
    foreign = craft.page(9, 1, 0, [1], b"\0")
    setup = bytearray(headers[2])
    setup[-1] &= ~(1 << (setup[-1].bit_length() - 1))  # the framing bit, the last bit written
    split = headers[0] + bytes(300 - len(headers[0]))
    first, other = pages(1), pages(8, [b"not vorbis"], audio=1)
    yield "version_1", chain(changed(0, 7, 1))
    yield "no_channels", chain(changed(0, 11, 0))
    yield "rate_0", chain(stream(2, [headers[0][:12] + bytes(4) + headers[0][16:]] + headers[1:]))
    yield "blocks_of_32_samples", chain(changed(0, 28, 0xB5))
    yield "blocks_of_16384_samples", chain(changed(0, 28, 0xE8))
    yield "short_blocks_longer", chain(changed(0, 28, 0x8B))
    yield "identification_without_framing", chain(changed(0, 29, 0))
    yield "identification_cut_short", chain(stream(2, [headers[0][:29]] + headers[1:]))
    yield "vendor_past_the_comment", chain(changed(1, 10, 0x7F))
    yield "comments_past_the_comment", chain(changed(1, len(headers[1]) - 2, 0x10))  # the count's top byte
    yield "comment_without_framing", chain(changed(1, len(headers[1]) - 1, 0))
    yield "no_comment_header", chain(stream(2, [headers[0], headers[2]]))
    yield "no_setup_header", chain(stream(2, headers[:2]))
    yield "setup_without_framing", chain(stream(2, headers[:2] + [bytes(setup)]))
    yield "no_vorbis_stream", chain(stream(2, [b"not vorbis"]))
    yield "identification_across_pages", chain(craft.page(2, 0, -1, [255], split[:255], craft.BOS) +
                                               craft.page(2, 1, 0, [45], split[255:], craft.CONTINUED))
    yield "header_page_missing", chain(b"".join(second[:1] + second[2:]))
    yield "two_streams_of_one_serial", chain(b"".join(second[:1] + second))
    yield "page_of_a_stream_not_begun", chain(b"".join(second) + foreign)
    yield "next_link_inside_the_headers", chain(b"".join(second[:2] + nxt[:1] + second[2:] + nxt[1:]))
    yield "stream_begun_again_beside_a_new_one", chain(b"".join(first[:1] + other[:1] + first[1:]))
    yield "no_page_of_samples", chain(stream(2, audio=0))


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "wav_mono16": WAV_SELECTOR + wav(),
        "wav_stereo8": WAV_SELECTOR + wav(channels=2, bits=8),
        "wav_lowercase_chunks": WAV_SELECTOR + wav(lower=True, extras=True),
        "wav_extensible_51": WAV_SELECTOR + wav(channels=6, frames=16, extensible_mask=63),
        "wav_cut_in_samples": WAV_SELECTOR + wav(cut=70),
        "ogg_mono": OGG_SELECTOR + ogg(1, 2000),
        "ogg_stereo": OGG_SELECTOR + ogg(2, 2000),
        "ogg_six_channels": OGG_SELECTOR + ogg(6, 1000),
        "ogg_codebook_of_2p20_entries": OGG_SELECTOR + ogg(1, 2000, setup=add_codebooks(1, 1 << 20, 1, False)),
        "ogg_221_codebooks_of_2p19_entries": OGG_SELECTOR + ogg(1, 2000, setup=add_codebooks(221, 1 << 19, 1, False)),
        "ogg_221_value_maps_8192x1023": OGG_SELECTOR + ogg(1, 2000, setup=add_codebooks(221, 8192, 1023, True)),
    }
    seeds.update({"ogg_" + name: OGG_SELECTOR + data for name, data in worst_case_seeds()})
    seeds.update({"ogg_link2_" + name: OGG_SELECTOR + data for name, data in refused_link_seeds()})
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
