#!/usr/bin/env python3
"""Prints a Windows version resource (the raw VS_VERSIONINFO block, as wrestool extracts it)
as lines "FixedFileVersion=a.b.c.d", "FixedProductVersion=a.b.c.d" and "Key=Value" for each
string of its StringFileInfo tables. Exits 1 when the block is malformed.
Usage: version_info.py FILE"""
import struct
import sys


def node(data, at):
    """One node of the tree: (key, value bytes, value type, children, end offset)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    if length < 6 or at + length > len(data):
        raise ValueError(f"bad node length {length} at {at}")
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    # Text values count UTF-16 characters, binary ones bytes.
    size = value_length * 2 if value_type == 1 else value_length
    value = data[cursor:cursor + size]
    cursor = (cursor + size + 3) & ~3
    children = []
    while cursor < end:
        child = node(data, cursor)
        children.append(child)
        cursor = (child[4] + 3) & ~3
    return key, value, value_type, children, end


def main():
    data = open(sys.argv[1], "rb").read()
    key, value, _, children, _ = node(data, 0)
    if key != "VS_VERSION_INFO" or len(value) != 52:
        raise ValueError("not a version resource")
    fixed = struct.unpack_from("<13I", value)
    if fixed[0] != 0xFEEF04BD:
        raise ValueError("no fixed file information")

    def version(high, low):
        return f"{high >> 16}.{high & 0xffff}.{low >> 16}.{low & 0xffff}"

    print(f"FixedFileVersion={version(fixed[2], fixed[3])}")
    print(f"FixedProductVersion={version(fixed[4], fixed[5])}")
    for child in children:
        if child[0] != "StringFileInfo":
            continue
        for table in child[3]:
            for string in table[3]:
                text = string[1].decode("utf-16-le").rstrip("\0")
                print(f"{string[0]}={text}")


if __name__ == "__main__":
    try:
        main()
    except (ValueError, struct.error, UnicodeDecodeError) as error:
        print(f"version_info: {error}", file=sys.stderr)
        sys.exit(1)
