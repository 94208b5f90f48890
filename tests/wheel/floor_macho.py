#!/usr/bin/env python3
"""Checks that the Mach-O files of a macOS wheel load on the oldest macOS its tag names, as a
Mac's loader reads them: libSystem alone, the system floor, one export, no weak symbols, nothing
but libSystem's and Python's stable ABI needed, a valid code signature.

    tests/wheel/floor_macho.py --libsystem TBD [--limited-api 3.10] [--arch ARCH --macos X.Y] PATH...
    tests/wheel/floor_macho.py --clean-libsystem SRC DEST
    tests/wheel/floor_macho.py --delocate LISTDEPS WHEEL...

PATH is a wheel, whose platform tag (macosx_X_Y_ARCH, ARCH arm64 or x86_64) gives the
architecture and the minimum system, and every Mach-O file in which (a member named .so or
.dylib, or one that starts as a Mach-O file does) is held to the extension's rules; or a bare
Mach-O file, for which --arch and --macos say the same. TBD is the text stub of libSystem (zig's
libSystem.tbd; every document of the file that libSystem re-exports counts, for the target of the
architecture: arm64 takes arm64e's entries as the linker does). The file is read here (struct):
no LLVM or Apple tool is needed. A file fails, with the file and the offender named, when
  - it loads any library but /usr/lib/libSystem.B.dylib, by any of the load commands
    (LC_LOAD_DYLIB, _WEAK_, REEXPORT_, LAZY_LOAD_, LOAD_UPWARD_), or that one by another
    command than LC_LOAD_DYLIB (a weak load, for one, when every symbol of it is a weak
    import; a re-export would export all of libSystem's symbols), or names a dynamic loader
    (LC_LOAD_DYLINKER: an executable's), or is neither a dylib nor a bundle (MH_DYLIB, MH_BUNDLE);
  - it names a minimum system above the tag's (LC_BUILD_VERSION's minos, LC_VERSION_MIN_MACOSX),
    or no minimum at all, or a platform other than macOS;
  - it exports anything but _PyInit__native, or not that (the export trie of LC_DYLD_INFO(_ONLY)
    or LC_DYLD_EXPORTS_TRIE, and the symbol table's external definitions);
  - it has weak definitions (MH_WEAK_DEFINES, N_WEAK_DEF, the trie's weak flag) or weak
    bindings (MH_BINDS_TO_WEAK, N_REF_TO_WEAK, the weak-bind opcodes, chained fixups' weak
    lookups): the loader coalesces those across every image of the process;
  - it needs a symbol that is not provided: one bound to libSystem's ordinal must be in the
    tbd for its architecture; one left to dynamic lookup must be in Python's stable ABI as of
    the --limited-api version (abi3info's table, ABI-only names such as _Py_Dealloc included, as
    the limited API's macros call them; names of Windows or debug builds excluded); the symbols
    read are the symbol table's undefined ones, the bind and lazy-bind opcodes' and the chained
    fixups' imports. In a flat namespace a symbol the tbd has counts as libSystem's. Nor may a
    symbol be bound to the main executable (Python's are left to dynamic lookup);
  - it imports any symbol weakly (N_WEAK_REF, the bind opcodes' weak-import flag, chained
    fixups' weak imports): what the compiler makes of an interface newer than the deployment
    target, null on the older systems. The one exception is a weak import the system's own
    headers make and guard (GUARDED_WEAK_IMPORTS): their inline code tests the function's
    address before it calls it, and does without it on a system that lacks it;
  - it has no code signature on arm64 (the system refuses unsigned arm64 code), or one, on
    either architecture, that does not match the file: the SuperBlob and its CodeDirectories
    (hash type, page size, code limit up to the signature, slot count), each page's hash
    recomputed over the file, and the special slots: a blob's hash, none for a blob absent (but
    in the Info.plist's and the resource directory's slots, which hash files of a bundle);
  - it is not of the architecture the tag names (arm64e counting as another), or is a universal
    (fat) file, or not a 64-bit little-endian Mach-O file at all.
Otherwise it prints one line per file: architecture, minimum system, libraries loaded, the
counts of symbols from libSystem and from Python, the signature's state. Exit status 1 when
anything fails, 2 on a usage error. Needs abi3info (the wheel script's tools venv has it).

--clean-libsystem writes a copy of zig's libSystem.tbd without its arm64e.x1 targets, which the
TAPI reader of ld64.lld (LLVM 22) refuses; the wheel build links against that copy.

--delocate runs LISTDEPS (delocate's delocate-listdeps) --all on each wheel, with the otool of
tests/wheel/delocate_shim (LLVM's llvm-otool) first on PATH, and fails the wheel when it lists a
library outside /usr/lib (one bundled in the wheel too) or cannot find one: delocate leaves a
library it cannot find (any but the system's, on Linux) out of its list and only logs it.
"""

from __future__ import annotations

import argparse
import hashlib
import os
import re
import struct
import subprocess
import sys
import zipfile

LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
EXPORT = "_PyInit__native"
ARCHES = {0x0100000C: "arm64", 0x01000007: "x86_64"}
ARM64E = 2  # cpusubtype of arm64e, the pointer-authenticating ABI of Apple's own code
# Mach-O magics as read little-endian: thin 64-bit, thin 32-bit (either order), fat (either width)
MH_MAGIC_64, MH_CIGAM_64, MH_MAGIC, MH_CIGAM = 0xFEEDFACF, 0xCFFAEDFE, 0xFEEDFACE, 0xCEFAEDFE
FAT_MAGICS = (0xBEBAFECA, 0xBFBAFECA)  # 0xCAFEBABE, 0xCAFEBABF big-endian
MH_DYLIB, MH_BUNDLE = 6, 8
FILETYPES = {1: "MH_OBJECT", 2: "MH_EXECUTE", 5: "MH_CORE", 6: "MH_DYLIB", 7: "MH_DYLINKER",
             8: "MH_BUNDLE", 9: "MH_DYLIB_STUB", 10: "MH_DSYM", 11: "MH_KEXT_BUNDLE"}
MH_TWOLEVEL, MH_WEAK_DEFINES, MH_BINDS_TO_WEAK = 0x80, 0x8000, 0x10000

LC_SYMTAB, LC_LOAD_DYLINKER, LC_CODE_SIGNATURE = 0x2, 0xE, 0x1D
LC_DYLD_INFO, LC_DYLD_INFO_ONLY = 0x22, 0x80000022
LC_DYLD_EXPORTS_TRIE, LC_DYLD_CHAINED_FIXUPS = 0x80000033, 0x80000034
LC_BUILD_VERSION, LC_VERSION_MIN_MACOSX = 0x32, 0x24
LOAD_COMMANDS = {0xC: "LC_LOAD_DYLIB", 0x80000018: "LC_LOAD_WEAK_DYLIB", 0x8000001F: "LC_REEXPORT_DYLIB",
                 0x20: "LC_LAZY_LOAD_DYLIB", 0x80000023: "LC_LOAD_UPWARD_DYLIB"}
OTHER_VERSION_MIN = {0x25: ("iOS", "LC_VERSION_MIN_IPHONEOS"), 0x2F: ("tvOS", "LC_VERSION_MIN_TVOS"),
                     0x30: ("watchOS", "LC_VERSION_MIN_WATCHOS")}
PLATFORMS = {1: "macOS", 2: "iOS", 3: "tvOS", 4: "watchOS", 5: "bridgeOS", 6: "Mac Catalyst",
             7: "the iOS simulator", 8: "the tvOS simulator", 9: "the watchOS simulator",
             10: "DriverKit", 11: "visionOS", 12: "the visionOS simulator"}
# nlist_64
N_STAB, N_PEXT, N_TYPE, N_EXT, N_UNDF = 0xE0, 0x10, 0x0E, 0x01, 0x0
N_WEAK_REF, N_WEAK_DEF = 0x40, 0x80  # N_WEAK_DEF on an undefined symbol is N_REF_TO_WEAK
# Library ordinals, normalised: 1.. a library loaded, 0 this image; these specials (the bind
# opcodes' values).
MAIN_EXECUTABLE, FLAT_LOOKUP, WEAK_LOOKUP = -1, -2, -3
EXPORT_WEAK = 0x04  # an export trie entry's flag
BIND_WEAK_IMPORT = 0x1  # a bind opcode's symbol flag
# Code signing (big-endian blobs)
CSMAGIC_EMBEDDED_SIGNATURE, CSMAGIC_CODEDIRECTORY = 0xFADE0CC0, 0xFADE0C02
CSSLOT_CODEDIRECTORY, CSSLOT_ALTERNATE = 0, 0x1000
SPECIAL_SLOTS = {1: "the Info.plist", 2: "the requirements", 3: "the resource directory",
                 4: "the application data", 5: "the entitlements", 7: "the DER entitlements"}
# Special slots that hash no blob of the signature but a file of the bundle (its Info.plist, or
# the file's own __info_plist section; its _CodeSignature/CodeResources): held to nothing here.
OUTSIDE_SLOTS = {1, 3}
HASHES = {1: ("SHA-1", "sha1", 20), 2: ("SHA-256", "sha256", 32), 3: ("SHA-256 (truncated)", "sha256", 20),
          4: ("SHA-384", "sha384", 48)}
CS_ADHOC, CS_LINKER_SIGNED = 0x2, 0x20000
# Stable ABI names not on every system: only what a macOS release build of CPython defines.
MACOS_FEATURES = {None, "HAVE_FORK", "PY_HAVE_THREAD_NATIVE_ID"}
TAG = re.compile(r"macosx_(\d+)_(\d+)_(\w+)")


class Malformed(Exception):
    """The file is not the Mach-O file it claims to be (truncated, out-of-range offsets)."""


# Weak imports that the SDK's headers make and guard: each is called only from the headers' own
# inline code, after a test of its address, and that code does without it where the system has
# none (it is newer than the wheel's minimum system).
GUARDED_WEAK_IMPORTS = {
    # FD_SET, FD_CLR and FD_ISSET (sys/_types/_fd_def.h): macOS 11's check that the descriptor
    # fits the set, skipped on older systems (libcurl's select() path uses them).
    "___darwin_check_fd_set_overflow",
}


def vtuple(text: str) -> tuple[int, ...]:
    return tuple(int(p) for p in text.split("."))


def vtext(v: tuple[int, ...]) -> str:
    v = tuple(v)
    while len(v) > 2 and v[-1] == 0:
        v = v[:-1]
    return ".".join(map(str, v))


def packed_version(value: int) -> tuple[int, int, int]:
    """A Mach-O X.Y.Z version (16, 8 and 8 bits)."""
    return value >> 16, (value >> 8) & 0xFF, value & 0xFF


def listed(names, limit: int = 8) -> str:
    names = sorted(names)
    more = f" and {len(names) - limit} more" if len(names) > limit else ""
    return ", ".join(names[:limit]) + more


# ---- libSystem's text stub ---------------------------------------------------------------------

def clean_libsystem(src: str, dest: str) -> None:
    """A copy of zig's libSystem.tbd without the arm64e.x1 targets ld64.lld refuses."""
    with open(src) as f:
        text = f.read()
    text = re.sub(r",\s*arm64e\.x1-(?:macos|maccatalyst)\b", "", text)
    text = re.sub(r"\barm64e\.x1-(?:macos|maccatalyst)\s*,\s*", "", text)
    if "arm64e.x1" in text:
        raise ValueError(f"{src}: an arm64e.x1 target is left (a list of it alone?)")
    with open(dest, "w") as f:
        f.write(text)


_TOKEN = re.compile(r"'((?:[^']|'')*)'|\"((?:[^\"\\]|\\.)*)\"|([^,\[\]\s]+)")


def _flow_list(text: str) -> list[str]:
    """The items of a YAML flow sequence [ a, 'b', ... ] (already joined across lines)."""
    inner = text.strip()
    if not (inner.startswith("[") and inner.endswith("]")):
        raise ValueError(f"not a flow sequence: {text[:60]!r}")
    return [m.group(1).replace("''", "'") if m.group(1) is not None else
            m.group(2) if m.group(2) is not None else m.group(3)
            for m in _TOKEN.finditer(inner[1:-1])]


def _entries(lines: list[str], indent: int) -> list[tuple[str, str, list[str]]]:
    """The KEY: VALUE entries at INDENT: (key, value text with a flow sequence joined, the
    lines nested under it)."""
    out: list[tuple[str, str, list[str]]] = []
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r" {%d}([\w.-]+):\s*(.*)$" % indent, line)
        i += 1
        if not m:
            continue
        key, value = m.group(1), m.group(2)
        if value.startswith("["):
            while value.count("[") > value.count("]") and i < len(lines):
                value += " " + lines[i].strip()
                i += 1
        nested = []
        while i < len(lines) and (lines[i].startswith(" " * (indent + 1)) or not lines[i].strip()):
            nested.append(lines[i])
            i += 1
        out.append((key, value, nested))
    return out


def _sections(nested: list[str]) -> list[dict[str, str]]:
    """The block sequence of mappings under a key ('  - targets: [..]\\n    symbols: [..]')."""
    items: list[list[str]] = []
    for line in nested:
        if re.match(r"\s*- ", line):
            items.append([re.sub(r"^(\s*)- ", lambda m: m.group(1) + "  ", line, count=1)])
        elif items:
            items[-1].append(line)
    result = []
    for item in items:
        indent = len(item[0]) - len(item[0].lstrip())
        result.append({k: v for k, v, _ in _entries(item, indent)})
    return result


def tbd_documents(text: str) -> list[dict]:
    """The documents of a (version 4) text stub: install name, targets, re-exported libraries and
    exported symbols, each by target."""
    docs = []
    for chunk in re.split(r"^---.*$", text, flags=re.M)[1:]:
        chunk = chunk.split("\n...", 1)[0]
        entries = _entries(chunk.splitlines(), 0)
        doc: dict = {"install-name": None, "exports": [], "reexported": []}
        for key, value, nested in entries:
            if key == "install-name":
                doc["install-name"] = value.strip().strip("'\"")
            elif key in ("exports", "reexports"):
                for section in _sections(nested):
                    targets = set(_flow_list(section.get("targets", "[]")))
                    names: list[str] = []
                    for kind in ("symbols", "weak-symbols", "thread-local-symbols"):
                        names += _flow_list(section.get(kind, "[]"))
                    for cls in _flow_list(section.get("objc-classes", "[]")):
                        names += [f"_OBJC_CLASS_$_{cls}", f"_OBJC_METACLASS_$_{cls}"]
                    names += [f"_OBJC_EHTYPE_$_{t}" for t in _flow_list(section.get("objc-eh-types", "[]"))]
                    names += [f"_OBJC_IVAR_$_{v}" for v in _flow_list(section.get("objc-ivars", "[]"))]
                    doc["exports"].append((targets, names))
            elif key == "reexported-libraries":
                for section in _sections(nested):
                    doc["reexported"].append((set(_flow_list(section.get("targets", "[]"))),
                                              _flow_list(section.get("libraries", "[]"))))
        docs.append(doc)
    return docs


def libsystem_exports(path: str) -> dict[str, set[str]]:
    """What libSystem (the document of its install name and every one it re-exports, in the same
    file) exports, by architecture."""
    with open(path) as f:
        text = f.read()
    docs = {d["install-name"]: d for d in tbd_documents(text)}
    if LIBSYSTEM not in docs:
        raise ValueError(f"--libsystem {path}: no document of {LIBSYSTEM} (not libSystem's text stub)")
    result = {}
    for arch, targets in (("arm64", {"arm64-macos", "arm64e-macos"}), ("x86_64", {"x86_64-macos"})):
        names: set[str] = set()
        todo, seen = [LIBSYSTEM], set()
        while todo:
            doc = docs.get(todo.pop())
            if doc is None or doc["install-name"] in seen:
                continue
            seen.add(doc["install-name"])
            for section_targets, symbols in doc["exports"]:
                if section_targets & targets:
                    names.update(symbols)
            for section_targets, libraries in doc["reexported"]:
                if section_targets & targets:
                    todo.extend(libraries)
        result[arch] = names
    if not any(result.values()):
        raise ValueError(f"--libsystem {path}: exports nothing for arm64 or x86_64 macOS")
    return result


# ---- Python's stable ABI -----------------------------------------------------------------------

def stable_abi() -> dict[str, tuple[int, int] | None]:
    """The stable ABI's symbols (Mach-O names): the version each came in, None for those no macOS
    release build defines."""
    import abi3info
    table: dict[str, tuple[int, int] | None] = {}
    for entry in list(abi3info.FUNCTIONS.values()) + list(abi3info.DATAS.values()):
        feature = entry.ifdef.name if entry.ifdef else None
        table["_" + entry.symbol.name] = (entry.added.major, entry.added.minor) if feature in MACOS_FEATURES else None
    return table


# ---- reading a Mach-O file ---------------------------------------------------------------------

def uleb(data: bytes, at: int, end: int) -> tuple[int, int]:
    value = shift = 0
    while True:
        if at >= end:
            raise Malformed("a ULEB128 number runs past its table")
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def cstring(data: bytes, at: int, end: int) -> tuple[str, int]:
    stop = data.find(b"\0", at, end)
    if stop < 0:
        raise Malformed("a name runs past its table")
    return data[at:stop].decode("utf-8", "replace"), stop + 1


class MachO:
    """The parts of a thin 64-bit Mach-O file the checks read."""

    def __init__(self, data: bytes):
        self.data = data
        if len(data) < 32:
            raise Malformed("shorter than a Mach-O header")
        (_, self.cputype, self.cpusubtype, self.filetype, ncmds, sizeofcmds, self.flags, _) = \
            struct.unpack_from("<8I", data, 0)
        if 32 + sizeofcmds > len(data):
            raise Malformed("its load commands run past the end of the file")
        self.commands: list[tuple[int, int, int]] = []  # (cmd, offset, size)
        at = 32
        for _ in range(ncmds):
            if at + 8 > 32 + sizeofcmds:
                raise Malformed("its load commands run past their size")
            cmd, size = struct.unpack_from("<II", data, at)
            if size < 8 or at + size > 32 + sizeofcmds:
                raise Malformed(f"load command {cmd:#x} has a bad size ({size})")
            self.commands.append((cmd, at, size))
            at += size

    def range(self, offset: int, size: int, what: str) -> tuple[int, int]:
        if offset + size > len(self.data):
            raise Malformed(f"{what} runs past the end of the file")
        return offset, offset + size

    def find(self, *cmds: int) -> list[tuple[int, int, int]]:
        return [c for c in self.commands if c[0] in cmds]

    def lc_string(self, at: int, size: int) -> str:
        offset = struct.unpack_from("<I", self.data, at + 8)[0]
        if not 12 <= offset < size:
            raise Malformed("a load command's name lies outside it")
        return cstring(self.data, at + offset, at + size)[0]

    def dylibs(self) -> list[tuple[str, str]]:
        """(load command, install name) of each library loaded, in ordinal order."""
        return [(LOAD_COMMANDS[cmd], self.lc_string(at, size)) for cmd, at, size in self.find(*LOAD_COMMANDS)]

    def dyld_info(self) -> tuple[int, ...] | None:
        """(rebase, bind, weak bind, lazy bind, export) offset and size pairs of LC_DYLD_INFO."""
        found = self.find(LC_DYLD_INFO, LC_DYLD_INFO_ONLY)
        return struct.unpack_from("<10I", self.data, found[0][1] + 8) if found else None

    def linkedit_data(self, cmd: int) -> tuple[int, int] | None:
        found = self.find(cmd)
        if not found:
            return None
        offset, size = struct.unpack_from("<II", self.data, found[0][1] + 8)
        return self.range(offset, size, f"the data of load command {cmd:#x}")

    def symbols(self) -> list[tuple[str, int, int, int]]:
        """(name, n_type, n_desc, n_value) of each symbol table entry but debugging ones."""
        found = self.find(LC_SYMTAB)
        if not found:
            return []
        symoff, nsyms, stroff, strsize = struct.unpack_from("<IIII", self.data, found[0][1] + 8)
        self.range(symoff, 16 * nsyms, "the symbol table")
        _, strend = self.range(stroff, strsize, "the string table")
        out = []
        for i in range(nsyms):
            strx, ntype, _, desc, value = struct.unpack_from("<IBBHQ", self.data, symoff + 16 * i)
            if ntype & N_STAB:
                continue
            if stroff + strx >= strend:
                raise Malformed("a symbol's name lies outside the string table")
            out.append((cstring(self.data, stroff + strx, strend)[0], ntype, desc, value))
        return out

    def export_trie(self) -> list[tuple[str, int]] | None:
        """(name, flags) of each entry of the export trie, None when there is none."""
        info = self.dyld_info()
        if info and info[9]:
            start, end = self.range(info[8], info[9], "the export trie")
        elif (found := self.linkedit_data(LC_DYLD_EXPORTS_TRIE)) is not None:
            start, end = found
        else:
            return None
        out, todo, seen = [], [(start, "")], set()
        while todo:
            node, prefix = todo.pop()
            if node in seen or not start <= node < end:
                raise Malformed("the export trie has a loop or a child outside it")
            seen.add(node)
            terminal, at = uleb(self.data, node, end)
            children = at + terminal
            if terminal:
                flags, _ = uleb(self.data, at, end)
                out.append((prefix, flags))
            if children >= end:
                raise Malformed("an export trie node runs past the trie")
            count = self.data[children]
            at = children + 1
            for _ in range(count):
                edge, at = cstring(self.data, at, end)
                child, at = uleb(self.data, at, end)
                todo.append((start + child, prefix + edge))
        return out

    def binds(self, which: int) -> list[tuple[str, int, int]]:
        """(name, library ordinal, symbol flags) of each bind of one opcode stream of
        LC_DYLD_INFO (which: 1 bind, 2 weak bind, 3 lazy bind); the weak-bind stream's names
        are taken as soon as set (a strong definition's entry binds nothing)."""
        info = self.dyld_info()
        if not info or not info[2 * which + 1]:
            return []
        at, end = self.range(info[2 * which], info[2 * which + 1], "a bind opcode stream")
        out, name, ordinal, flags = [], None, 0, 0
        while at < end:
            byte = self.data[at]
            at += 1
            op, imm = byte & 0xF0, byte & 0x0F
            if op == 0x00:  # DONE (the lazy stream has one after each entry)
                continue
            elif op == 0x10:  # SET_DYLIB_ORDINAL_IMM
                ordinal = imm
            elif op == 0x20:  # SET_DYLIB_ORDINAL_ULEB
                ordinal, at = uleb(self.data, at, end)
            elif op == 0x30:  # SET_DYLIB_SPECIAL_IMM: 0, -1, -2, -3
                ordinal = imm - 16 if imm else 0
            elif op == 0x40:  # SET_SYMBOL_TRAILING_FLAGS_IMM
                flags = imm
                name, at = cstring(self.data, at, end)
                if which == 2:
                    out.append((name, ordinal, flags))
            elif op in (0x50, 0xB0):  # SET_TYPE_IMM, DO_BIND_ADD_ADDR_IMM_SCALED
                if op == 0xB0 and which != 2 and name is not None:
                    out.append((name, ordinal, flags))
            elif op in (0x60, 0x70, 0x80):  # SET_ADDEND_SLEB, SET_SEGMENT_AND_OFFSET_ULEB, ADD_ADDR_ULEB
                _, at = uleb(self.data, at, end)
            elif op in (0x90, 0xA0, 0xC0):  # DO_BIND, DO_BIND_ADD_ADDR_ULEB, DO_BIND_ULEB_TIMES_SKIPPING_ULEB
                for _ in range({0x90: 0, 0xA0: 1, 0xC0: 2}[op]):
                    _, at = uleb(self.data, at, end)
                if which != 2 and name is not None:
                    out.append((name, ordinal, flags))
            elif op == 0xD0:  # THREADED: SET_BIND_ORDINAL_TABLE_SIZE_ULEB, APPLY
                if imm == 0:
                    _, at = uleb(self.data, at, end)
            else:
                raise Malformed(f"an unknown bind opcode {byte:#04x}")
        return out

    def chained_imports(self) -> list[tuple[str, int, bool]] | None:
        """(name, library ordinal, weak import) of each import of LC_DYLD_CHAINED_FIXUPS, None
        when the file has none."""
        found = self.linkedit_data(LC_DYLD_CHAINED_FIXUPS)
        if found is None:
            return None
        start, end = found
        if end - start < 28:
            raise Malformed("the chained fixups' header is cut short")
        _, _, imports_offset, symbols_offset, count, imports_format, symbols_format = \
            struct.unpack_from("<7I", self.data, start)
        if symbols_format != 0:
            raise Malformed(f"chained fixups' names are compressed (format {symbols_format})")
        width = {1: 4, 2: 8, 3: 16}.get(imports_format)
        if width is None:
            raise Malformed(f"an unknown chained imports format {imports_format}")
        if start + imports_offset + width * count > end:
            raise Malformed("the chained imports run past their data")
        out = []
        for i in range(count):
            at = start + imports_offset + width * i
            if imports_format == 3:
                word = struct.unpack_from("<Q", self.data, at)[0]
                ordinal, weak, name_offset = word & 0xFFFF, bool(word >> 16 & 1), word >> 32
                ordinal = ordinal - 0x10000 if ordinal > 0xFFF0 else ordinal
            else:
                word = struct.unpack_from("<I", self.data, at)[0]
                ordinal, weak, name_offset = word & 0xFF, bool(word >> 8 & 1), word >> 9
                ordinal = ordinal - 0x100 if ordinal > 0xF0 else ordinal
            name, _ = cstring(self.data, start + symbols_offset + name_offset, end)
            out.append((name, ordinal, weak))
        return out


def nlist_ordinal(desc: int) -> int:
    ordinal = desc >> 8
    return {0xFE: FLAT_LOOKUP, 0xFF: MAIN_EXECUTABLE}.get(ordinal, ordinal)


# ---- the checks --------------------------------------------------------------------------------

def check_platform(m: MachO, floor: tuple[int, ...], bare: bool) -> tuple[str | None, list[str]]:
    """The minimum system: (its text, faults)."""
    faults, minimums = [], []
    for cmd, at, _ in m.commands:
        if cmd == LC_BUILD_VERSION:
            platform, minos = struct.unpack_from("<II", m.data, at + 8)
            if platform != 1:
                faults.append(f"is built for {PLATFORMS.get(platform, f'platform {platform}')} "
                              f"(LC_BUILD_VERSION platform {platform}), not macOS")
                continue
            minimums.append(("LC_BUILD_VERSION", packed_version(minos)))
        elif cmd == LC_VERSION_MIN_MACOSX:
            minimums.append(("LC_VERSION_MIN_MACOSX", packed_version(struct.unpack_from("<I", m.data, at + 8)[0])))
        elif cmd in OTHER_VERSION_MIN:
            faults.append("is built for {} ({}), not macOS".format(*OTHER_VERSION_MIN[cmd]))
    if not minimums and not faults:
        faults.append("names no minimum system (neither LC_BUILD_VERSION nor LC_VERSION_MIN_MACOSX)")
    for command, version in minimums:
        if version > tuple(floor) + (0,) * (3 - len(floor)):
            above = f"--macos {vtext(floor)}" if bare else f"the wheel's tag, macOS {vtext(floor)}"
            faults.append(f"needs macOS {vtext(version)} ({command}), above {above}")
    highest = max((v for _, v in minimums), default=None)
    return (f"macOS {vtext(highest)}" if highest else None), faults


def check_exports(m: MachO) -> list[str]:
    faults = []
    trie = m.export_trie()
    symbols = m.symbols()
    defined = [(n, desc) for n, t, desc, _ in symbols
               if t & N_EXT and not t & N_PEXT and t & N_TYPE != N_UNDF]
    exported = {n for n, _ in trie or []} | {n for n, _ in defined}
    extra = exported - {EXPORT}
    if extra:
        faults.append(f"exports {listed(extra)} (only {EXPORT} may be exported)")
    reachable = {n for n, _ in trie} if trie is not None else {n for n, _ in defined}
    if EXPORT not in reachable:
        faults.append(f"does not export {EXPORT}" + (" in its export trie" if trie is not None and EXPORT in exported else ""))
    weak = {n for n, flags in trie or [] if flags & EXPORT_WEAK} | {n for n, desc in defined if desc & N_WEAK_DEF}
    signs = (["MH_WEAK_DEFINES"] if m.flags & MH_WEAK_DEFINES else []) + sorted(weak)
    if signs:
        faults.append(f"has weak definitions ({listed(signs)}), which the loader coalesces across images")
    return faults


def check_imports(m: MachO, arch: str, libsystem: dict[str, set[str]], abi: dict, limited: tuple[int, int],
                  tbd: str) -> tuple[tuple[int, int], list[str]]:
    """The symbols needed: ((from libSystem, from Python), faults)."""
    dylibs = [name for _, name in m.dylibs()]
    imports: list[tuple[str, int, bool]] = []  # (name, ordinal, weak import)
    weak_bound: set[str] = set()
    for name, ntype, desc, _ in m.symbols():
        if ntype & N_EXT and ntype & N_TYPE == N_UNDF:
            imports.append((name, nlist_ordinal(desc), bool(desc & N_WEAK_REF)))
            if desc & N_WEAK_DEF:  # N_REF_TO_WEAK
                weak_bound.add(name)
    for which in (1, 3):
        imports += [(n, o, bool(f & BIND_WEAK_IMPORT)) for n, o, f in m.binds(which)]
    weak_binds = m.binds(2)
    weak_bound.update(n for n, _, _ in weak_binds)
    chained = m.chained_imports()
    for name, ordinal, weak in chained or []:
        if ordinal == WEAK_LOOKUP:
            weak_bound.add(name)
        else:
            imports.append((name, ordinal, weak))
    faults = []
    weak_imports = {n for n, _, weak in imports if weak and n not in GUARDED_WEAK_IMPORTS}
    if weak_imports:
        faults.append(f"imports {listed(weak_imports)} weakly (null on a system older than the interface)")
    signs = (["MH_BINDS_TO_WEAK"] if m.flags & MH_BINDS_TO_WEAK else []) + sorted(weak_bound)
    if signs:
        faults.append(f"has weak bindings ({listed(signs)}), which the loader coalesces across images")

    twolevel = bool(m.flags & MH_TWOLEVEL)
    from_libsystem: set[str] = set()
    looked_up: set[str] = set()
    to_main: set[str] = set()
    for name, ordinal, _ in imports:
        if ordinal == WEAK_LOOKUP:
            continue
        if not twolevel:
            (from_libsystem if name in libsystem[arch] else looked_up).add(name)
        elif ordinal > 0:
            if ordinal > len(dylibs):
                raise Malformed(f"{name} is bound to library ordinal {ordinal}, of {len(dylibs)} loaded")
            if dylibs[ordinal - 1] == LIBSYSTEM:
                from_libsystem.add(name)
            # A symbol of another library: the library itself fails.
        elif ordinal == MAIN_EXECUTABLE:
            to_main.add(name)
        else:
            looked_up.add(name)
    missing = from_libsystem - libsystem[arch]
    if missing:
        faults.append(f"needs {listed(missing)} from {LIBSYSTEM}, which the libSystem tbd ({tbd}) "
                      f"does not export for {arch}")
    if to_main:
        faults.append(f"binds {listed(to_main)} to the main executable (Python's symbols are left to dynamic lookup)")
    outside = []
    for name in sorted(looked_up):
        if name not in abi:
            outside.append(f"{name} (not in the stable ABI)")
        elif abi[name] is None:
            outside.append(f"{name} (not in a macOS release build)")
        elif abi[name] > limited:
            outside.append(f"{name} ({vtext(abi[name])})")
    if outside:
        faults.append(f"needs {listed(outside)}, left to dynamic lookup and outside Python's limited API "
                      f"{vtext(limited)}")
    return (len(from_libsystem), len(looked_up)), faults


def check_signature(m: MachO, arch: str) -> tuple[str, list[str]]:
    """The code signature: (its state, faults)."""
    found = m.find(LC_CODE_SIGNATURE)
    if not found:
        if arch == "arm64":
            return "not signed", ["has no code signature, without which macOS refuses arm64 code"]
        return "not signed", []
    dataoff, datasize = struct.unpack_from("<II", m.data, found[0][1] + 8)
    if dataoff + datasize > len(m.data):
        return "signed", ["its code signature runs past the end of the file"]
    blob = m.data[dataoff:dataoff + datasize]

    def bad(what: str) -> tuple[str, list[str]]:
        return "signed", [f"its code signature {what}"]

    if len(blob) < 12:
        return bad("is cut short")
    magic, length, count = struct.unpack_from(">III", blob, 0)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE or length > len(blob) or 12 + 8 * count > length:
        return bad(f"is no embedded signature (magic {magic:#x}, length {length} of {len(blob)})")
    slots = {}
    for i in range(count):
        kind, offset = struct.unpack_from(">II", blob, 12 + 8 * i)
        if offset + 8 > length:
            return bad(f"has a blob (slot {kind:#x}) outside it")
        size = struct.unpack_from(">I", blob, offset + 4)[0]
        if size < 8 or offset + size > length:
            return bad(f"has a blob (slot {kind:#x}) of a bad length")
        slots[kind] = blob[offset:offset + size]
    directories = [slots[k] for k in sorted(slots) if k == CSSLOT_CODEDIRECTORY or CSSLOT_ALTERNATE <= k < CSSLOT_ALTERNATE + 5]
    if not directories:
        return bad("has no CodeDirectory")
    faults, states = [], []
    for cd in directories:
        if len(cd) < 44 or struct.unpack_from(">I", cd, 0)[0] != CSMAGIC_CODEDIRECTORY:
            faults.append("has a CodeDirectory of a bad magic or length")
            continue
        (_, cd_len, version, flags, hash_offset, _, n_special, n_code, code_limit,
         hash_size, hash_type, _, page_shift) = struct.unpack_from(">IIIIIIIIIBBBB", cd, 0)
        if version >= 0x20300 and len(cd) >= 64:
            code_limit = struct.unpack_from(">Q", cd, 56)[0] or code_limit
        if hash_type not in HASHES or HASHES[hash_type][2] != hash_size:
            faults.append(f"has a CodeDirectory of an unknown hash (type {hash_type}, {hash_size} bytes)")
            continue
        label, algorithm, _ = HASHES[hash_type]
        allowed = {12, 14} if arch == "arm64" else {12}
        if page_shift not in allowed:
            faults.append(f"has pages of 2^{page_shift} bytes (the system takes {' or '.join(f'{1 << s >> 10} KiB' for s in sorted(allowed))})")
            continue
        page = 1 << page_shift
        if code_limit != dataoff:
            faults.append(f"covers {code_limit} bytes, not the {dataoff} before it")
            continue
        if n_code != -(-code_limit // page):
            faults.append(f"has {n_code} page hashes for {code_limit} bytes of {page // 1024} KiB pages")
            continue
        if hash_offset + hash_size * n_code > len(cd) or hash_offset < hash_size * n_special:
            faults.append("has its hashes outside its CodeDirectory")
            continue

        def digest(chunk: bytes) -> bytes:
            return hashlib.new(algorithm, chunk).digest()[:hash_size]

        wrong = [i for i in range(n_code)
                 if digest(m.data[i * page:min((i + 1) * page, code_limit)]) !=
                 cd[hash_offset + i * hash_size:hash_offset + (i + 1) * hash_size]]
        if wrong:
            faults.append(f"does not match the file: the {label} hashes of pages {listed(map(str, wrong), 6)} "
                          f"of {n_code} differ from the hashes recomputed")
        for slot in range(1, n_special + 1):
            stored = cd[hash_offset - slot * hash_size:hash_offset - (slot - 1) * hash_size]
            present = slots.get(slot)
            if (present is None and any(stored) and slot not in OUTSIDE_SLOTS) or \
                    (present is not None and digest(present) != stored):
                faults.append(f"does not match {SPECIAL_SLOTS.get(slot, f'special slot {slot}')} (slot -{slot})")
        kind = "ad-hoc" if flags & CS_ADHOC else "signed"
        if flags & CS_LINKER_SIGNED:
            kind += ", linker-signed"
        states.append(f"{label}, {n_code} pages of {page // 1024} KiB, {kind}")
    if faults:
        return "signed", [f"its code signature {f}" for f in faults]
    return "signed (" + "; ".join(states) + ")", []


def fat_arches(data: bytes) -> list[str]:
    magic, count = struct.unpack_from(">II", data, 0)
    width = 20 if magic == 0xCAFEBABE else 32
    arches = []
    for i in range(min(count, 16)):
        if 8 + width * (i + 1) > len(data):
            break
        cpu = struct.unpack_from(">I", data, 8 + width * i)[0]
        arches.append(ARCHES.get(cpu, f"cpu {cpu:#x}"))
    return arches


def is_macho(head: bytes) -> bool:
    if len(head) < 8:
        return False
    magic = struct.unpack_from("<I", head, 0)[0]
    if magic in (MH_MAGIC_64, MH_CIGAM_64, MH_MAGIC, MH_CIGAM):
        return True
    # 0xCAFEBABE is a Java class's magic too: a fat file has a handful of architectures.
    return magic in FAT_MAGICS and 0 < struct.unpack_from(">I", head, 4)[0] < 32


def check_object(data: bytes, want_arch: str, floor: tuple[int, ...], bare: bool,
                 libsystem: dict[str, set[str]], abi: dict, limited: tuple[int, int],
                 tbd: str) -> tuple[str | None, list[str]]:
    """Checks one Mach-O file: (its summary line, or None when it fails; its faults)."""
    if not is_macho(data[:8]):
        return None, ["not a Mach-O file"]
    magic = struct.unpack_from("<I", data, 0)[0]
    if magic in FAT_MAGICS:
        return None, [f"a universal (fat) file of {', '.join(fat_arches(data))}, not a thin {want_arch} file"]
    if magic != MH_MAGIC_64:
        kind = "32-bit" if magic in (MH_MAGIC, MH_CIGAM) else "big-endian"
        return None, [f"a {kind} Mach-O file, not a 64-bit {want_arch} one"]
    m = MachO(data)
    arch = ARCHES.get(m.cputype, f"cpu {m.cputype:#x}")
    if arch == "arm64" and m.cpusubtype & 0xFFFFFF == ARM64E:
        arch = "arm64e"
    wrong_arch = f"an {arch} file, not of --arch {want_arch}" if bare else f"an {arch} file in an {want_arch} wheel"
    if arch not in ARCHES.values():
        return None, [wrong_arch]
    faults = []
    if arch != want_arch:
        faults.append(wrong_arch)
    if m.filetype not in (MH_DYLIB, MH_BUNDLE):
        faults.append(f"is an {FILETYPES.get(m.filetype, f'file of type {m.filetype}')}, neither a dylib nor a bundle")
    for _, at, size in m.find(LC_LOAD_DYLINKER):
        faults.append(f"names a dynamic loader, {m.lc_string(at, size)} (LC_LOAD_DYLINKER), as an executable does")
    dylibs = m.dylibs()
    for command, name in dylibs:
        if name != LIBSYSTEM:
            faults.append(f"loads {name} ({command}), not {LIBSYSTEM} alone")
        elif command != "LC_LOAD_DYLIB":
            faults.append(f"loads {name} by {command}, not LC_LOAD_DYLIB")
    minimum, platform_faults = check_platform(m, floor, bare)
    faults += platform_faults
    faults += check_exports(m)
    (n_libsystem, n_python), import_faults = check_imports(m, arch, libsystem, abi, limited, tbd)
    faults += import_faults
    signature, signature_faults = check_signature(m, arch)
    faults += signature_faults
    if faults:
        return None, faults
    loaded = " ".join(name for _, name in dylibs) or "nothing"
    return (f"{arch}, {minimum}, loads {loaded}, {n_libsystem} symbols from libSystem, "
            f"{n_python} from Python, {signature}"), []


# ---- wheels and paths --------------------------------------------------------------------------

def wheel_platform(path: str) -> tuple[str, tuple[int, int]] | str:
    """(architecture, lowest minimum system) of the wheel's platform tags, or what is wrong."""
    name = os.path.basename(path)[: -len(".whl")]
    tags = name.split("-")[-1].split(".") if name.count("-") >= 4 else []
    parsed = [m for t in tags if (m := TAG.fullmatch(t))]
    if not tags or len(parsed) != len(tags):
        return f"its platform tag {name.split('-')[-1]!r} is not macosx_X_Y_ARCH"
    arches = {m.group(3) for m in parsed}
    if len(arches) != 1 or next(iter(arches)) not in ARCHES.values():
        return f"its platform tags name {', '.join(sorted(arches))}, not one of arm64 and x86_64"
    return arches.pop(), min((int(m.group(1)), int(m.group(2))) for m in parsed)


def check_path(path: str, bare: tuple[str, tuple[int, ...]] | None, **held) -> bool:
    """Checks a wheel or a Mach-O file, printing a line for each file or fault."""
    def fail(shown: str, fault: str) -> bool:
        print(f"floor: FAIL {shown}: {fault}")
        return False

    if not os.path.isfile(path):
        return fail(path, "no such file")
    if not path.endswith(".whl"):
        assert bare is not None
        with open(path, "rb") as f:
            return check_objects([(path, f.read())], bare[0], bare[1], True, **held)
    platform = wheel_platform(path)
    if isinstance(platform, str):
        return fail(path, platform)
    if not zipfile.is_zipfile(path):
        return fail(path, "not a zip file")
    with zipfile.ZipFile(path) as z:
        objects = []
        for info in z.infolist():
            if info.is_dir():
                continue
            with z.open(info) as member:
                head = member.read(8)
            if info.filename.endswith((".so", ".dylib")) or is_macho(head):
                objects.append((f"{path}:{info.filename}", z.read(info)))
    if not objects:
        return fail(path, "holds no Mach-O file")
    return check_objects(objects, platform[0], platform[1], False, **held)


def check_objects(objects: list[tuple[str, bytes]], arch: str, floor: tuple[int, ...], bare: bool, **held) -> bool:
    ok = True
    for shown, data in objects:
        try:
            line, faults = check_object(data, arch, floor, bare, **held)
        except (Malformed, struct.error, IndexError) as e:
            line, faults = None, [f"a malformed Mach-O file: {e}"]
        for fault in faults:
            print(f"floor: FAIL {shown}: {fault}")
        if line:
            print(f"floor: {shown}: {line}")
        ok = ok and not faults
    return ok


def check_delocate(listdeps: str, path: str) -> bool:
    """What delocate lists of a wheel's dependencies: /usr/lib's alone, and none it cannot find."""
    shim = os.path.join(os.path.dirname(os.path.abspath(__file__)), "delocate_shim")
    env = dict(os.environ, PATH=shim + os.pathsep + os.environ.get("PATH", ""))
    run = subprocess.run([listdeps, "--all", path], capture_output=True, text=True, env=env)
    faults = []
    if run.returncode != 0:
        last = (run.stderr.strip().splitlines() or ["no output"])[-1]
        faults.append(f"delocate-listdeps failed (exit status {run.returncode}): {last}")
    listed = [line.strip() for line in run.stdout.splitlines() if line.strip()]
    faults += [f"delocate lists {lib}, outside /usr/lib" for lib in listed if not lib.startswith("/usr/lib/")]
    missing = dict.fromkeys(re.findall(r"^ERROR:delocate\.\w+:(.+) not found, requested by (.+)$", run.stderr, re.M))
    for lib, user in missing:
        faults.append(f"delocate cannot find {lib} (needed by {re.sub(r'^.*?/tmp[^/]{8}/', '', user)}) "
                      "and leaves it out of its list")
    for fault in faults:
        print(f"floor: FAIL {path}: {fault}")
    if not faults:
        print(f"floor: {path}: delocate lists {' '.join(listed) or 'nothing'}")
    return not faults


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--libsystem", metavar="TBD", help="libSystem's text stub (zig's libSystem.tbd)")
    parser.add_argument("--limited-api", default="3.10", metavar="X.Y",
                        help="the version of Python's limited API held to (default 3.10)")
    parser.add_argument("--arch", choices=sorted(ARCHES.values()), help="a bare file's architecture")
    parser.add_argument("--macos", metavar="X.Y", help="a bare file's minimum system")
    parser.add_argument("--clean-libsystem", nargs=2, metavar=("SRC", "DEST"),
                        help="write a copy of SRC without its arm64e.x1 targets to DEST, and do nothing else")
    parser.add_argument("--delocate", metavar="LISTDEPS",
                        help="check the wheels' dependencies with delocate's delocate-listdeps instead")
    parser.add_argument("paths", nargs="*", metavar="PATH", help="a wheel or a Mach-O file")
    args = parser.parse_args(argv)
    if args.clean_libsystem:
        if args.paths or args.libsystem:
            parser.error("--clean-libsystem takes no other arguments")
        try:
            clean_libsystem(*args.clean_libsystem)
        except (OSError, ValueError) as e:
            parser.error(str(e))
        return 0
    if not args.paths:
        parser.error("no PATH given")
    if args.delocate:
        if not (os.path.isfile(args.delocate) and os.access(args.delocate, os.X_OK)):
            parser.error(f"--delocate {args.delocate}: not an executable file")
        if not os.environ.get("LLVM_OTOOL") and not any(
                os.access(os.path.join(d, n), os.X_OK) for d in os.environ.get("PATH", "").split(os.pathsep)
                for n in ("llvm-otool-22", "llvm-otool")):
            parser.error("--delocate needs llvm-otool-22 or llvm-otool on PATH (or LLVM_OTOOL)")
        if any(not p.endswith(".whl") for p in args.paths):
            parser.error("--delocate takes wheels alone")
        return 0 if all([check_delocate(args.delocate, p) for p in args.paths]) else 1
    if not args.libsystem:
        parser.error("--libsystem TBD is required")
    if not re.fullmatch(r"3\.\d+", args.limited_api):
        parser.error(f"--limited-api takes a version such as 3.10, not {args.limited_api!r}")
    bare = None
    if any(not p.endswith(".whl") for p in args.paths):
        if not args.arch or not args.macos:
            parser.error("a bare Mach-O file needs --arch and --macos")
        if not re.fullmatch(r"\d+\.\d+(\.\d+)?", args.macos):
            parser.error(f"--macos takes a version such as 11.0, not {args.macos!r}")
        bare = (args.arch, vtuple(args.macos))
    try:
        libsystem = libsystem_exports(args.libsystem)
    except (OSError, ValueError, UnicodeDecodeError) as e:
        parser.error(str(e) if isinstance(e, ValueError) else f"--libsystem {args.libsystem}: {e}")
    try:
        abi = stable_abi()
    except ImportError:
        print("floor: abi3info is not installed (the wheel script's tools venv has it)", file=sys.stderr)
        return 2
    held = dict(libsystem=libsystem, abi=abi, limited=vtuple(args.limited_api), tbd=args.libsystem)
    results = [check_path(p, bare, **held) for p in args.paths]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
