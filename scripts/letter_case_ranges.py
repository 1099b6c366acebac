#!/usr/bin/env python3
"""Writes core/letter_case_ranges.h: the code points that are Cased or Case_Ignorable
although their general category (which utf8proc gives) does not say so.

Cased is Lu, Ll and Lt, and Other_Lowercase and Other_Uppercase besides ("ª", "Ⓐ",
"Ⅰ"); Case_Ignorable is Mn, Me, Cf, Lm and Sk, and the apostrophes, points and colons
that stand inside words (Word_Break MidLetter, MidNumLet, Single_Quote). The ranges
written are the property less its categories, taken from the Unicode data of the
unicode-data package, which must be of utf8proc's Unicode version.

Usage: scripts/letter_case_ranges.py [UNICODE_DATA_FOLDER]   (default /usr/share/unicode)
"""
import os
import sys

CATEGORIES = {
    "Cased": {"Lu", "Ll", "Lt"},
    "Case_Ignorable": {"Mn", "Me", "Cf", "Lm", "Sk"},
}
TABLES = {"Cased": "kCasedBeyondCategory", "Case_Ignorable": "kCaseIgnorableBeyondCategory"}
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "letter_case_ranges.h")


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def categories(folder):
    """Code point -> general category; the ranges given by First and Last rows whole."""
    out, start = {}, None
    for fields in data_lines(os.path.join(folder, "UnicodeData.txt")):
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            start = code
            continue
        for c in range(code if start is None else start, code + 1):
            out[c] = category
        start = None
    return out


def properties(folder):
    out = {name: set() for name in CATEGORIES}
    for fields in data_lines(os.path.join(folder, "DerivedCoreProperties.txt")):
        if fields[1] in out:
            first, last = code_range(fields[0])
            out[fields[1]].update(range(first, last + 1))
    return out


def ranges(codes):
    out = []
    for c in sorted(codes):
        if out and out[-1][1] == c - 1:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


def table(name, codes):
    rows = [f"{{0x{first:04X}, 0x{last:04X}}}" for first, last in ranges(codes)]
    lines, line = [], "   "
    for row in rows:
        if len(line) + len(row) + 2 > 100:
            lines.append(line)
            line = "   "
        line += f" {row},"
    lines.append(line)
    return f"inline constexpr CodeRange {name}[] = {{\n" + "\n".join(lines) + "\n};\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    category_of = categories(folder)
    props = properties(folder)
    parts = []
    for prop, cats in CATEGORIES.items():
        by_category = {c for c, cat in category_of.items() if cat in cats}
        missing = by_category - props[prop]
        if missing:
            sys.exit(f"{prop} leaves out code points of its categories, e.g. U+{min(missing):04X}: "
                     "the category test would be wrong")
        parts.append(table(TABLES[prop], props[prop] - by_category))
    with open(os.path.join(folder, "DerivedCoreProperties.txt"), encoding="utf-8") as f:
        version = f.readline().strip("# \n").removeprefix("DerivedCoreProperties-").removesuffix(".txt")
    header = (
        "#pragma once\n"
        f"// Made by scripts/letter_case_ranges.py from the Unicode data {version}; do not edit.\n"
        "// The code points that are Cased or Case_Ignorable beyond their general category.\n"
        "#include <cstdint>\n\n"
        "namespace core::letter_case {\n\n"
        "struct CodeRange {\n    std::int32_t first, last;\n};\n\n"
    )
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(header + "\n".join(parts) + "\n}  // namespace core::letter_case\n")


if __name__ == "__main__":
    main()
