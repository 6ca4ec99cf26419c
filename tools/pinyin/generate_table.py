#!/usr/bin/env python3
"""Writes main/core/text/pinyin_table.cpp: the Mandarin syllable of every GBK double-byte code.

Which readings a character has comes from the per-character table (pinyin_dict.go) of the Debian
package golang-github-mozillazg-go-pinyin-dev. Which of them is the most common comes from the
weights of the Debian package rime-data-pinyin-simp (pinyin_simp.dict.yaml), which lists a
character once per reading with a usage weight: when it weighs at least two of the character's
readings, the heaviest of those wins (a tie keeps the earlier listed reading); otherwise the first
listed reading stays. Tone marks are dropped and u-umlaut is written "v".

Usage (from the repository root):
    apt-get install golang-github-mozillazg-go-pinyin-dev rime-data-pinyin-simp
    python3 tools/pinyin/generate_table.py [--dict PATH] [--weights PATH] [--output PATH]
"""

import argparse
import pathlib
import re
import subprocess
import sys
import unicodedata

PACKAGE = "golang-github-mozillazg-go-pinyin-dev"
DEFAULT_DICT = pathlib.Path("/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go")
WEIGHTS_PACKAGE = "rime-data-pinyin-simp"
DEFAULT_WEIGHTS = pathlib.Path("/usr/share/rime-data/pinyin_simp.dict.yaml")
REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_OUTPUT = REPO_ROOT / "main" / "core" / "text" / "pinyin_table.cpp"

FIRST_LEAD, LAST_LEAD = 0x81, 0xFE
FIRST_TRAIL, LAST_TRAIL = 0x40, 0xFE
TRAILS_PER_LEAD = LAST_TRAIL - FIRST_TRAIL + 1

ENTRY = re.compile(r'^\s*0x([0-9A-Fa-f]+):\s*"([^"]*)",\s*$')
SYLLABLE = re.compile(r"^[a-z]+$")
# NFD would split u-umlaut into "u" plus a mark and lose it, so these go to "v" first.
U_UMLAUT = str.maketrans({c: "v" for c in "üǖǘǚǜ"})
# The weights file writes lüe and nüe without the umlaut, as input methods type them.
WEIGHTS_SPELLING = {"lue": "lve", "nue": "nve"}


def package_version(package):
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                capture_output=True, text=True, check=True)
        return result.stdout.strip() or "unknown"
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def plain_syllable(reading):
    """Lower-case ASCII form of one toned reading: "lǜ" -> "lv", "zhōng" -> "zhong"."""
    decomposed = unicodedata.normalize("NFD", reading.strip().lower().translate(U_UMLAUT))
    plain = "".join(c for c in decomposed if unicodedata.category(c) != "Mn")
    if not SYLLABLE.match(plain):
        raise ValueError(f"reading {reading!r} does not reduce to a plain syllable ({plain!r})")
    return plain


def read_readings(path):
    """Plain readings of each code point, in the order the file lists them, without repeats."""
    readings = {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            match = ENTRY.match(line)
            if match:
                plain = [plain_syllable(r) for r in match.group(2).split(",")]
                readings[int(match.group(1), 16)] = list(dict.fromkeys(plain))
    if len(readings) < 20000:
        raise ValueError(f"{path}: only {len(readings)} readings found; is this the right file?")
    return readings


def read_character_weights(path):
    """{code point: {syllable: weight}} from the single-character entries of a Rime dictionary."""
    weights = {}
    in_body = False
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\n")
            if line == "...":
                in_body = True
                continue
            if not in_body or not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3:
                raise ValueError(f"{path}: unexpected entry {line!r}")
            text, code, weight = fields
            if len(text) != 1:
                continue
            syllable = WEIGHTS_SPELLING.get(code, code)
            if not SYLLABLE.match(syllable):
                raise ValueError(f"{path}: unexpected reading {code!r} of {text}")
            per_reading = weights.setdefault(ord(text), {})
            per_reading[syllable] = per_reading.get(syllable, 0) + int(weight)
    if len(weights) < 10000:
        raise ValueError(f"{path}: only {len(weights)} characters found; is this the right file?")
    return weights


def most_common_reading(listed, weights):
    """The heaviest listed reading when at least two of them are weighed, else the first listed."""
    weighed = [r for r in listed if r in weights]
    if len(weighed) < 2:
        return listed[0]
    return max(weighed, key=lambda r: (weights[r], -listed.index(r)))


def choose_readings(readings, weights):
    return {cp: most_common_reading(listed, weights.get(cp, {})) for cp, listed in readings.items()}


def gbk_syllables(readings):
    """Syllable text per GBK code in table order; None where the code has no reading."""
    table = []
    for lead in range(FIRST_LEAD, LAST_LEAD + 1):
        for trail in range(FIRST_TRAIL, LAST_TRAIL + 1):
            try:
                text = bytes([lead, trail]).decode("gbk")
            except UnicodeDecodeError:
                table.append(None)
                continue
            table.append(readings.get(ord(text)) if len(text) == 1 else None)
    return table


def render(table, syllables, versions):
    number = {s: i + 1 for i, s in enumerate(syllables)}
    out = []
    out.append("// Generated by tools/pinyin/generate_table.py from the Debian packages")
    out.append(f"// {PACKAGE} {versions[0]} (MIT, readings) and")
    out.append(f"// {WEIGHTS_PACKAGE} {versions[1]} (Apache-2.0, weights).")
    out.append("// Do not edit by hand; to regenerate:")
    out.append(f"//   apt-get install {PACKAGE} {WEIGHTS_PACKAGE}")
    out.append("//   python3 tools/pinyin/generate_table.py")
    out.append('#include "main/core/text/pinyin_table.h"')
    out.append("")
    out.append("#include <array>")
    out.append("#include <cstddef>")
    out.append("#include <cstdint>")
    out.append("")
    out.append("namespace cl::pinyin {")
    out.append("namespace {")
    out.append("")
    out.append("// clang-format off")
    out.append(f"constexpr std::array<std::string_view, {len(syllables)}> kSyllables{{")
    row = []
    for s in syllables:
        row.append(f'"{s}",')
        if len(row) == 12:
            out.append("    " + " ".join(row))
            row = []
    if row:
        out.append("    " + " ".join(row))
    out.append("};")
    out.append("")
    out.append("// Syllable number (1-based into kSyllables, 0 for no reading) by (lead - 0x81) * 191 + trail - 0x40.")
    out.append(f"constexpr std::array<std::uint16_t, {len(table)}> kSyllableOfCode{{")
    for lead_index in range(LAST_LEAD - FIRST_LEAD + 1):
        out.append(f"    // lead 0x{FIRST_LEAD + lead_index:02X}")
        codes = table[lead_index * TRAILS_PER_LEAD:(lead_index + 1) * TRAILS_PER_LEAD]
        values = [str(number[s]) if s else "0" for s in codes]
        for start in range(0, len(values), 24):
            out.append("    " + ",".join(values[start:start + 24]) + ",")
    out.append("};")
    out.append("// clang-format on")
    out.append("")
    out.append("static_assert(kSyllableOfCode.size() == kCodeCount);")
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("int syllableNumber(unsigned char lead, unsigned char trail)")
    out.append("{")
    out.append("    if (lead < kFirstLead || lead > kLastLead) return 0;")
    out.append("    if (trail < kFirstTrail || trail > kLastTrail) return 0;")
    out.append("    const int index = (lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail);")
    out.append("    return kSyllableOfCode[static_cast<std::size_t>(index)];")
    out.append("}")
    out.append("")
    out.append("std::span<const std::string_view> syllables()")
    out.append("{")
    out.append("    return kSyllables;")
    out.append("}")
    out.append("")
    out.append("std::string_view syllable(int number)")
    out.append("{")
    out.append("    if (number < 1 || number > static_cast<int>(kSyllables.size())) return {};")
    out.append("    return kSyllables[static_cast<std::size_t>(number - 1)];")
    out.append("}")
    out.append("")
    out.append("} // namespace cl::pinyin")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dict", type=pathlib.Path, default=DEFAULT_DICT,
                        help=f"pinyin_dict.go of {PACKAGE} (default: %(default)s)")
    parser.add_argument("--weights", type=pathlib.Path, default=DEFAULT_WEIGHTS,
                        help=f"pinyin_simp.dict.yaml of {WEIGHTS_PACKAGE} (default: %(default)s)")
    parser.add_argument("--output", type=pathlib.Path, default=DEFAULT_OUTPUT,
                        help="C++ file to write (default: %(default)s)")
    args = parser.parse_args()
    for path, package in ((args.dict, PACKAGE), (args.weights, WEIGHTS_PACKAGE)):
        if not path.is_file():
            sys.exit(f"{path} not found: apt-get install {package}")

    readings = read_readings(args.dict)
    chosen = choose_readings(readings, read_character_weights(args.weights))
    table = gbk_syllables(chosen)
    syllables = sorted({s for s in table if s})
    versions = (package_version(PACKAGE), package_version(WEIGHTS_PACKAGE))
    args.output.write_text(render(table, syllables, versions), encoding="utf-8")
    with_reading = sum(1 for s in table if s)
    first_listed = gbk_syllables({cp: listed[0] for cp, listed in readings.items()})
    moved = sum(1 for s, first in zip(table, first_listed) if s != first)
    print(f"{args.output}: {with_reading} of {len(table)} codes with a reading, {len(syllables)} syllables, "
          f"{moved} codes read other than their first listed reading")


if __name__ == "__main__":
    main()
