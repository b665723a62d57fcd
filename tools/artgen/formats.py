# SPDX-License-Identifier: GPL-3.0-or-later
"""Byte layouts of the program's image files.

An image is handled here as a 2-D numpy array of colour values 0-3
(rows first).  All words are 16-bit little-endian; phase is always 0.
"""
import struct

import numpy as np


def row_bytes(width, phase=0):
    return (phase + width + 3) // 4


def pixel_bytes(img):
    """Pixel rows of an image_record: 2 bits per pixel, leftmost in bits 7-6."""
    h, w = img.shape
    rb = row_bytes(w)
    padded = np.zeros((h, rb * 4), dtype=np.uint8)
    padded[:, :w] = img
    q = padded.reshape(h, rb, 4)
    b = (q[:, :, 0] << 6) | (q[:, :, 1] << 4) | (q[:, :, 2] << 2) | q[:, :, 3]
    return b.astype(np.uint8).tobytes()


def image_record(img):
    h, w = img.shape
    assert img.min() >= 0 and img.max() <= 3
    return struct.pack('<3H', w, h, 0) + pixel_bytes(img)


def rle_encode(data):
    """Run-length code: runs of 3-130 equal bytes become (0x80 + n - 3, b);
    everything else goes out as literal blocks of 1-128 bytes."""
    out = bytearray()
    lit = bytearray()

    def flush():
        while lit:
            chunk = lit[:128]
            out.append(len(chunk) - 1)
            out.extend(chunk)
            del lit[:128]

    i, n = 0, len(data)
    while i < n:
        j = i
        while j < n and j - i < 130 and data[j] == data[i]:
            j += 1
        run = j - i
        if run >= 3:
            flush()
            out.append(0x80 + run - 3)
            out.append(data[i])
            i = j
        else:
            lit.append(data[i])
            i += 1
    flush()
    return bytes(out)


def rle_decode(stream, length):
    """Expand a run-length stream until `length` bytes have come out."""
    out = bytearray()
    i = 0
    while len(out) < length:
        c = stream[i]
        i += 1
        if c < 0x80:
            out.extend(stream[i:i + c + 1])
            i += c + 1
        else:
            out.extend(bytes([stream[i]]) * (c - 0x80 + 3))
            i += 1
    return bytes(out[:length]), i


def packed_image(img):
    rec = image_record(img)
    body = struct.pack('<H', len(rec)) + rec[:6] + rle_encode(rec[6:])
    return struct.pack('<H', len(body) + 2) + body


def read_image_record(buf, pos):
    """Parse one image_record at buf[pos:]; returns (array, next pos)."""
    w, h, phase = struct.unpack_from('<3H', buf, pos)
    rb = row_bytes(w, phase)
    start = pos + 6
    raw = np.frombuffer(buf[start:start + h * rb], dtype=np.uint8)
    if raw.size != h * rb:
        raise ValueError('image_record cut short')
    return decode_pixels(raw, w, h, phase), start + h * rb, phase


def decode_pixels(raw, w, h, phase=0):
    rb = row_bytes(w, phase)
    raw = np.asarray(raw, dtype=np.uint8).reshape(h, rb)
    slots = np.stack([(raw >> 6) & 3, (raw >> 4) & 3, (raw >> 2) & 3, raw & 3],
                     axis=2).reshape(h, rb * 4)
    return slots  # caller checks padding and cuts [phase:phase+w]


PANEL_MAGIC = b'QPIX'
PANEL_ID_BYTES = 16
PANEL_MAX_COUNT = 64
PANEL_MAX_W, PANEL_MAX_H = 64, 48


def panel_pictures(pictures):
    """panel.pix: magic, word count, then per picture a 16-byte NUL-padded
    id (1-15 of a-z, 0-9, '_') and an image_record; `pictures` is a list of
    (id, array) in the order they are written."""
    assert 1 <= len(pictures) <= PANEL_MAX_COUNT
    out = PANEL_MAGIC + struct.pack('<H', len(pictures))
    seen = set()
    for pid, img in pictures:
        assert pid not in seen and 1 <= len(pid) < PANEL_ID_BYTES
        assert all(c in 'abcdefghijklmnopqrstuvwxyz0123456789_' for c in pid)
        h, w = img.shape
        assert w <= PANEL_MAX_W and h <= PANEL_MAX_H
        seen.add(pid)
        out += pid.encode('ascii').ljust(PANEL_ID_BYTES, b'\0') + image_record(img)
    return out
